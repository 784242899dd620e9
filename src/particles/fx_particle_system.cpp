#include "particles/fx_particle_system.h"

#include "scene/image_metrics.h"

namespace vellumo {

void VL_FXParticleSystemCtrl::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    effect.ReadValue(ar, "effect");
    ReadKnownRecord(ar, static_cast<VL_BaseSpriteProp&>(*this));
}

void VL_FXParticleSystemCtrl::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    effect.WriteValue(ar, "effect");
    VL_BaseSpriteProp::WriteRecord(ar);
}

void VL_BaseFXCtrl::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    ReadKnownRecord(ar, static_cast<VL_FXParticleSystemCtrl&>(*this));
}

void VL_BaseFXCtrl::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    VL_FXParticleSystemCtrl::WriteRecord(ar);
}

VL_StatBaseFXCtrl::VL_StatBaseFXCtrl() {
    const auto& metrics = CurrentImageMetrics();
    position.Set({metrics.image_width * 0.5f, metrics.image_height * 0.5f, 0});
}

void VL_StatBaseFXCtrl::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    position.ReadValue(ar, "position");
    if (version > 1) {
        first_value.ReadValue(ar, "first value");
        second_value.ReadValue(ar, "second value");
    }
    ReadKnownRecord(ar, static_cast<VL_BaseFXCtrl&>(*this));
}

void VL_StatBaseFXCtrl::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    position.WriteValue(ar, "position");
    first_value.WriteValue(ar, "first value");
    second_value.WriteValue(ar, "second value");
    VL_BaseFXCtrl::WriteRecord(ar);
}

}  // namespace vellumo
