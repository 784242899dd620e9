#pragma once

#include <array>
#include <cstdint>

#include "platform/math/matrix.h"

namespace vellumo {

// Where the user wants the picture: 0 Stretch, 1 Fit, 2 Fill. 3 is the layer's own, while
// it draws into its offscreen pair: the picture fills the target and the camera rests. Any
// other value places as Fit.
enum PicturePosition : std::int32_t {
    kPictureStretch = 0,
    kPictureFit = 1,
    kPictureFill = 2,
    kPictureOffscreen = 3,
};

// One vertex of the picture-space quads: position, one texture coordinate pair (20 bytes).
struct PosTexVertex {
    float x = 0, y = 0, z = 0;
    float u = 0, v = 0;
    friend bool operator==(const PosTexVertex&, const PosTexVertex&) = default;
};
static_assert(sizeof(PosTexVertex) == 20);

using QuadVertices = std::array<PosTexVertex, 4>;

struct IntRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const IntRect&, const IntRect&) = default;
};

// The screen transform the image layer computes each time it places the picture, shared by
// everything drawn in picture space. World of anything in picture space = its local
// transform × camera × picture position × fit. One per process: render units draw one at a
// time.
struct ScreenContext {
    std::int32_t picture_position = kPictureFit;
    float image_width = 0;  // the image size last placed
    float image_height = 0;

    Mat4 projection = Mat4::Identity();  // orthographic over the target, y down
    Mat4 view = Mat4::Identity();
    Mat4 fit = Mat4::Identity();                      // picture pixels to the fitted rectangle
    Mat4 picture_position_matrix = Mat4::Identity();  // Stretch/Fill scaling about the centre
    Mat4 camera = Mat4::Identity();                   // the camera's pan and zoom

    IntRect fitted_rect;
    // The picture-position scale's reciprocals and offsets, and the fill ratios (target size ÷
    // fitted size, each at least 1) that the fire brush reads.
    float inverse_scale_x = 1, inverse_scale_y = 1;
    float offset_x = 0, offset_y = 0;
    float fill_ratio_x = 1, fill_ratio_y = 1;

    // Left, right, top and bottom of the picture, in picture pixels; drawn with the camera's
    // frame image.
    std::array<QuadVertices, 4> border_quads{};

    // picture position × fit.
    Mat4 PlacementChain() const { return picture_position_matrix * fit; }
    // camera × picture position × fit; the camera rests while the picture is offscreen.
    Mat4 WorldChain() const {
        return picture_position == kPictureOffscreen ? PlacementChain() : camera * PlacementChain();
    }
};

// The placement of the render unit being drawn. Each unit keeps its own (monitors differ in
// size) and makes it current when it is selected, as it does its device; without one, the
// process's own serves (tests, a single headless target).
ScreenContext& CurrentScreenContext();
void SetCurrentScreenContext(ScreenContext* context);

}  // namespace vellumo
