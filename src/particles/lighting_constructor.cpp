#include "particles/lighting_constructor.h"

namespace vellumo {

VL_LightingConstructor::VL_LightingConstructor() {
    blend_mode.Set(1);
    timeline.mode.Set(VL_TimeLineControl::kRandomCycle);
    timeline.invisible_max.Set(500);
}

void VL_LightingConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    ReadKnownRecord(ar, static_cast<VL_BaseSpriteProp&>(*this));
}

void VL_LightingConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    VL_BaseSpriteProp::WriteRecord(ar);
}

}  // namespace vellumo
