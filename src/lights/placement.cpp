/*
 * Works out where a picture of W × H pixels sits on a w × h target. It finds the largest centred
 * rectangle with the picture's aspect, then builds its quad and truncated rectangle, the ratio,
 * the border quads and the fit and picture-position matrices. ComputePlacement derives all of it
 * from the input alone. StorePlacement copies that result into a ScreenContext, together with the
 * input's picture position and its clamped image size. Both calls should get the same input.
 */
#include "lights/placement.h"

#include <algorithm>
#include <cmath>

namespace vellumo {

namespace {

// Zero, negative, NaN and infinite sizes all become 1. NaN fails `size > 0`, and infinity fails
// isfinite.
float AtLeastOne(float size) {
    return size > 0 && std::isfinite(size) ? size : 1.0f;
}

// A strip over [x0, x1] × [y0, y1]: bottom-left, top-left, bottom-right, top-right, so that
// its triangles run clockwise on a picture with y down.
QuadVertices Quad(float x0, float y0, float x1, float y1, float z) {
    // Texture (0,0) goes on (x0, y0), the top-left corner on a picture with y down, so the picture
    // is not mirrored.
    return {PosTexVertex{x0, y1, z, 0, 1}, PosTexVertex{x0, y0, z, 0, 0},
            PosTexVertex{x1, y1, z, 1, 1}, PosTexVertex{x1, y0, z, 1, 0}};
}

// Clamped after truncating so the int cast cannot overflow: 2.5e9 gives 2000000000, and -0.7 gives
// 0.
std::int32_t Truncate(float value) {
    return static_cast<std::int32_t>(std::clamp(std::trunc(value), -2e9f, 2e9f));
}

}  // namespace

Placement ComputePlacement(const PlacementInput& input) {
    const float W = AtLeastOne(input.image_width);
    const float H = AtLeastOne(input.image_height);
    const float w = AtLeastOne(input.target_width);
    const float h = AtLeastOne(input.target_height);
    const float aspect = H / W;

    Placement p;
    // The target is relatively wider than the picture, so its height limits the fit. Picture 500 ×
    // 1000 (aspect 2) on 800 × 600: 0.75 < 2, width 600 / 2 = 300, left (800 − 300) / 2 = 250.
    // Picture 1000 × 500 (aspect 0.5) on 800 × 600 takes the other branch: 800 × 400 with top 100.
    const bool height_bound = h / w < aspect;
    if (height_bound) {
        p.fitted_width = h / aspect;
        p.fitted_height = h;
        p.fitted_left = (w - p.fitted_width) / 2;
        p.fitted_top = 0;
    } else {
        p.fitted_width = w;
        p.fitted_height = w * aspect;
        p.fitted_left = 0;
        p.fitted_top = (h - p.fitted_height) / 2;
    }
    const float right = p.fitted_left + p.fitted_width;
    const float bottom = p.fitted_top + p.fitted_height;
    p.fitted_quad = Quad(p.fitted_left, p.fitted_top, right, bottom, 1.0f);
    p.fitted_rect = {Truncate(p.fitted_left), Truncate(p.fitted_top), Truncate(right),
                     Truncate(bottom)};
    // Along the bound side: 1000 × 500 on 800 × 600 gives 1000 / 800 = 1.25.
    p.ratio = height_bound ? H / h : W / w;

    p.published_quad = p.fitted_quad;
    // A zero back-buffer size falls back to the target size, which makes that axis's scale 1. A
    // target 800 wide on a back buffer 1600 wide doubles every x.
    if (!input.size_pushed) {
        const float sx = AtLeastOne(input.backbuffer_width > 0 ? input.backbuffer_width : w) / w;
        const float sy = AtLeastOne(input.backbuffer_height > 0 ? input.backbuffer_height : h) / h;
        for (auto& vertex : p.published_quad) {
            vertex.x *= sx;
            vertex.y *= sy;
        }
    }

    // In picture pixels at z 0, each border is three times the picture's longer side thick. The
    // top and bottom quads also span the corners.
    const float t = 3 * std::max(W, H);
    p.border_quads = {Quad(-t, 0, 0, H, 0), Quad(W, 0, W + t, H, 0), Quad(-t, -t, W + t, 0, 0),
                      Quad(-t, H, W + t, H + t, 0)};

    // Target pixels with y down (top 0, bottom h), z from −5000 to 5000.
    p.projection = OrthoOffCenterLH(0, w, h, 0, -5000, 5000);
    // Scales picture pixels by 1 / ratio and moves them to the fitted corner. With ratio 1.25, x
    // 1000 lands at 800 + fitted_left.
    p.fit = Scaling(1 / p.ratio, 1 / p.ratio, 1) * Translation(p.fitted_left, p.fitted_top, 0);

    // How much the fitted rectangle must grow on each axis to cover the target, never below 1. For
    // 800 × 400 fitted in 800 × 600, this gives 1 and 1.5.
    p.fill_ratio_x = std::max(1.0f, w / p.fitted_width);
    p.fill_ratio_y = std::max(1.0f, h / p.fitted_height);
    // Stretch and Offscreen grow each axis by its own fill ratio. Fill grows both axes by the
    // unbound side's ratio (1.5 in the example above), so the aspect is kept and the target is
    // covered. Every other position keeps scale 1.
    switch (input.picture_position) {
        case kPictureStretch:
        case kPictureOffscreen:
            p.scale_x = p.fill_ratio_x;
            p.scale_y = p.fill_ratio_y;
            break;
        case kPictureFill:
            p.scale_x = p.scale_y = height_bound ? w / p.fitted_width : h / p.fitted_height;
            break;
        default:
            break;
    }
    // The offsets keep the picture's centre in place while it scales. With W 1000 and scale 1.5
    // the offset is −166.67, and (500 − 166.67) × 1.5 = 500. At scale 1 the offset is 0.
    p.offset_x = (1 - p.scale_x) / 2 * W / p.scale_x;
    p.offset_y = (1 - p.scale_y) / 2 * H / p.scale_y;
    p.picture_position = Translation(p.offset_x, p.offset_y, 0) * Scaling(p.scale_x, p.scale_y, 1);
    return p;
}

// The image size is clamped as in ComputePlacement, the view is reset to identity, and the scales
// are stored inverted.
void StorePlacement(const PlacementInput& input, const Placement& placement,
                    ScreenContext& context) {
    context.picture_position = input.picture_position;
    context.image_width = AtLeastOne(input.image_width);
    context.image_height = AtLeastOne(input.image_height);
    context.projection = placement.projection;
    context.view = Mat4::Identity();
    context.fit = placement.fit;
    context.picture_position_matrix = placement.picture_position;
    context.fitted_rect = placement.fitted_rect;
    context.inverse_scale_x = 1 / placement.scale_x;
    context.inverse_scale_y = 1 / placement.scale_y;
    context.offset_x = placement.offset_x;
    context.offset_y = placement.offset_y;
    context.fill_ratio_x = placement.fill_ratio_x;
    context.fill_ratio_y = placement.fill_ratio_y;
    context.border_quads = placement.border_quads;
}

}  // namespace vellumo
