#include "particles/stat_obj_constructor.h"

namespace vellumo {

void VL_StatObjConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    placement.ReadValue(ar, "placement");
    rotation.ReadValue(ar, "rotation");
    if (version < 2) {
        // The flips lived here before the sprite record took them over; a sprite record new
        // enough to hold them overrides these.
        flip_vertical.ReadValue(ar, "flip vertical");
        flip_horizontal.ReadValue(ar, "flip horizontal");
    }
    ReadKnownRecord(ar, static_cast<VL_BaseSpriteProp&>(*this));
}

void VL_StatObjConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    placement.WriteValue(ar, "placement");
    rotation.WriteValue(ar, "rotation");
    VL_BaseSpriteProp::WriteRecord(ar);
}

VL_FlowerConstructor::VL_FlowerConstructor() {
    timeline.time_mode.Set(VL_TimeLineControl::kTimeFollowsOpacity);
}

void VL_FlowerConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    ar.Read(sway_amplitude, "sway amplitude");
    ReadKnownRecord(ar, static_cast<VL_StatObjConstructor&>(*this));
}

void VL_FlowerConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    ar.Write(sway_amplitude, "sway amplitude");
    VL_StatObjConstructor::WriteRecord(ar);
}

void VL_DischargeConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    ReadKnownRecord(ar, static_cast<VL_StatObjConstructor&>(*this));
}

void VL_DischargeConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    VL_StatObjConstructor::WriteRecord(ar);
}

}  // namespace vellumo
