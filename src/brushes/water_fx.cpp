#include "brushes/water_fx.h"

namespace vellumo {

VL_WaterFX::VL_WaterFX() {
    effect_link = VL_HLSLEffectFile{90, u"common_res.dll"};
    speed.SetScaling(0.02f, 0.0f);
    speed.Set(50);
    scale.Set(30);
}

void VL_WaterFX::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    shape.ReadValue(ar, "shape");
    bump_scale.ReadValue(ar, "bump scale");
    drift.ReadValue(ar, "drift");
    wavelength.ReadValue(ar, "wavelength");
    angle.ReadValue(ar, "angle");
    shadows.ReadValue(ar, "shadows");
    light_height.ReadValue(ar, "light height");
    colour.ReadValue(ar, "colour");
    bump_map.ReadValue(ar, "bump map");
    ReadKnownRecord(ar, static_cast<VL_FX_Constructor&>(*this));
}

void VL_WaterFX::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    shape.WriteValue(ar, "shape");
    bump_scale.WriteValue(ar, "bump scale");
    drift.WriteValue(ar, "drift");
    wavelength.WriteValue(ar, "wavelength");
    angle.WriteValue(ar, "angle");
    shadows.WriteValue(ar, "shadows");
    light_height.WriteValue(ar, "light height");
    colour.WriteValue(ar, "colour");
    bump_map.WriteValue(ar, "bump map");
    VL_FX_Constructor::WriteRecord(ar);
}

}  // namespace vellumo
