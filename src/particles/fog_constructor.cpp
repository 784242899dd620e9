#include "particles/fog_constructor.h"

namespace vellumo {

VL_FogConstructor::VL_FogConstructor() {
    pulse_min = 0.2f;
    pulse_max = 1.0f;
    transparency.Set(50);
    timeline.time_mode.Set(1);
}

void VL_FogConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    ar.Read(horizontal_speed, "horizontal speed");
    ar.Read(vertical_speed, "vertical speed");
    ReadKnownRecord(ar, static_cast<VL_BaseSpriteProp&>(*this));
}

void VL_FogConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    ar.Write(horizontal_speed, "horizontal speed");
    ar.Write(vertical_speed, "vertical speed");
    VL_BaseSpriteProp::WriteRecord(ar);
}

}  // namespace vellumo
