/*
 * Animated light brushes. LightStrength turns the phase into a strength through one of four waves.
 * VL_LightFX scales that strength by intensity and amplitude into the effect's "multiplier" and
 * redraws the picture area. VL_LightFX_II puts it into the alpha of a colour and picks a blend
 * technique before drawing. Both write their fields ahead of the base record and ignore the record
 * version when reading.
 */
#include "brushes/light_fx.h"

#include <cmath>

#include "platform/gfx/effect.h"

namespace vellumo {

float LightStrength(LightWave wave, float phase) {
    // The sine repeats every 10π, about 31.4, of phase. At phase 0 the pulse is 0.5, and Blink
    // gives 1 only strictly above that, so it starts at 0.
    const float pulse = (std::sin(phase * 0.2f) + 1.0f) * 0.5f;
    switch (wave) {
        case LightWave::Pulse:
            return pulse;
        case LightWave::Blink:
            return pulse > 0.5f ? 1.0f : 0.0f;
        case LightWave::Flicker:
            // Noise is sampled at 10·phase/75 and at twice that, with the second octave at half
            // weight, then shifted and halved like the pulse.
            return (FractalNoise(phase * 10.0f, 75.0f, 0.5f, 2) + 1.0f) * 0.5f;
        case LightWave::Constant:
            // Constant, and any value outside the enum, falls through to 1.
            break;
    }
    return 1.0f;
}

VL_LightFX::VL_LightFX() {
    effect_link = VL_HLSLEffectFile{76, u"common_res.dll"};
    // Only the value changes; the speed keeps the base's scaling.
    speed.Set(40);
}

void VL_LightFX::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    amplitude.ReadValue(ar, "amplitude");
    mode.ReadValue(ar, "mode");
    ReadKnownRecord(ar, static_cast<VL_FX_Constructor&>(*this));
}

void VL_LightFX::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    amplitude.WriteValue(ar, "amplitude");
    mode.WriteValue(ar, "mode");
    VL_FX_Constructor::WriteRecord(ar);
}

float VL_LightFX::Multiplier() const {
    const std::int32_t m = mode.Value();
    // Modes here differ from VL_LightFX_II's: 0 and negative values pulse, 1 blinks, 2 and up
    // flicker, and no mode is constant.
    const LightWave wave = m == 1   ? LightWave::Blink
                           : m >= 2 ? LightWave::Flicker
                                    : LightWave::Pulse;
    // With intensity 1, an amplitude of 0.4 and a pulse at 0.5, the multiplier is 0.2.
    return Intensity() * amplitude.Result() * LightStrength(wave, Phase());
}

void VL_LightFX::Render(VL_ABRender& renderer) {
    if (gfx::Effect* effect = BrushEffect())
        effect->SetFloat("multiplier", Multiplier());
    DrawOverImage(renderer);
}

// The speed keeps the base's value 0 and factor 1.
VL_LightFX_II::VL_LightFX_II() {
    effect_link = VL_HLSLEffectFile{76, u"common_res.dll"};
}

void VL_LightFX_II::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    amplitude.ReadValue(ar, "amplitude");
    mode.ReadValue(ar, "mode");
    blend_mode.ReadValue(ar, "blend mode");
    colour.ReadValue(ar, "colour");
    ReadKnownRecord(ar, static_cast<VL_FX_Constructor&>(*this));
}

void VL_LightFX_II::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    amplitude.WriteValue(ar, "amplitude");
    mode.WriteValue(ar, "mode");
    blend_mode.WriteValue(ar, "blend mode");
    colour.WriteValue(ar, "colour");
    VL_FX_Constructor::WriteRecord(ar);
}

std::array<float, 4> VL_LightFX_II::BlendColor() const {
    LightWave wave = LightWave::Constant;
    switch (mode.Value()) {
        case 1:
            wave = LightWave::Pulse;
            break;
        case 2:
            wave = LightWave::Blink;
            break;
        case 3:
            wave = LightWave::Flicker;
            break;
        default:
            break;
    }
    // The colour's alpha carries amplitude × intensity × strength. With mode 0 the strength is 1,
    // so the alpha is amplitude × intensity.
    const float k = Intensity() * LightStrength(wave, Phase());
    return {static_cast<float>(colour.Red()) / 255.0f, static_cast<float>(colour.Green()) / 255.0f,
            static_cast<float>(colour.Blue()) / 255.0f, amplitude.Result() * k};
}

void VL_LightFX_II::Render(VL_ABRender& renderer) {
    gfx::Effect* effect = BrushEffect();
    if (effect == nullptr)
        return;
    effect->SetFloatArray("BlendColor", BlendColor());
    effect->SetTexture("Texture2", MaskTexture());
    effect->SetTexture("Texture1", renderer.BackgroundTexture());
    // Indexed by blend mode: 0 normal, 1 screen, 2 colour dodge, 3 sum.
    static constexpr std::string_view kTechniques[] = {"Blend_Normal", "Blend_Screen",
                                                       "PS_ColorDodge", "Blend_Sum"};
    const std::int32_t blend = blend_mode.Value();
    if (blend >= 0 && blend < 4)
        effect->SetTechnique(kTechniques[blend]);
    renderer.DrawWithEffect(renderer.ImageQuad(), effect);
}

}  // namespace vellumo
