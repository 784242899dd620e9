#pragma once

#include <cstdint>
#include <string_view>

#include "particles/sprite_prop.h"

namespace vellumo {

// Slanted light shafts of full scene height that drift sideways and pulse.
class VL_GodRayConstructor : public VL_ParticleSystemCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_GodRayConstructor";
    static constexpr std::uint32_t kVersion = 1;

    VL_GodRayConstructor() = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    MediaParamT<std::uint32_t> ray_angle{80};  // degrees; 90 is a vertical shaft
};

}  // namespace vellumo
