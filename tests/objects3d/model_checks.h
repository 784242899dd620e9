#pragma once

// Shared helpers of the 3D object tests: the image size published for the scope, a butterfly
// whose clock steps by a chosen time, and angles read back from transforms.

#include <cmath>

#include "objects3d/butterfly_clock.h"
#include "platform/math/matrix.h"
#include "scene/image_metrics.h"

namespace vellumo::testing {

// Publishes an image size for the scope, as the image layer would.
class ImageSizeScope {
public:
    ImageSizeScope(float width, float height) : saved_(CurrentImageMetrics()) {
        CurrentImageMetrics().image_width = width;
        CurrentImageMetrics().image_height = height;
    }
    ~ImageSizeScope() { CurrentImageMetrics() = saved_; }
    ImageSizeScope(const ImageSizeScope&) = delete;
    ImageSizeScope& operator=(const ImageSizeScope&) = delete;

private:
    ImageMetrics saved_;
};

// Degrees of the screen direction (x right, y down) a vector points to, measured towards
// screen up: 0 to the right, 90 straight up.
inline float ScreenAngleUp(Vec3 v) {
    return std::atan2(-v.y, v.x) * 180.0f / 3.1415927f;
}

}  // namespace vellumo::testing
