#include "generators/single_rect_gn.h"

namespace vellumo {

void VL_SingleRectGN::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    shape.ReadValue(ar, "shape");
    if (version < 2) {
        // Two values of the first version that nothing uses any more.
        float discarded_first = 0, discarded_second = 0;
        ar.Read(discarded_first, "legacy first value");
        ar.Read(discarded_second, "legacy second value");
    }
    ReadKnownRecord(ar, static_cast<VL_StaticGenerator&>(*this));
}

void VL_SingleRectGN::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    shape.WriteValue(ar, "shape");
    VL_StaticGenerator::WriteRecord(ar);
}

void VL_Plant::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    speed.ReadValue(ar, "speed");
    frequency.ReadValue(ar, "frequency");
    wave_magnitude.ReadValue(ar, "wave magnitude");
    bend_magnitude.ReadValue(ar, "bend magnitude");
    ReadKnownRecord(ar, static_cast<VL_SingleRectGN&>(*this));
}

void VL_Plant::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    speed.WriteValue(ar, "speed");
    frequency.WriteValue(ar, "frequency");
    wave_magnitude.WriteValue(ar, "wave magnitude");
    bend_magnitude.WriteValue(ar, "bend magnitude");
    VL_SingleRectGN::WriteRecord(ar);
}

VL_StaticAnimation::VL_StaticAnimation() {
    effect.Set({u"common_res.dll", 116});
}

void VL_StaticAnimation::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    speed.ReadValue(ar, "speed");
    reverse.ReadValue(ar, "reverse");
    ReadKnownRecord(ar, static_cast<VL_SingleRectGN&>(*this));
}

void VL_StaticAnimation::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    speed.WriteValue(ar, "speed");
    reverse.WriteValue(ar, "reverse");
    VL_SingleRectGN::WriteRecord(ar);
}

}  // namespace vellumo
