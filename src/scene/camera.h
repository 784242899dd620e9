#pragma once

#include <cstdint>
#include <string_view>

#include "archive/item.h"
#include "params/media_param.h"
#include "params/scaled_param.h"
#include "resources/file_link.h"
#include "scene/screen_context.h"

namespace vellumo {

// The slow random pan and zoom over a slide's picture. Every image layer holds one, stored
// as a nested record inside the layer's own; its link names the picture-frame image that
// the layer draws around the picture.
class VLM_Camera : public VL_IOF_Item {
public:
    static constexpr std::u16string_view kClassName = u"VLM_Camera";
    static constexpr std::uint32_t kVersion = 2;

    VLM_Camera() = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // Starts the movement afresh from the picture's centre, as a slide does when it is set
    // up: the first Advance then begins a new segment at once. The camera time goes on.
    void Reset();
    // Moves the camera to absolute time t and writes its matrix into the ScreenContext.
    void Advance(float time);

    float CameraTime() const { return speed.Clock(); }
    float SegmentStart() const { return segment_start_; }
    float SegmentEnd() const { return segment_end_; }
    Vec2 From() const { return {from_x_, from_y_}; }
    Vec2 To() const { return {to_x_, to_y_}; }
    // The zoom and shift of the last Advance: shifts run from −1 to 1 over the picture.
    float CurrentZoom() const { return current_zoom_; }
    Vec2 CurrentShift() const { return {current_x_, current_y_}; }

    MediaParamT<std::int32_t> mode{0};                   // 0 off, anything else on
    UINTSclaleTo<float> zoom{0.01f, 0.0f, 120};          // zoom factor = value × 0.01
    MediaSpeedParam speed{0.02f, 0.0f, 50};              // time factor = value × 0.02
    VL_ImageFileLink frame_image{6, u"common_res.dll"};  // version 2 and later

    MediaParamT<std::int32_t> motion_state{0};  // not stored: the camera moves only while 1

private:
    void StartSegment(float camera_time);

    float from_x_ = 0, from_y_ = 0;
    float to_x_ = 0, to_y_ = 0;
    float segment_start_ = 0, segment_end_ = 0;
    float current_zoom_ = 1, current_x_ = 0, current_y_ = 0;
};

// The camera matrix for zoom z and shift (x, y) over the placement the context holds:
// translation (tx, ty) then scaling (z, z), zooming about the picture's centre and shifting by
// up to the picture's placement offset. The identity for z = 1, x = y = 0.
Mat4 CameraMatrix(const ScreenContext& context, float zoom, float x, float y);

}  // namespace vellumo
