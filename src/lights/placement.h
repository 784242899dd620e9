#pragma once

#include <array>
#include <cstdint>

#include "platform/math/matrix.h"
#include "scene/screen_context.h"

namespace vellumo {

// What the image layer places: the picture (W × H pixels) on a target (w × h pixels) with a
// picture position. The back-buffer size scales the fitted quad that items read, unless a
// size is pushed (the target is then not the back buffer).
struct PlacementInput {
    float image_width = 0;
    float image_height = 0;
    float target_width = 0;
    float target_height = 0;
    std::int32_t picture_position = kPictureFit;
    float backbuffer_width = 0;
    float backbuffer_height = 0;
    bool size_pushed = false;
};

// The placement of the picture on the target. The fitted rectangle is the largest one of the
// picture's aspect inside the target, centred; the fit matrix maps picture pixels onto it and
// the picture-position matrix first scales the picture about its centre (Stretch and Fill).
struct Placement {
    float fitted_left = 0, fitted_top = 0, fitted_width = 0, fitted_height = 0;
    QuadVertices fitted_quad{};     // target pixels, z 1
    QuadVertices published_quad{};  // the same in back-buffer pixels unless a size is pushed
    IntRect fitted_rect;            // truncated toward zero
    float ratio = 1;                // image pixels per target pixel along the bound side
    float scale_x = 1, scale_y = 1;
    float offset_x = 0, offset_y = 0;
    float fill_ratio_x = 1, fill_ratio_y = 1;
    Mat4 projection = Mat4::Identity();
    Mat4 fit = Mat4::Identity();
    Mat4 picture_position = Mat4::Identity();
    std::array<QuadVertices, 4> border_quads{};  // left, right, top, bottom
};

// Sizes of 0 (or less) count as 1 pixel, so that no placement divides by zero.
Placement ComputePlacement(const PlacementInput& input);

// Stores a placement in the context: the picture position and image size it was made for,
// the matrices, the fitted rectangle, the scales and the border quads.
void StorePlacement(const PlacementInput& input, const Placement& placement,
                    ScreenContext& context);

}  // namespace vellumo
