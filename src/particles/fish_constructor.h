#pragma once

#include <cstdint>
#include <string_view>

#include "particles/sprite_prop.h"

namespace vellumo {

// Sprites that drift around the item's area like fish, bouncing off the top and bottom
// and turning round once they have left it sideways.
class VL_FishConstructor : public VL_ParticleSystemCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_FishConstructor";
    static constexpr std::uint32_t kVersion = 1;

    VL_FishConstructor() = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    float horizontal_speed = 80;  // largest horizontal speed, pixels per second
    float vertical_speed = 50;    // largest vertical speed, pixels per second
};

// A fish whose speeds stay high, so its sprites fly rather than drift.
class VL_BirdConstructor : public VL_FishConstructor {
public:
    static constexpr std::u16string_view kClassName = u"VL_BirdConstructor";
    static constexpr std::uint32_t kVersion = 1;

    VL_BirdConstructor() = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;
};

// Fish-like sprites that fade with the item's timeline and are scattered afresh while it
// is hidden.
class VL_GhostConstructor : public VL_FishConstructor {
public:
    static constexpr std::u16string_view kClassName = u"VL_GhostConstructor";
    static constexpr std::uint32_t kVersion = 2;

    VL_GhostConstructor();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;
};

}  // namespace vellumo
