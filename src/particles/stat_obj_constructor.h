#pragma once

#include <cstdint>
#include <string_view>

#include "params/media_rectangle.h"
#include "particles/sprite_prop.h"

namespace vellumo {

// A picture standing at a point of the scene, turned by an angle, possibly strip-animated.
// The placement's centre is where the sprite stands; its edges become the sprite's bounding
// box at every birth.
class VL_StatObjConstructor : public VL_ParticleSystemCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_StatObjConstructor";
    static constexpr std::uint32_t kVersion = 2;

    VL_StatObjConstructor() = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    MediaRectangle placement;
    MediaParamT<std::uint32_t> rotation{0};  // counter-clockwise on screen, degrees
};

// A static object that sways about its foot.
class VL_FlowerConstructor : public VL_StatObjConstructor {
public:
    static constexpr std::u16string_view kClassName = u"VL_FlowerConstructor";
    static constexpr std::uint32_t kVersion = 1;

    VL_FlowerConstructor();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    float sway_amplitude = 1.5f;  // degrees each way
    float unused_value = 0;       // copied with the item, never stored, no behaviour
};

// A static object whose strip frames are picked at random: a flickering discharge.
class VL_DischargeConstructor : public VL_StatObjConstructor {
public:
    static constexpr std::u16string_view kClassName = u"VL_DischargeConstructor";
    static constexpr std::uint32_t kVersion = 1;

    VL_DischargeConstructor() = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;
};

}  // namespace vellumo
