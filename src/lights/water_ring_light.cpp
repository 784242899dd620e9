#include "lights/water_ring_light.h"

namespace vellumo {

void VL_WaterRingLight::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    if (version >= 2) {
        wave_speed.ReadValue(ar, "wave speed");
        row_density.ReadValue(ar, "row density");
        column_resolution.ReadValue(ar, "column resolution");
        drop_strength.ReadValue(ar, "drop strength");
        damping.ReadValue(ar, "damping");
        bottom_depth.ReadValue(ar, "bottom depth");
        drop_rate.ReadValue(ar, "drop rate");
        specular.ReadValue(ar, "specular");
        specular_power.ReadValue(ar, "specular power");
    }
    slide_mode.ReadValue(ar, "slide mode");
    ReadKnownRecord(ar, static_cast<VL_2D_Light&>(*this));
}

void VL_WaterRingLight::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    wave_speed.WriteValue(ar, "wave speed");
    row_density.WriteValue(ar, "row density");
    column_resolution.WriteValue(ar, "column resolution");
    drop_strength.WriteValue(ar, "drop strength");
    damping.WriteValue(ar, "damping");
    bottom_depth.WriteValue(ar, "bottom depth");
    drop_rate.WriteValue(ar, "drop rate");
    specular.WriteValue(ar, "specular");
    specular_power.WriteValue(ar, "specular power");
    slide_mode.WriteValue(ar, "slide mode");
    VL_2D_Light::WriteRecord(ar);
}

}  // namespace vellumo
