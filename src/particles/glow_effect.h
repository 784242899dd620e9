#pragma once

#include <cstdint>
#include <string_view>

#include "params/media_color.h"
#include "params/media_param.h"
#include "params/scaled_param.h"
#include "particles/fx_particle_system.h"
#include "platform/math/vector.h"

namespace vellumo {

// Sprites that also light up the scene: drawn into an offscreen glow texture, composited
// over everything drawn so far, then drawn normally on top.
class VL_GlowEffectCtrl : public VL_FXParticleSystemCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_GlowEffectCtrl";
    static constexpr std::uint32_t kVersion = 1;

    VL_GlowEffectCtrl() = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    MediaColor glow_colour{0};
    UINTSclaleTo<float> glow_strength{0.01f, 0.0f, 100};  // percent; multiplies the glow alpha
};

// An electric arc between two points, drawn as a chain of segment sprites that wander and
// are re-drawn ten times a second.
class VL_DischargeFXConstructor : public VL_GlowEffectCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_DischargeFXConstructor";
    static constexpr std::uint32_t kVersion = 1;

    VL_DischargeFXConstructor();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // The record always supplies both ends; a fresh item has a zero-length arc.
    MediaParamT<Vec3> start_point;
    MediaParamT<Vec3> end_point;
    UINTSclaleTo<float> jitter{0.01f, 0.0f, 50};  // largest sideways displacement factor
    // 1 draws the arc with built-in picture 95 of "common_res.dll", anything else with 98.
    MediaParamT<std::int32_t> picture_style{1};
    // Seconds between texture-row flips of a segment: 0.1 − 0.001 · percent.
    UINTSclaleTo<float> flicker{-0.001f, 0.1f, 100};
    UINTSclaleTo<float> morph_speed{0.1f, 0.0f, 50};  // blend speed from old path to new
};

}  // namespace vellumo
