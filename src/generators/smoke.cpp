#include "generators/smoke.h"

namespace vellumo {

void VL_Smoke::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    wind.ReadValue(ar, "wind");
    ReadOriginFields(ar);
    ReadKnownRecord(ar, static_cast<VL_TexParticleGenerator&>(*this));
}

void VL_Smoke::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    wind.WriteValue(ar, "wind");
    WriteOriginFields(ar);
    VL_TexParticleGenerator::WriteRecord(ar);
}

}  // namespace vellumo
