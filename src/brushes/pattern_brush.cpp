#include "brushes/pattern_brush.h"

namespace vellumo {

VL_PatternBrush::VL_PatternBrush() {
    effect_link = VL_HLSLEffectFile{78, u"common_res.dll"};
    speed.SetScaling(0.02f, 0.0f);
    speed.Set(50);
    // The pattern fades with the timeline's opacity.
    timeline.time_mode.Set(1);
}

void VL_PatternBrush::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    pattern_link.ReadValue(ar, "pattern");
    mirror_y.ReadValue(ar, "mirror y");
    mirror_x.ReadValue(ar, "mirror x");
    angle.ReadValue(ar, "angle");
    size.ReadValue(ar, "size");
    offset_x.ReadValue(ar, "offset x");
    offset_y.ReadValue(ar, "offset y");
    ReadKnownRecord(ar, static_cast<VL_FX_Constructor&>(*this));
}

void VL_PatternBrush::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    pattern_link.WriteValue(ar, "pattern");
    mirror_y.WriteValue(ar, "mirror y");
    mirror_x.WriteValue(ar, "mirror x");
    angle.WriteValue(ar, "angle");
    size.WriteValue(ar, "size");
    offset_x.WriteValue(ar, "offset x");
    offset_y.WriteValue(ar, "offset y");
    VL_FX_Constructor::WriteRecord(ar);
}

void VL_PatternBrushC::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    ReadKnownRecord(ar, static_cast<VL_PatternBrush&>(*this));
}

void VL_PatternBrushC::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    VL_PatternBrush::WriteRecord(ar);
}

}  // namespace vellumo
