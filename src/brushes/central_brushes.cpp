/*
 * Four brushes that act about a centre. Each reads its own fields, then the centre-based part, and
 * writes them in the same order after its header. FrameMove turns the timeline phase and intensity
 * into a per-frame value kept in a member. Render pushes that value and the normalised centre into
 * the brush effect, then draws.
 */
#include "brushes/central_brushes.h"

#include <cmath>

#include "platform/gfx/effect.h"
#include "platform/math/matrix.h"
#include "scene/image_metrics.h"

namespace vellumo {

VL_ExpandFX::VL_ExpandFX() {
    effect_link = VL_HLSLEffectFile{102, u"common_res.dll"};
    speed.SetScaling(0.02f, 0.0f);
    speed.Set(50);
}

void VL_ExpandFX::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    amplitude_a.ReadValue(ar, "amplitude a");
    amplitude_b.ReadValue(ar, "amplitude b");
    mode.ReadValue(ar, "mode");
    ReadKnownRecord(ar, static_cast<VL_CentralBased&>(*this));
}

void VL_ExpandFX::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    amplitude_a.WriteValue(ar, "amplitude a");
    amplitude_b.WriteValue(ar, "amplitude b");
    mode.WriteValue(ar, "mode");
    VL_CentralBased::WriteRecord(ar);
}

VL_RadialWaveFX::VL_RadialWaveFX() {
    effect_link = VL_HLSLEffectFile{103, u"common_res.dll"};
    speed.Set(50);
}

void VL_RadialWaveFX::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    // Version 1 had no settings of its own.
    if (version > 1) {
        amplitude.ReadValue(ar, "amplitude");
        frequency.ReadValue(ar, "frequency");
        width.ReadValue(ar, "width");
        direction.ReadValue(ar, "direction");
    }
    ReadKnownRecord(ar, static_cast<VL_CentralBased&>(*this));
}

void VL_RadialWaveFX::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    amplitude.WriteValue(ar, "amplitude");
    frequency.WriteValue(ar, "frequency");
    width.WriteValue(ar, "width");
    direction.WriteValue(ar, "direction");
    VL_CentralBased::WriteRecord(ar);
}

// The document supplies the effect.
VL_RotationFX::VL_RotationFX() {
    speed.SetScaling(0.005f, 0.0f);
    // With this default, Render's mix alpha stays 1 unless the document sets time mode 1.
    timeline.time_mode.Set(2);
}

void VL_RotationFX::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    ellipse_ratio.ReadValue(ar, "ellipse ratio");
    axis_angle.ReadValue(ar, "axis angle");
    direction.ReadValue(ar, "direction");
    ReadKnownRecord(ar, static_cast<VL_CentralBased&>(*this));
}

void VL_RotationFX::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    ellipse_ratio.WriteValue(ar, "ellipse ratio");
    axis_angle.WriteValue(ar, "axis angle");
    direction.WriteValue(ar, "direction");
    VL_CentralBased::WriteRecord(ar);
}

// The document supplies the effect.
VL_BendFX::VL_BendFX() {
    speed.SetScaling(0.02f, 0.0f);
}

void VL_BendFX::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    amplitude_a.ReadValue(ar, "amplitude a");
    amplitude_b.ReadValue(ar, "amplitude b");
    bend.ReadValue(ar, "bend");
    mode.ReadValue(ar, "mode");
    ReadKnownRecord(ar, static_cast<VL_CentralBased&>(*this));
}

void VL_BendFX::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    amplitude_a.WriteValue(ar, "amplitude a");
    amplitude_b.WriteValue(ar, "amplitude b");
    bend.WriteValue(ar, "bend");
    mode.WriteValue(ar, "mode");
    VL_CentralBased::WriteRecord(ar);
}

// ---- Run time ----

void VL_ExpandFX::FrameMove(float time) {
    VL_FX_Constructor::FrameMove(time);
    const float a = amplitude_a.Result();
    const float b = amplitude_b.Result();
    float w = 0;
    if (mode.Value() != 0) {
        w = std::sin(Phase());
    } else {
        // Triangle wave: turns are folded into f in [0, 0.5], then mapped to w in [−1, 1]. Phase 0
        // gives w = −1 and phase π gives w = 1.
        const float turns = Phase() / 6.2831855f;
        float f = turns - std::floor(turns);
        if (f > 0.5f)
            f = 1.0f - f;
        w = (f - 0.25f) * 4.0f;
    }
    // w = 1 yields a × intensity; w = −1 yields −b × intensity.
    value_ = Intensity() * (w * (a + b) / 2.0f + (a - b) / 2.0f);
}

void VL_ExpandFX::Render(VL_ABRender& renderer) {
    if (gfx::Effect* effect = BrushEffect()) {
        // A value of zero or less goes in the second slot as its magnitude, so a value of 0 sends
        // (0, 0).
        const std::array<float, 2> swell = value_ > 0
                                               ? std::array<float, 2>{value_, 0.0f}
                                               : std::array<float, 2>{0.0f, std::fabs(value_)};
        effect->SetFloatArray("amplitude", swell);
        effect->SetFloatArray("center", NormalisedCentre());
    }
    DrawOverImage(renderer);
}

void VL_RadialWaveFX::Render(VL_ABRender& renderer) {
    if (gfx::Effect* effect = BrushEffect()) {
        const float wr = static_cast<float>(renderer.ImageWidth());
        const float hr = static_cast<float>(renderer.ImageHeight());
        // Example: 640 × 480 with width.Result() of 75 gives a second factor of 75 × 480 ÷ (75 ×
        // 640) = 0.75.
        const std::array<float, 2> bg_scale_factor = {1.0f, 75.0f * hr / (width.Result() * wr)};
        effect->SetFloatArray("bg_scale_factor", bg_scale_factor);
        effect->SetFloatArray("center", NormalisedCentre());
        // The effect receives the reciprocal of the frequency setting.
        effect->SetFloat("frequency", 1.0f / frequency.Result());
        effect->SetFloat("amplitude", amplitude.Result() * Intensity());
        // The phase is scaled by 0.08, positive when the direction is set and negative otherwise.
        effect->SetFloat("time", Phase() * (direction.Value() != 0 ? 0.08f : -0.08f));
    }
    DrawOverImage(renderer);
}

void VL_RotationFX::FrameMove(float time) {
    VL_FX_Constructor::FrameMove(time);
    angle_ = direction.Value() == 0 ? Phase() : -Phase();
}

// Scaling the off-diagonals of the turn by k and 1/k squeezes it onto an ellipse. Conjugating by
// the axis angle tilts that ellipse. With k = 1 the rotations commute and the result is the plain
// turn by angle_.
std::array<float, 4> VL_RotationFX::CoordTransform() const {
    const float k = ellipse_ratio.Result();
    const float alpha =
        static_cast<float>(static_cast<double>(axis_angle.Value()) * 3.1415927 / 180.0);
    Mat4 squeezed = RotationZ(angle_);
    squeezed.m[0][1] *= k;
    squeezed.m[1][0] /= k;
    const Mat4 m = RotationZ(-alpha) * squeezed * RotationZ(alpha);
    // These are the rows of the upper-left 2 × 2 part, in the order the effect's "coord_transf"
    // takes them.
    return {m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1]};
}

void VL_RotationFX::Render(VL_ABRender& renderer) {
    if (gfx::Effect* effect = BrushEffect()) {
        const auto [cx, cy] = NormalisedCentre();
        // The negated centre, in texture coordinates.
        const std::array<float, 2> offset = {-cx, -cy};
        const float a = timeline.time_mode.Value() == 1 ? Intensity() : 1.0f;
        const std::array<float, 4> mix_color = {1.0f, 1.0f, 1.0f, a};
        effect->SetFloatArray("coord_transf", CoordTransform());
        effect->SetFloatArray("offset", offset);
        effect->SetFloatArray("mix_color", mix_color);
    }
    DrawOverImage(renderer);
}

void VL_BendFX::CreateDeviceObjects(const std::shared_ptr<gfx::Texture>& mask) {
    VL_FX_Constructor::CreateDeviceObjects(mask);
    // The base device objects must exist before the grid is laid over the quad.
    CreateGrid(2, 2);
}

void VL_BendFX::FrameMove(float time) {
    VL_FX_Constructor::FrameMove(time);
    const float a = amplitude_a.Result();
    const float b = amplitude_b.Result();
    // The same swing as the expand brush, but always a sine: sin = 1 gives a and sin = −1 gives
    // −b.
    const float e = std::sin(Phase()) * (a + b) / 2.0f + (a - b) / 2.0f;
    // In mode 1, e × (1 + sin(noise)) wanders between 0 and 2e.
    angle_ =
        mode.Value() == 1 ? e + e * std::sin(FractalNoise(Phase() * 50.0f, 75.0f, 0.5f, 3)) : e;
}

void VL_BendFX::Render(VL_ABRender& renderer) {
    // BindCentre binds the common parameters and "Center" before the angle and bend are set.
    // Drawing then goes through DrawByMode, where the other three brushes draw over the image.
    BindCentre(renderer);
    if (gfx::Effect* effect = BrushEffect()) {
        effect->SetFloat("Angle", Intensity() * angle_);
        effect->SetFloat("Bend", bend.Result());
    }
    DrawByMode(renderer);
}

}  // namespace vellumo
