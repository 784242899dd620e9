#include "particles/grass_constructor.h"

namespace vellumo {

VL_GrassConstructor::VL_GrassConstructor() {
    timeline.time_mode.Set(VL_TimeLineControl::kTimeFollowsOpacity);
}

void VL_GrassConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    ar.Read(sway_amplitude, "sway amplitude");
    ReadKnownRecord(ar, static_cast<VL_BaseSpriteProp&>(*this));
}

void VL_GrassConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    ar.Write(sway_amplitude, "sway amplitude");
    VL_BaseSpriteProp::WriteRecord(ar);
}

}  // namespace vellumo
