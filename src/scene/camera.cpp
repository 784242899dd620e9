#include "scene/camera.h"

namespace vellumo {

void VLM_Camera::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    mode.ReadValue(ar, "mode");
    zoom.ReadValue(ar, "zoom");
    speed.ReadValue(ar, "speed");
    if (version > 1)
        frame_image.ReadValue(ar, "frame image");
}

void VLM_Camera::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    mode.WriteValue(ar, "mode");
    zoom.WriteValue(ar, "zoom");
    speed.WriteValue(ar, "speed");
    frame_image.WriteValue(ar, "frame image");
}

}  // namespace vellumo
