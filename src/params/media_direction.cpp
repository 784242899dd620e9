/*
 * Turns stored angles into rotation axes and random unit directions, and stores a sector as its
 * angle followed by its spread inside one named group.
 */
#include "params/media_direction.h"

#include <cmath>

#include "params/random.h"

namespace vellumo {

void MediaDirection::UpdateAxes() {
    const float theta = static_cast<float>(Value()) * kPi / 180.0f;
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    x_axis_ = {c, s, 0, 0};
    y_axis_ = {-s, c, 0, 0};
}

Vec3 MediaSector::RandomDirection() const {
    const auto s = static_cast<float>(spread.Value());
    // The jitter lies in [-spread, spread] degrees around the stored angle.
    const float jitter = RandomRange(-s, s);
    const float phi = static_cast<float>(Value()) + jitter;
    // Subtracting from 360 flips the sign for y down: phi 90 gives (0, -1), which points up on
    // screen.
    const float theta = (360.0f - phi) * kPi / 180.0f;
    return {std::cos(theta), std::sin(theta), 0};
}

void MediaSector::ReadValue(VL_IOF_Virtual& ar, std::string_view field) {
    ScopedGroup group(ar, field);
    MediaParamT<std::uint32_t>::ReadValue(ar, "angle");
    spread.ReadValue(ar, "spread");
}

void MediaSector::WriteValue(VL_IOF_Virtual& ar, std::string_view field) const {
    ScopedGroup group(ar, field);
    MediaParamT<std::uint32_t>::WriteValue(ar, "angle");
    spread.WriteValue(ar, "spread");
}

}  // namespace vellumo
