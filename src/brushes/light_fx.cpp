#include "brushes/light_fx.h"

namespace vellumo {

VL_LightFX::VL_LightFX() {
    effect_link = VL_HLSLEffectFile{76, u"common_res.dll"};
    speed.Set(40);
}

void VL_LightFX::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    amplitude.ReadValue(ar, "amplitude");
    mode.ReadValue(ar, "mode");
    ReadKnownRecord(ar, static_cast<VL_FX_Constructor&>(*this));
}

void VL_LightFX::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    amplitude.WriteValue(ar, "amplitude");
    mode.WriteValue(ar, "mode");
    VL_FX_Constructor::WriteRecord(ar);
}

// The speed keeps the base's value 0 and factor 1.
VL_LightFX_II::VL_LightFX_II() {
    effect_link = VL_HLSLEffectFile{76, u"common_res.dll"};
}

void VL_LightFX_II::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    amplitude.ReadValue(ar, "amplitude");
    mode.ReadValue(ar, "mode");
    blend_mode.ReadValue(ar, "blend mode");
    colour.ReadValue(ar, "colour");
    ReadKnownRecord(ar, static_cast<VL_FX_Constructor&>(*this));
}

void VL_LightFX_II::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    amplitude.WriteValue(ar, "amplitude");
    mode.WriteValue(ar, "mode");
    blend_mode.WriteValue(ar, "blend mode");
    colour.WriteValue(ar, "colour");
    VL_FX_Constructor::WriteRecord(ar);
}

}  // namespace vellumo
