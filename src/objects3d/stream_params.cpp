#include "objects3d/stream_params.h"

#include <cmath>

#include "params/media_direction.h"

namespace vellumo {

namespace {

// (1, 0, 0, 0) turned about z by `degrees`, with y negated for the y-down picture.
Vec4 TurnedXAxis(std::uint32_t degrees) {
    const float theta = static_cast<float>(degrees) * kPi / 180.0f;
    return {std::cos(theta), -std::sin(theta), 0, 0};
}

}  // namespace

void StreamDirection::Set(std::uint32_t degrees) {
    angle_ = degrees;
    flow_ = TurnedXAxis(degrees);
    cross_ = TurnedXAxis(degrees + 90);
}

void StreamDirection::ReadValue(VL_IOF_Virtual& ar, std::string_view field) {
    std::uint32_t degrees = 0;
    ar.Read(degrees, field);
    Set(degrees);
}

void StreamDirection::WriteValue(VL_IOF_Virtual& ar, std::string_view field) const {
    ar.Write(angle_, field);
}

}  // namespace vellumo
