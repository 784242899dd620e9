#pragma once

#include <array>
#include <cstdint>

#include "params/media_param.h"
#include "platform/math/vector.h"

namespace vellumo {

// A rectangle in image pixels, edges inclusive, with a further point (x, y) that some items
// use as a centre or a shift. Stored as six ints in member order.
class MediaRectangle : public MediaParam {
public:
    MediaRectangle() = default;
    MediaRectangle(std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom)
        : left(left), right(right), top(top), bottom(bottom) {}

    // Whether a point already mapped into image pixels lies inside; the point's mapping from
    // the back buffer belongs to the image layer that publishes the picture's placement.
    bool Contains(float px, float py) const;

    void ReadValue(VL_IOF_Virtual& ar, std::string_view field);
    void WriteValue(VL_IOF_Virtual& ar, std::string_view field) const;

    MediaParamT<std::int32_t> left, right, top, bottom;
    MediaParamTB<std::int32_t> x, y;
};

// Four corners, each a 3-vector, stored corner by corner as x, y, z.
class MediaQuad : public MediaParam {
public:
    MediaQuad() = default;

    void ReadValue(VL_IOF_Virtual& ar, std::string_view field);
    void WriteValue(VL_IOF_Virtual& ar, std::string_view field) const;

    std::array<MediaParamTB<Vec3>, 4> corners;
};

}  // namespace vellumo
