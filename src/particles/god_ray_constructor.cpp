#include "particles/god_ray_constructor.h"

namespace vellumo {

void VL_GodRayConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    ray_angle.ReadValue(ar, "ray angle");
    ReadKnownRecord(ar, static_cast<VL_BaseSpriteProp&>(*this));
}

void VL_GodRayConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    ray_angle.WriteValue(ar, "ray angle");
    VL_BaseSpriteProp::WriteRecord(ar);
}

}  // namespace vellumo
