#include "brushes/background_copy.h"

namespace vellumo {

VL_BackgroundCopy::VL_BackgroundCopy() {
    effect_link = VL_HLSLEffectFile{75, u"common_res.dll"};
}

void VL_BackgroundCopy::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    rectangle.ReadValue(ar, "rectangle");
    vertical_flag.ReadValue(ar, "vertical flag");
    horizontal_flag.ReadValue(ar, "horizontal flag");
    ReadKnownRecord(ar, static_cast<VL_FX_Constructor&>(*this));
}

void VL_BackgroundCopy::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    rectangle.WriteValue(ar, "rectangle");
    vertical_flag.WriteValue(ar, "vertical flag");
    horizontal_flag.WriteValue(ar, "horizontal flag");
    VL_FX_Constructor::WriteRecord(ar);
}

}  // namespace vellumo
