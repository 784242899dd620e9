#include "sound/sound_items.h"

namespace vellumo {

void VL_Sound_Ctrl::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    volume.ReadValue(ar, "volume");
    pan.ReadValue(ar, "pan");
    if (version < 3) {
        // Before the item base carried a timeline, sound items kept their own visibility
        // mode and pause limits (in seconds); they move into the timeline. An item base
        // record that carries a timeline, read next, replaces them.
        std::int32_t legacy_mode = 0;
        std::uint32_t legacy_pause_min = 0;
        std::uint32_t legacy_pause_max = 0;
        ar.Read(legacy_mode, "timeline mode");
        ar.Read(legacy_pause_min, "pause minimum");
        ar.Read(legacy_pause_max, "pause maximum");
        timeline.mode.Set(legacy_mode);
        timeline.invisible_min.Set(legacy_pause_min * 100);
        timeline.invisible_max.Set(legacy_pause_max * 100);
    }
    ReadKnownRecord(ar, static_cast<VL_ABObj_Constructor&>(*this));
}

void VL_Sound_Ctrl::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    volume.WriteValue(ar, "volume");
    pan.WriteValue(ar, "pan");
    VL_ABObj_Constructor::WriteRecord(ar);
}

void VL_WAV_Constructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    sound.ReadValue(ar, "sound");
    ReadKnownRecord(ar, static_cast<VL_Sound_Ctrl&>(*this));
}

void VL_WAV_Constructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    sound.WriteValue(ar, "sound");
    VL_Sound_Ctrl::WriteRecord(ar);
}

}  // namespace vellumo
