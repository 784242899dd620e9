/*
 * Reads and writes the stream brush's record, sizes its colour waves and takes the noise texture
 * when device objects are made, recomputes each wave's shift and opacity and the noise scroll
 * every frame, and in Render draws at most one noise pass and then one pass per wave over a 2 × 2
 * grid. Render uses the list and texture from CreateDeviceObjects and the values from FrameMove,
 * so both must run first; with an empty list no waves are computed and the colour passes are
 * skipped.
 */
#include "brushes/waterfall_fx.h"

#include <cmath>

#include "params/count_limits.h"
#include "platform/gfx/effect.h"
#include "platform/log/warn.h"
#include "resources/doc_res_manager.h"

namespace vellumo {

// The document supplies the effect and the speed value.
VL_WaterfallFX::VL_WaterfallFX() {
    speed.SetScaling(0.02f, 0.0f);
    amplitude.SetScaling(0.004f, 0.0f);
}

void VL_WaterfallFX::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    translucency.ReadValue(ar, "translucency");
    wave_count.ReadValue(ar, "wave count");
    noise_amplitude.ReadValue(ar, "noise amplitude");
    spare.ReadValue(ar, "spare");
    threshold.ReadValue(ar, "threshold");
    noise_map.ReadValue(ar, "noise map");
    base_colour.ReadValue(ar, "base colour");
    disabled.ReadValue(ar, "disabled");
    // The direction-based base record comes last, matching the order WriteRecord writes.
    ReadKnownRecord(ar, static_cast<VL_DirectionBased&>(*this));
}

void VL_WaterfallFX::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    translucency.WriteValue(ar, "translucency");
    wave_count.WriteValue(ar, "wave count");
    noise_amplitude.WriteValue(ar, "noise amplitude");
    spare.WriteValue(ar, "spare");
    threshold.WriteValue(ar, "threshold");
    noise_map.WriteValue(ar, "noise map");
    base_colour.WriteValue(ar, "base colour");
    disabled.WriteValue(ar, "disabled");
    VL_DirectionBased::WriteRecord(ar);
}

void VL_WaterfallFX::CreateDeviceObjects(const std::shared_ptr<gfx::Texture>& mask) {
    // One draw per wave per frame: a count past the ceiling would stall the player.
    waves_.assign(BoundedCount(wave_count.Value(), limits::kBrushDraws, "stream brush wave count"),
                  Wave{});
    // Cleared first, so a removed noise map leaves no texture from an earlier load; only the set's
    // current frame is taken, and none when the index is past the textures.
    noise_texture_.reset();
    if (VL_DocResManager* manager = CurrentDocResManager(); manager && !noise_map.IsEmpty()) {
        const VL_TextureSet& set = manager->GetTextureSet(noise_map);
        if (set.frame_index < set.textures.size())
            noise_texture_ = set.textures[set.frame_index];
    }
    VL_FX_Constructor::CreateDeviceObjects(mask);
    CreateGrid(2, 2);
}

void VL_WaterfallFX::FrameMove(float time) {
    VL_FX_Constructor::FrameMove(time);
    const float a = amplitude.Result();
    const float t = translucency.Result();
    const float phase = Phase();
    const auto [dx, dy] = Direction();
    // n is only used inside the loop, so an empty wave list never divides by zero.
    const float n = static_cast<float>(waves_.size());
    for (std::size_t i = 0; i < waves_.size(); ++i) {
        const float p = phase + static_cast<float>(i) / n;
        // f is the fractional part of the wave's phase. Worked for 4 waves at phase 0.3: wave 1
        // has p = 0.55, so f = 0.55, its opacity is t × (1 − |0.1|) = 0.9 t and its shift is 0.55
        // a against the direction.
        const float f = p - std::trunc(p);
        // The opacity is a triangle: 0 at f = 0 and at f = 1, peaking at t when f = 0.5.
        waves_[i] = {-a * dx * f, -a * f * dy, t * (1.0f - std::fabs(2.0f * f - 1.0f))};
    }
    const float s = scale.Result();
    // The noise scrolls against the direction by 0.1 per unit of phase, divided by the scale, so a
    // larger scale gives a smaller shift.
    noise_shift_ = {-(phase * dx * 0.1f) / s, -(phase * dy * 0.1f) / s};
}

void VL_WaterfallFX::Render(VL_ABRender& renderer) {
    gfx::Effect* effect = BrushEffect();
    if (effect == nullptr)
        return;
    // Mask and background are bound before the disabled check, so a disabled brush still sets them
    // but draws no pass.
    effect->SetTexture("Mask", MaskTexture());
    effect->SetTexture("Background", renderer.BackgroundTexture());
    if (disabled.Value() != 0)
        return;
    if (noise_amplitude.Value() != 0) {
        const float aspect = Aspect(renderer);
        const float s = scale.Result();
        // Aspect 1.5 at scale 2 gives a bump scale of (0.75, 0.5).
        const std::array<float, 2> bump_scale = {aspect / s, 1.0f / s};
        effect->SetTexture("NoiseMap", noise_texture_);
        effect->SetTechnique("Noise");
        effect->SetFloatArray("noise_shift", noise_shift_);
        effect->SetFloatArray("bump_scale", bump_scale);
        effect->SetFloat("noise_amplitude", noise_amplitude.Result());
        DrawGrid(renderer);
    }
    if (waves_.empty())
        return;
    effect->SetTechnique("ColorWaves");
    const std::array<float, 3> colour = {static_cast<float>(base_colour.Red()) / 255.0f,
                                         static_cast<float>(base_colour.Green()) / 255.0f,
                                         static_cast<float>(base_colour.Blue()) / 255.0f};
    effect->SetFloatArray("base_color", colour);
    effect->SetFloat("treshold", threshold.Result());
    // Each wave sets its own shift and opacity and redraws the grid, so n waves cost n draws after
    // the optional noise pass.
    for (const Wave& wave : waves_) {
        const std::array<float, 2> shift = {wave.shift_x, wave.shift_y};
        effect->SetFloatArray("shift", shift);
        effect->SetFloat("transluency", wave.transluency);
        DrawGrid(renderer);
    }
}

}  // namespace vellumo
