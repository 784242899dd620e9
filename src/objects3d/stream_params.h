#pragma once

#include <cstdint>
#include <string_view>

#include "archive/archive.h"
#include "params/media_param.h"
#include "platform/math/vector.h"

namespace vellumo {

// The common drift direction of a stream of copies: an angle in degrees and the two axes it
// gives on the y-down picture. Angle 0 drifts right, 90 up; the cross axis is the flow axis
// turned a quarter turn anticlockwise on the screen.
class StreamDirection {
public:
    explicit StreamDirection(std::uint32_t degrees = 0) { Set(degrees); }

    // Stores the angle and recomputes both axes.
    void Set(std::uint32_t degrees);

    std::uint32_t Angle() const { return angle_; }
    const Vec4& Flow() const { return flow_; }
    const Vec4& Cross() const { return cross_; }

    void ReadValue(VL_IOF_Virtual& ar, std::string_view field);
    void WriteValue(VL_IOF_Virtual& ar, std::string_view field) const;

private:
    std::uint32_t angle_ = 0;
    Vec4 flow_;
    Vec4 cross_;
};

// What every copy of a stream reads to move: size, direction, speed, sideways sway, how often
// it reconsiders its sway, and spin.
struct StreamParams {
    MediaParamT<std::uint32_t> size{0};  // diameter in image pixels of each copy
    StreamDirection direction;
    MediaParamT<std::uint32_t> speed{50};
    MediaParamT<std::uint32_t> sway{0};
    MediaParamT<std::uint32_t> sway_changes{0};  // 0: never
    MediaParamT<std::uint32_t> spin{100};
};

}  // namespace vellumo
