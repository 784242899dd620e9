#pragma once

#include <array>

namespace vellumo {

// What the image layer publishes each time it places the picture, for every item that works
// in picture pixels: the image size, the render-target-to-back-buffer scale and the fitted
// picture quad (x, y, z, u, v per corner). Each render unit keeps its own set and makes it
// current when it is selected; without one, the process's own serves.
struct ImageMetrics {
    float image_width = 0;
    float image_height = 0;
    float backbuffer_scale_x = 1;
    float backbuffer_scale_y = 1;
    std::array<std::array<float, 5>, 4> fitted_quad{};
};

ImageMetrics& CurrentImageMetrics();
void SetCurrentImageMetrics(ImageMetrics* metrics);

}  // namespace vellumo
