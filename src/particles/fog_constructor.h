#pragma once

#include <cstdint>
#include <string_view>

#include "particles/sprite_prop.h"

namespace vellumo {

// Large, slowly turning patches that drift and bounce inside the area and breathe between
// two opacities.
class VL_FogConstructor : public VL_ParticleSystemCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_FogConstructor";
    static constexpr std::uint32_t kVersion = 1;

    VL_FogConstructor();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    float horizontal_speed = 40;  // largest drift speeds, pixels per second
    float vertical_speed = 40;
};

}  // namespace vellumo
