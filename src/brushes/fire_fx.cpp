#include "brushes/fire_fx.h"

namespace vellumo {

VL_FireFX::VL_FireFX() {
    effect_link = VL_HLSLEffectFile{92, u"common_res.dll"};
    speed.SetScaling(0.02f, 0.0f);
    speed.Set(50);
}

void VL_FireFX::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    if (version > 1) {
        // Version 2 kept the region and the base's spare integer here; from version 3 on the
        // base record carries both.
        if (version == 2)
            quad.ReadValue(ar, "quad");
        colour1.ReadValue(ar, "colour 1");
        colour2.ReadValue(ar, "colour 2");
        fire_spare.ReadValue(ar, "spare integer");
        pattern_link.ReadValue(ar, "pattern");
        noise_link.ReadValue(ar, "noise");
        if (version == 2)
            spare_integer.ReadValue(ar, "base spare integer");
        density.ReadValue(ar, "density");
        brightness.ReadValue(ar, "brightness");
        repeat.ReadValue(ar, "repeat");
    }
    ReadKnownRecord(ar, static_cast<VL_FX_Constructor&>(*this));
}

void VL_FireFX::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    colour1.WriteValue(ar, "colour 1");
    colour2.WriteValue(ar, "colour 2");
    fire_spare.WriteValue(ar, "spare integer");
    pattern_link.WriteValue(ar, "pattern");
    noise_link.WriteValue(ar, "noise");
    density.WriteValue(ar, "density");
    brightness.WriteValue(ar, "brightness");
    repeat.WriteValue(ar, "repeat");
    VL_FX_Constructor::WriteRecord(ar);
}

}  // namespace vellumo
