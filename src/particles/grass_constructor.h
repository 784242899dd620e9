#pragma once

#include <cstdint>
#include <string_view>

#include "particles/sprite_prop.h"

namespace vellumo {

// Blades standing on the bottom edge of the area, swaying about their foot.
class VL_GrassConstructor : public VL_ParticleSystemCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_GrassConstructor";
    static constexpr std::uint32_t kVersion = 1;

    VL_GrassConstructor();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    float sway_amplitude = 3.0f;  // largest lean from upright, degrees
};

}  // namespace vellumo
