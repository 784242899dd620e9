#include "brushes/waterfall_fx.h"

namespace vellumo {

// The document supplies the effect and the speed value.
VL_WaterfallFX::VL_WaterfallFX() {
    speed.SetScaling(0.02f, 0.0f);
    amplitude.SetScaling(0.004f, 0.0f);
}

void VL_WaterfallFX::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    translucency.ReadValue(ar, "translucency");
    wave_count.ReadValue(ar, "wave count");
    noise_amplitude.ReadValue(ar, "noise amplitude");
    spare.ReadValue(ar, "spare");
    threshold.ReadValue(ar, "threshold");
    noise_map.ReadValue(ar, "noise map");
    base_colour.ReadValue(ar, "base colour");
    disabled.ReadValue(ar, "disabled");
    ReadKnownRecord(ar, static_cast<VL_DirectionBased&>(*this));
}

void VL_WaterfallFX::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    translucency.WriteValue(ar, "translucency");
    wave_count.WriteValue(ar, "wave count");
    noise_amplitude.WriteValue(ar, "noise amplitude");
    spare.WriteValue(ar, "spare");
    threshold.WriteValue(ar, "threshold");
    noise_map.WriteValue(ar, "noise map");
    base_colour.WriteValue(ar, "base colour");
    disabled.WriteValue(ar, "disabled");
    VL_DirectionBased::WriteRecord(ar);
}

}  // namespace vellumo
