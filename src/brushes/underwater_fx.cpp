#include "brushes/underwater_fx.h"

namespace vellumo {

VL_UnderwaterFX::VL_UnderwaterFX() {
    effect_link = VL_HLSLEffectFile{88, u"common_res.dll"};
    speed.Set(25);
}

void VL_UnderwaterFX::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    amplitude.ReadValue(ar, "amplitude");
    wavelength.ReadValue(ar, "wavelength");
    ReadKnownRecord(ar, static_cast<VL_FX_Constructor&>(*this));
}

void VL_UnderwaterFX::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    amplitude.WriteValue(ar, "amplitude");
    wavelength.WriteValue(ar, "wavelength");
    VL_FX_Constructor::WriteRecord(ar);
}

}  // namespace vellumo
