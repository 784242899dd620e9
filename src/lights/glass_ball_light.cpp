#include "lights/glass_ball_light.h"

namespace vellumo {

void VL_GlassBallLight::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    highlight1.ReadValue(ar, "highlight 1");
    highlight2.ReadValue(ar, "highlight 2");
    stand.ReadValue(ar, "stand");
    background.ReadValue(ar, "background");
    speed.ReadValue(ar, "speed");
    position.ReadValue(ar, "position");
    size.ReadValue(ar, "size");
    zoom.ReadValue(ar, "zoom");
    highlight1_on.ReadValue(ar, "highlight 1 on");
    highlight2_on.ReadValue(ar, "highlight 2 on");
    stand_on.ReadValue(ar, "stand on");
    picture_background.ReadValue(ar, "picture background");
    motion.ReadValue(ar, "motion");
    colour1.ReadValue(ar, "colour 1");
    colour2.ReadValue(ar, "colour 2");
    ReadKnownRecord(ar, static_cast<VL_2D_Light&>(*this));
}

void VL_GlassBallLight::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    highlight1.WriteValue(ar, "highlight 1");
    highlight2.WriteValue(ar, "highlight 2");
    stand.WriteValue(ar, "stand");
    background.WriteValue(ar, "background");
    speed.WriteValue(ar, "speed");
    position.WriteValue(ar, "position");
    size.WriteValue(ar, "size");
    zoom.WriteValue(ar, "zoom");
    highlight1_on.WriteValue(ar, "highlight 1 on");
    highlight2_on.WriteValue(ar, "highlight 2 on");
    stand_on.WriteValue(ar, "stand on");
    picture_background.WriteValue(ar, "picture background");
    motion.WriteValue(ar, "motion");
    colour1.WriteValue(ar, "colour 1");
    colour2.WriteValue(ar, "colour 2");
    VL_2D_Light::WriteRecord(ar);
}

}  // namespace vellumo
