#include "brushes/brush_bases.h"

#include "scene/image_metrics.h"

namespace vellumo {

void VL_DirectionBased::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    amplitude.ReadValue(ar, "amplitude");
    angle.ReadValue(ar, "angle");
    ReadKnownRecord(ar, static_cast<VL_FX_Constructor&>(*this));
}

void VL_DirectionBased::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    amplitude.WriteValue(ar, "amplitude");
    angle.WriteValue(ar, "angle");
    VL_FX_Constructor::WriteRecord(ar);
}

VL_CentralBased::VL_CentralBased() {
    const auto& metrics = CurrentImageMetrics();
    centre.Set(Vec3{metrics.image_width / 2, metrics.image_height / 2, 0});
}

void VL_CentralBased::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    centre.ReadValue(ar, "centre");
    ReadKnownRecord(ar, static_cast<VL_FX_Constructor&>(*this));
}

void VL_CentralBased::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    centre.WriteValue(ar, "centre");
    VL_FX_Constructor::WriteRecord(ar);
}

}  // namespace vellumo
