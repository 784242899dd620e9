#include "brushes/central_brushes.h"

namespace vellumo {

VL_ExpandFX::VL_ExpandFX() {
    effect_link = VL_HLSLEffectFile{102, u"common_res.dll"};
    speed.SetScaling(0.02f, 0.0f);
    speed.Set(50);
}

void VL_ExpandFX::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    amplitude_a.ReadValue(ar, "amplitude a");
    amplitude_b.ReadValue(ar, "amplitude b");
    mode.ReadValue(ar, "mode");
    ReadKnownRecord(ar, static_cast<VL_CentralBased&>(*this));
}

void VL_ExpandFX::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    amplitude_a.WriteValue(ar, "amplitude a");
    amplitude_b.WriteValue(ar, "amplitude b");
    mode.WriteValue(ar, "mode");
    VL_CentralBased::WriteRecord(ar);
}

VL_RadialWaveFX::VL_RadialWaveFX() {
    effect_link = VL_HLSLEffectFile{103, u"common_res.dll"};
    speed.Set(50);
}

void VL_RadialWaveFX::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    // Version 1 had no settings of its own.
    if (version > 1) {
        amplitude.ReadValue(ar, "amplitude");
        frequency.ReadValue(ar, "frequency");
        width.ReadValue(ar, "width");
        direction.ReadValue(ar, "direction");
    }
    ReadKnownRecord(ar, static_cast<VL_CentralBased&>(*this));
}

void VL_RadialWaveFX::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    amplitude.WriteValue(ar, "amplitude");
    frequency.WriteValue(ar, "frequency");
    width.WriteValue(ar, "width");
    direction.WriteValue(ar, "direction");
    VL_CentralBased::WriteRecord(ar);
}

// The document supplies the effect.
VL_RotationFX::VL_RotationFX() {
    speed.SetScaling(0.005f, 0.0f);
    timeline.time_mode.Set(2);
}

void VL_RotationFX::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    ellipse_ratio.ReadValue(ar, "ellipse ratio");
    axis_angle.ReadValue(ar, "axis angle");
    direction.ReadValue(ar, "direction");
    ReadKnownRecord(ar, static_cast<VL_CentralBased&>(*this));
}

void VL_RotationFX::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    ellipse_ratio.WriteValue(ar, "ellipse ratio");
    axis_angle.WriteValue(ar, "axis angle");
    direction.WriteValue(ar, "direction");
    VL_CentralBased::WriteRecord(ar);
}

// The document supplies the effect.
VL_BendFX::VL_BendFX() {
    speed.SetScaling(0.02f, 0.0f);
}

void VL_BendFX::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    amplitude_a.ReadValue(ar, "amplitude a");
    amplitude_b.ReadValue(ar, "amplitude b");
    bend.ReadValue(ar, "bend");
    mode.ReadValue(ar, "mode");
    ReadKnownRecord(ar, static_cast<VL_CentralBased&>(*this));
}

void VL_BendFX::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    amplitude_a.WriteValue(ar, "amplitude a");
    amplitude_b.WriteValue(ar, "amplitude b");
    bend.WriteValue(ar, "bend");
    mode.WriteValue(ar, "mode");
    VL_CentralBased::WriteRecord(ar);
}

}  // namespace vellumo
