#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "params/scaled_param.h"
#include "particles/bound_control.h"
#include "particles/sprite_prop.h"

namespace vellumo {

// All sprites move along one direction with a random sideways wobble; an edge control per
// edge of the area decides what a sprite does there.
class VL_FlowConstructor : public VL_ParticleSystemCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_FlowConstructor";
    static constexpr std::uint32_t kVersion = 4;

    enum Orientation : int { kUpright = 0, kAlongStream = 1, kMirrorByX = 2, kMirrorByY = 3 };

    VL_FlowConstructor();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // Counter-clockwise on screen from the right: 90 is up, 270 down.
    MediaParamT<std::uint32_t> flow_angle{0};
    MediaFloat<std::uint32_t> wobble{3.0f, 0.0f, 0};        // percent; × 3 pixels per second
    MediaFloat<std::uint32_t> wobble_rate{0.25f, 0.0f, 0};  // percent; × 0.25 changes per second
    float flow_speed = 0;                                   // pixels per second
    MediaParamT<std::int32_t> orientation_mode{kUpright};
    // Top, bottom, left and right, in the order a sprite is offered to them.
    std::array<VL_BoundControl, 4> edges;
};

// A flow preset for falling drops that also twinkle and are born again by their pulse.
class VL_RainConstructor : public VL_FlowConstructor {
public:
    static constexpr std::u16string_view kClassName = u"VL_RainConstructor";
    static constexpr std::uint32_t kVersion = 1;

    VL_RainConstructor();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;
};

}  // namespace vellumo
