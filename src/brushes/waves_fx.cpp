#include "brushes/waves_fx.h"

namespace vellumo {

VL_WavesFX::VL_WavesFX() {
    effect_link = VL_HLSLEffectFile{77, u"common_res.dll"};
    speed.Set(25);
}

void VL_WavesFX::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    amplitude.ReadValue(ar, "amplitude");
    wavelength.ReadValue(ar, "wavelength");
    angle.ReadValue(ar, "angle");
    wave_kind.ReadValue(ar, "wave kind");
    ReadKnownRecord(ar, static_cast<VL_FX_Constructor&>(*this));
}

void VL_WavesFX::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    amplitude.WriteValue(ar, "amplitude");
    wavelength.WriteValue(ar, "wavelength");
    angle.WriteValue(ar, "angle");
    wave_kind.WriteValue(ar, "wave kind");
    VL_FX_Constructor::WriteRecord(ar);
}

}  // namespace vellumo
