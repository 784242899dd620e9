#include "particles/glow_effect.h"

namespace vellumo {

void VL_GlowEffectCtrl::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    glow_colour.ReadValue(ar, "glow colour");
    glow_strength.ReadValue(ar, "glow strength");
    ReadKnownRecord(ar, static_cast<VL_FXParticleSystemCtrl&>(*this));
}

void VL_GlowEffectCtrl::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    glow_colour.WriteValue(ar, "glow colour");
    glow_strength.WriteValue(ar, "glow strength");
    VL_FXParticleSystemCtrl::WriteRecord(ar);
}

VL_DischargeFXConstructor::VL_DischargeFXConstructor() {
    sprite_size.Set(50);
    blend_mode.Set(1);
    tint.Set(0xFFFFCC);         // red 204, green 255, blue 255
    glow_colour.Set(0xFF9900);  // red 0, green 153, blue 255
    effect.Set({u"common_res.dll", 97});
}

void VL_DischargeFXConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    start_point.ReadValue(ar, "start point");
    end_point.ReadValue(ar, "end point");
    jitter.ReadValue(ar, "jitter");
    picture_style.ReadValue(ar, "picture style");
    flicker.ReadValue(ar, "flicker");
    morph_speed.ReadValue(ar, "morph speed");
    ReadKnownRecord(ar, static_cast<VL_GlowEffectCtrl&>(*this));
}

void VL_DischargeFXConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    start_point.WriteValue(ar, "start point");
    end_point.WriteValue(ar, "end point");
    jitter.WriteValue(ar, "jitter");
    picture_style.WriteValue(ar, "picture style");
    flicker.WriteValue(ar, "flicker");
    morph_speed.WriteValue(ar, "morph speed");
    VL_GlowEffectCtrl::WriteRecord(ar);
}

}  // namespace vellumo
