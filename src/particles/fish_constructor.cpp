#include "particles/fish_constructor.h"

namespace vellumo {

void VL_FishConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    ar.Read(horizontal_speed, "horizontal speed");
    ar.Read(vertical_speed, "vertical speed");
    ReadKnownRecord(ar, static_cast<VL_BaseSpriteProp&>(*this));
}

void VL_FishConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    ar.Write(horizontal_speed, "horizontal speed");
    ar.Write(vertical_speed, "vertical speed");
    VL_BaseSpriteProp::WriteRecord(ar);
}

void VL_BirdConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    ReadKnownRecord(ar, static_cast<VL_FishConstructor&>(*this));
}

void VL_BirdConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    VL_FishConstructor::WriteRecord(ar);
}

VL_GhostConstructor::VL_GhostConstructor() {
    horizontal_speed = 50;
    vertical_speed = 50;
    pulse_rate = 0.66f;
    transparency.Set(50);
    scale_min = 1.0f;
    scale_max = 1.0f;
    timeline.time_mode.Set(1);
}

void VL_GhostConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    ReadKnownRecord(ar, static_cast<VL_FishConstructor&>(*this));
    if (version < 2) {
        // Before the timeline was stored with every item, a ghost always came and went at
        // random, fading in and out over one and a half seconds.
        timeline.mode.Set(VL_TimeLineControl::kRandomCycle);
        timeline.visible_min.Set(0);
        timeline.visible_max.Set(0);
        timeline.invisible_min.Set(0);
        timeline.invisible_max.Set(0);
        timeline.fade_out.Set(150);
        timeline.fade_in.Set(150);
    }
}

void VL_GhostConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    VL_FishConstructor::WriteRecord(ar);
}

}  // namespace vellumo
