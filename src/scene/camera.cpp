#include "scene/camera.h"

#include <cmath>
#include <numbers>

#include "params/random.h"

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

void VLM_Camera::Reset() {
    motion_state.Set(1);
    from_x_ = from_y_ = to_x_ = to_y_ = 0;
    segment_start_ = segment_end_ = 0;
}

// A new segment begins where the last one ended: an even draw pauses for half a camera
// second, an odd one heads for a random point (−1..1 each way) over 5 to 7 camera seconds.
void VLM_Camera::StartSegment(float camera_time) {
    segment_start_ = camera_time;
    from_x_ = to_x_;
    from_y_ = to_y_;
    const int r = Rand();
    if (r % 2 == 0) {
        segment_end_ = camera_time + 0.5f;
        return;
    }
    constexpr float kMax = RandomGenerator::kMax;
    to_x_ = 2.0f * static_cast<float>(Rand()) / kMax - 1.0f;
    to_y_ = 2.0f * static_cast<float>(Rand()) / kMax - 1.0f;
    segment_end_ = camera_time + 5.0f + 2.0f * static_cast<float>(Rand()) / kMax;
}

void VLM_Camera::Advance(float time) {
    const float d = speed.Advance(time);
    float z = 1, x = 0, y = 0;
    if (mode.Value() != 0 && motion_state.Value() == 1) {
        if (d >= segment_end_)
            StartSegment(d);
        z = zoom.Result();
        // A zoom of 0 would divide by zero below and shrink the picture to nothing: it
        // counts as no zoom.
        if (!(z > 0) || !std::isfinite(z))
            z = 1;
        const float length = segment_end_ - segment_start_;
        const float u = length > 0 ? (d - segment_start_) / length : 1.0f;
        const float ease = (1.0f - std::cos(std::numbers::pi_v<float> * u)) / 2.0f;
        x = from_x_ + ease * (to_x_ - from_x_);
        y = from_y_ + ease * (to_y_ - from_y_);
    }
    current_zoom_ = z;
    current_x_ = x;
    current_y_ = y;
    auto& context = CurrentScreenContext();
    context.camera = CameraMatrix(context, z, x, y);
}

Mat4 CameraMatrix(const ScreenContext& context, float zoom, float x, float y) {
    const float z = zoom;
    const float qx = (1.0f - z) * 0.5f * context.image_width / z;
    const float qy = (1.0f - z) * 0.5f * context.image_height / z;
    const Mat4 placement = context.PlacementChain();
    // An unplaced context has no scale: the shift then has no offset to follow.
    const auto offset = [z](float translation, float scale) {
        return scale != 0 ? translation / scale / z : 0.0f;
    };
    const float px = offset(placement.m[3][0], placement.m[0][0]);
    const float py = offset(placement.m[3][1], placement.m[1][1]);
    const float tx = (px + qx) * (x + 1.0f) - px;
    const float ty = (py + qy) * (y + 1.0f) - py;
    return Translation(tx, ty, 0) * Scaling(z, z, 1);
}

}  // namespace vellumo
