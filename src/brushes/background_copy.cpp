/*
 * Reads, writes and renders the background-copy brush. Its fields are rectangle, vertical flag,
 * horizontal flag and then the base brush part, in the same order on both sides. Render hands the
 * effect the shift in texture units, then draws over the image.
 */
#include "brushes/background_copy.h"

#include "platform/gfx/effect.h"

namespace vellumo {

VL_BackgroundCopy::VL_BackgroundCopy() {
    effect_link = VL_HLSLEffectFile{75, u"common_res.dll"};
}

void VL_BackgroundCopy::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    rectangle.ReadValue(ar, "rectangle");
    vertical_flag.ReadValue(ar, "vertical flag");
    horizontal_flag.ReadValue(ar, "horizontal flag");
    // The base brush's fields come last, matching the order in WriteRecord.
    ReadKnownRecord(ar, static_cast<VL_FX_Constructor&>(*this));
}

void VL_BackgroundCopy::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    rectangle.WriteValue(ar, "rectangle");
    vertical_flag.WriteValue(ar, "vertical flag");
    horizontal_flag.WriteValue(ar, "horizontal flag");
    VL_FX_Constructor::WriteRecord(ar);
}

// Example: x = 64 on a picture 640 wide with the horizontal flag set gives 64 ÷ 640 + 1 = 1.1.
std::array<float, 2> VL_BackgroundCopy::Offset(float image_width, float image_height) const {
    const float h = horizontal_flag.Value() != 0 ? 1.0f : 0.0f;
    const float v = vertical_flag.Value() != 0 ? 1.0f : 0.0f;
    return {static_cast<float>(rectangle.x.Value()) / image_width + h,
            static_cast<float>(rectangle.y.Value()) / image_height + v};
}

void VL_BackgroundCopy::Render(VL_ABRender& renderer) {
    // Without an effect the offset is skipped, but the draw still happens.
    if (gfx::Effect* effect = BrushEffect())
        effect->SetFloatArray("offset", Offset(static_cast<float>(renderer.ImageWidth()),
                                               static_cast<float>(renderer.ImageHeight())));
    DrawOverImage(renderer);
}

}  // namespace vellumo
