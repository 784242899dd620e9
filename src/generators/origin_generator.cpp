#include "generators/origin_generator.h"

namespace vellumo {

void VL_ParticleOriginGenerator::ReadOriginFields(VL_IOF_Virtual& ar) {
    life.ReadValue(ar, "life");
    rate.ReadValue(ar, "rate");
    size.ReadValue(ar, "size");
    direction.MediaParamT<std::uint32_t>::ReadValue(ar, "direction");
    speed.ReadValue(ar, "speed");
    origin.ReadValue(ar, "origin");
}

void VL_ParticleOriginGenerator::WriteOriginFields(VL_IOF_Virtual& ar) const {
    life.WriteValue(ar, "life");
    rate.WriteValue(ar, "rate");
    size.WriteValue(ar, "size");
    direction.MediaParamT<std::uint32_t>::WriteValue(ar, "direction");
    speed.WriteValue(ar, "speed");
    origin.WriteValue(ar, "origin");
}

void VL_ParticleOriginGenerator::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    ReadOriginFields(ar);
    ReadKnownRecord(ar, static_cast<VL_TexParticleGenerator&>(*this));
}

void VL_ParticleOriginGenerator::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    WriteOriginFields(ar);
    VL_TexParticleGenerator::WriteRecord(ar);
}

}  // namespace vellumo
