#pragma once

#include <cstdint>
#include <string_view>

#include "particles/sprite_prop.h"

namespace vellumo {

// Lightning flashes: a sprite lights up at a random place and angle, flickers, dies away and
// waits a random time, bounded by the timeline's invisible minimum and maximum.
class VL_LightingConstructor : public VL_ParticleSystemCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_LightingConstructor";
    static constexpr std::uint32_t kVersion = 1;

    VL_LightingConstructor();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;
};

}  // namespace vellumo
