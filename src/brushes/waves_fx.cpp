/*
 * Reads and writes the waves brush's record and, in Render, derives the travel and normal vectors
 * from the angle and the wave kind, then sends them to the program with the frequency, the
 * amplitude faded by the timeline and the time, and draws the picture area. No value is kept from
 * frame to frame.
 */
#include "brushes/waves_fx.h"

#include <cmath>

#include "platform/gfx/effect.h"

namespace vellumo {

VL_WavesFX::VL_WavesFX() {
    effect_link = VL_HLSLEffectFile{77, u"common_res.dll"};
    speed.Set(25);
}

void VL_WavesFX::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    amplitude.ReadValue(ar, "amplitude");
    wavelength.ReadValue(ar, "wavelength");
    angle.ReadValue(ar, "angle");
    wave_kind.ReadValue(ar, "wave kind");
    ReadKnownRecord(ar, static_cast<VL_FX_Constructor&>(*this));
}

void VL_WavesFX::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    amplitude.WriteValue(ar, "amplitude");
    wavelength.WriteValue(ar, "wavelength");
    angle.WriteValue(ar, "angle");
    wave_kind.WriteValue(ar, "wave kind");
    VL_FX_Constructor::WriteRecord(ar);
}

// The vectors follow the angle and the wave kind whenever they are read, so a copy made
// from a record (which sets them without notification) is never stale.
float VL_WavesFX::Theta() const {
    // Worked: angle 90 gives θ = 270°, about 4.712 rad, so Direction is about (0, −1).
    return static_cast<float>(360.0f - static_cast<float>(angle.Value())) * 3.1415927f / 180.0f;
}

std::array<float, 2> VL_WavesFX::Direction() const {
    const float theta = Theta();
    return {std::cos(theta), std::sin(theta)};
}

std::array<float, 2> VL_WavesFX::Normal() const {
    const float theta = Theta();
    // For angle 0, θ is 2π and u ≈ (1, 0): kind 0 gives a normal of about (0, 1), any other kind
    // about (−1, 0).
    if (wave_kind.Value() == 0)
        return {-std::sin(theta), std::cos(theta)};
    return {-std::cos(theta), -std::sin(theta)};
}

void VL_WavesFX::Render(VL_ABRender& renderer) {
    if (gfx::Effect* effect = BrushEffect()) {
        const auto [ux, uy] = Direction();
        // Only the travel direction is reversed before sending; the normal goes out as Normal
        // returns it.
        const std::array<float, 2> direction = {-ux, -uy};
        effect->SetFloatArray("direction", direction);
        effect->SetFloatArray("direction_n", Normal());
        effect->SetFloat("frequency", 1.0f / wavelength.Result());
        effect->SetFloat("amplitude", Intensity() * amplitude.Result());
        effect->SetFloat("time", Phase() * 0.08f);
    }
    DrawOverImage(renderer);
}

}  // namespace vellumo
