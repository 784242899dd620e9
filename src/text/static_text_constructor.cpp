#include "text/static_text_constructor.h"

#include "scene/render_object.h"

namespace vellumo {

std::unique_ptr<VL_ABObj> VL_StaticTextConstructor::CreateRenderObject() const {
    return VL_ABObj_Constructor::CreateRenderObject();
}

VL_StaticTextConstructor::VL_StaticTextConstructor() {
    tint.Set(0x0000FF);  // red
    timeline.time_mode.Set(1);
}

void VL_StaticTextConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    vertical_alignment.ReadValue(ar, "vertical alignment");
    horizontal_alignment.ReadValue(ar, "horizontal alignment");
    text.ReadValue(ar, "text");
    font.ReadValue(ar, "font");
    // Version 1 kept its own visibility timing, in milliseconds; it becomes the timeline's.
    std::uint32_t fade_in_ms = 0, fade_out_ms = 0, visible_ms = 0, invisible_ms = 0;
    if (version < 2) {
        ar.Read(fade_in_ms, "legacy fade-in time");
        ar.Read(fade_out_ms, "legacy fade-out time");
        ar.Read(visible_ms, "legacy visible time");
        ar.Read(invisible_ms, "legacy invisible time");
    }
    ReadKnownRecord(ar, static_cast<VL_StatBaseFXCtrl&>(*this));

    if (version < 2) {
        if (visible_ms != 0) {
            timeline.invisible_min.Set(invisible_ms / 10);
            timeline.invisible_max.Set(invisible_ms / 10);
            timeline.visible_min.Set(visible_ms / 10);
            timeline.visible_max.Set(visible_ms / 10);
            timeline.fade_in.Set(fade_in_ms / 10);
            timeline.fade_out.Set(fade_out_ms / 10);
        } else {
            // A text without a visible time was always shown.
            timeline.mode.Set(VL_TimeLineControl::kAlways);
        }
    }
}

void VL_StaticTextConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    vertical_alignment.WriteValue(ar, "vertical alignment");
    horizontal_alignment.WriteValue(ar, "horizontal alignment");
    text.WriteValue(ar, "text");
    font.WriteValue(ar, "font");
    VL_StatBaseFXCtrl::WriteRecord(ar);
}

}  // namespace vellumo
