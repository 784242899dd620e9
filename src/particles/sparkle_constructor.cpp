#include "particles/sparkle_constructor.h"

namespace vellumo {

void VL_SparkleConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    ReadKnownRecord(ar, static_cast<VL_BaseSpriteProp&>(*this));
}

void VL_SparkleConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    VL_BaseSpriteProp::WriteRecord(ar);
}

}  // namespace vellumo
