/*
 * Reads and writes the move brush's record and, each frame, turns the phase into a signed offset
 * along the direction, which Render hands to the program as "Direction" before drawing the picture
 * area. Render only sends what FrameMove last stored, so FrameMove must run first.
 */
#include "brushes/move_fx.h"

#include <cmath>

#include "platform/gfx/effect.h"

namespace vellumo {

VL_MoveFX::VL_MoveFX() {
    effect_link = VL_HLSLEffectFile{91, u"common_res.dll"};
    speed.SetScaling(0.02f, 0.0f);
    speed.Set(50);
    amplitude.SetScaling(0.0002f, 0.0f);
    amplitude.Set(50);
}

void VL_MoveFX::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    mode.ReadValue(ar, "mode");
    // The second amplitude sits before the base record and only in version 2 and later;
    // WriteRecord always writes it, in this same place.
    if (version > 1)
        second_amplitude.ReadValue(ar, "second amplitude");
    ReadKnownRecord(ar, static_cast<VL_DirectionBased&>(*this));
    // Before the second amplitude existed the motion was symmetric.
    if (version < 2)
        second_amplitude = amplitude;
}

void VL_MoveFX::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    mode.WriteValue(ar, "mode");
    second_amplitude.WriteValue(ar, "second amplitude");
    VL_DirectionBased::WriteRecord(ar);
}

void VL_MoveFX::FrameMove(float time) {
    VL_FX_Constructor::FrameMove(time);
    const float a = amplitude.Result();
    const float b = second_amplitude.Result();
    const float w = mode.Value() == 1 ? Noise1D(Phase() * 50.0f / 75.0f) : std::sin(Phase());
    // With a = b the sine case swings evenly: w = 1 gives −a, w = 0 gives 0, w = −1 gives a.
    const float e = -(w * (a + b) / 2.0f + (a - b) / 2.0f);
    const float intensity = Intensity();
    const auto [dx, dy] = Direction();
    direction_output_ = {intensity * e * dx, intensity * e * dy};
}

void VL_MoveFX::Render(VL_ABRender& renderer) {
    if (gfx::Effect* effect = BrushEffect())
        effect->SetFloatArray("Direction", direction_output_);
    DrawOverImage(renderer);
}

}  // namespace vellumo
