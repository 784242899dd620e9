#include "particles/bound_control.h"

namespace vellumo {

void VL_BoundControl::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    behaviour.ReadValue(ar, "behaviour");
    fade_out_time.ReadValue(ar, "fade-out time");
    fade_in_time.ReadValue(ar, "fade-in time");
    minimum_wait.ReadValue(ar, "minimum wait");
    maximum_wait.ReadValue(ar, "maximum wait");
}

void VL_BoundControl::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    behaviour.WriteValue(ar, "behaviour");
    fade_out_time.WriteValue(ar, "fade-out time");
    fade_in_time.WriteValue(ar, "fade-in time");
    minimum_wait.WriteValue(ar, "minimum wait");
    maximum_wait.WriteValue(ar, "maximum wait");
}

}  // namespace vellumo
