/*
 * Reads, writes and computes the shared values of the direction-based and centre-based brush
 * bases. Each writes its header and own fields, then the base brush's. Centre values are kept in
 * image pixels and divided by the current image size when bound.
 */
#include "brushes/brush_bases.h"

#include <cmath>

#include "platform/gfx/effect.h"
#include "scene/image_metrics.h"

namespace vellumo {

void VL_DirectionBased::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    amplitude.ReadValue(ar, "amplitude");
    angle.ReadValue(ar, "angle");
    ReadKnownRecord(ar, static_cast<VL_FX_Constructor&>(*this));
}

void VL_DirectionBased::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    amplitude.WriteValue(ar, "amplitude");
    angle.WriteValue(ar, "angle");
    VL_FX_Constructor::WriteRecord(ar);
}

std::array<float, 2> VL_DirectionBased::Direction() const {
    // Worked through: angle 0 gives (1, 0). Angle 90 gives θ = 270°, so (0, −1), which is up when
    // y runs down.
    const float theta = (360.0f - static_cast<float>(angle.Value())) * 3.1415927f / 180.0f;
    return {std::cos(theta), std::sin(theta)};
}

VL_CentralBased::VL_CentralBased() {
    const auto& metrics = CurrentImageMetrics();
    // A 640 × 480 picture gives a starting centre of (320, 240, 0).
    centre.Set(Vec3{metrics.image_width / 2, metrics.image_height / 2, 0});
}

void VL_CentralBased::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    centre.ReadValue(ar, "centre");
    ReadKnownRecord(ar, static_cast<VL_FX_Constructor&>(*this));
}

void VL_CentralBased::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    centre.WriteValue(ar, "centre");
    VL_FX_Constructor::WriteRecord(ar);
}

std::array<float, 2> VL_CentralBased::NormalisedCentre() const {
    const ImageMetrics& metrics = CurrentImageMetrics();
    // Example: centre x 320 on a picture 640 wide gives 0.5.
    return {centre.Value().x / metrics.image_width, centre.Value().y / metrics.image_height};
}

void VL_CentralBased::BindCentre(VL_ABRender& renderer) {
    // The common parameters are bound before "Center".
    BindCommonParameters(renderer);
    if (gfx::Effect* effect = BrushEffect())
        effect->SetFloatArray("Center", NormalisedCentre());
}

}  // namespace vellumo
