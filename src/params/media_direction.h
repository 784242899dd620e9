#pragma once

#include <cstdint>

#include "params/media_param.h"
#include "platform/math/vector.h"

namespace vellumo {

inline constexpr float kPi = 3.1415927f;

// An angle in degrees with the two axes it turns the x and y axes into, about z. The axes
// are recomputed when the owner asks, not on change.
class MediaDirection : public MediaParamT<std::uint32_t> {
public:
    explicit MediaDirection(std::uint32_t degrees = 0) : MediaParamT<std::uint32_t>(degrees) {}

    void UpdateAxes();
    const Vec4& XAxis() const { return x_axis_; }
    const Vec4& YAxis() const { return y_axis_; }

private:
    Vec4 x_axis_{1, 0, 0, 0};
    Vec4 y_axis_{0, 1, 0, 0};
};

// A direction angle in degrees and a spread around it, both stored. RandomDirection picks a
// unit vector within the spread; with y down, 0 degrees points right and 90 up.
class MediaSector : public MediaParamT<std::uint32_t> {
public:
    explicit MediaSector(std::uint32_t degrees = 0, std::uint32_t spread = 0)
        : MediaParamT<std::uint32_t>(degrees), spread(spread) {}

    Vec3 RandomDirection() const;

    void ReadValue(VL_IOF_Virtual& ar, std::string_view field);
    void WriteValue(VL_IOF_Virtual& ar, std::string_view field) const;

    MediaParamT<std::uint32_t> spread;
};

}  // namespace vellumo
