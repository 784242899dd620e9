/*
 * Drives an explosion drawn as one effect sprite. Each update sizes and tints the sprite from the
 * timeline's phase and opacity; each PrepareEffect hands the shader two noise offsets blended
 * across the current whole second of the item clock, plus drift, colours and fade amounts. At each
 * new second the later offset becomes the earlier one and a fresh one is drawn, either from a
 * privately seeded generator or from the running one. Reading a version-1 record turns its own
 * visibility timings into timeline settings.
 */
#include "particles/explosion_constructor.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "params/timeline.h"
#include "particles/particle.h"
#include "platform/gfx/effect.h"

namespace vellumo {

namespace {

// Milliseconds to the timeline's hundredths of a second.
std::uint32_t ToHundredths(std::uint64_t milliseconds) {
    // Truncates: 1234 ms becomes 123 hundredths.
    return static_cast<std::uint32_t>(milliseconds / 10);
}

// The three colour channels of a document colour (red in the low byte), 0..1.
std::array<float, 3> ColourChannels(std::uint32_t rgb) {
    // 0x0080FF gives red 1, green 128/255 (about 0.502), blue 0.
    return {static_cast<float>(rgb & 0xFF) / 255.0f, static_cast<float>(rgb >> 8 & 0xFF) / 255.0f,
            static_cast<float>(rgb >> 16 & 0xFF) / 255.0f};
}

// A pair of draws of a generator as a point of the unit square, x first.
Vec2 OffsetFrom(RandomGenerator& generator) {
    // x is drawn before y; swapping them would change every seeded sequence.
    const float x = static_cast<float>(generator.Next()) / RandomGenerator::kMax;
    const float y = static_cast<float>(generator.Next()) / RandomGenerator::kMax;
    return {x, y};
}

}  // namespace

VL_ExplosionConstructor::VL_ExplosionConstructor() {
    sprite_size.Set(250);
    speed.Set(100);
}

// [SECTION] Run time

void VL_ExplosionConstructor::LoadEffect() {
    // The base effect is loaded first, then the two pictures; the first offset goes into offset_b_
    // for the first second.
    VL_StatBaseFXCtrl::LoadEffect();
    gradient_texture_ = LinkTexture(sprite_image);
    noise_texture_ = LinkTexture(overlay_image);
    DrawOffset();
}

void VL_ExplosionConstructor::DrawOffset() {
    if (free_random.Value() != 0) {
        offset_b_ = OffsetFrom(Random());
        return;
    }
    // Every explosion with this seed walks the same sequence: its n-th offset is the n-th
    // pair after seeding. The sequence continues where it stopped unless it starts over.
    if (draws_ <= 1 || seeded_with_ != seed.Value()) {
        seeded_with_ = seed.Value();
        seeded_.Seed(seeded_with_);
        for (std::int32_t i = 1; i < draws_; ++i)
            OffsetFrom(seeded_);
    }
    offset_b_ = OffsetFrom(seeded_);
    ++draws_;
}

void VL_ExplosionConstructor::ResetNoise() {
    // With draws_ back at 1, the next DrawOffset reseeds and starts from the first pair; the drift
    // clock restarts too.
    offset_a_ = {};
    offset_b_ = {};
    draws_ = 1;
    drift_speed.ResetClock();
}

void VL_ExplosionConstructor::ResetAnimation() {
    ResetNoise();
}

void VL_ExplosionConstructor::UpdateParticle(Particle& particle) {
    // The drift distance grows with the item clock at every update, whatever the phase.
    drift_speed.Advance(ItemClock());
    const int phase = timeline.Phase();
    // While hidden the noise state resets on every update, so the next appearance starts the
    // sequence from its first pair.
    if (phase == kPhaseInvisible)
        ResetNoise();
    particle.position = position.Value();
    float a = 1.0f;
    if (phase == kPhaseFadingIn) {
        const float opacity = timeline.Opacity();
        // The pulse reaches 1 already at opacity 0.2: opacity 0.1 gives 0.5.
        particle.pulse = std::min(5 * opacity, 1.0f);
        ColorParticle(*this, particle);
        // Size factor runs from a quarter to full: opacity 0.5 gives 0.625.
        a = 0.25f + 0.75f * opacity;
    }
    // Default size 250 gives half 125, scaled by the size factor; a hidden sprite gets zero size.
    const auto half = static_cast<float>(sprite_size.Value() / 2);
    particle.half_width = particle.half_height = phase == kPhaseInvisible ? 0.0f : half * a;
}

void VL_ExplosionConstructor::PrepareEffect(gfx::Effect& effect, VL_ABRender& /*renderer*/) {
    const float clock = ItemClock();
    const float whole = std::floor(clock);
    const float f = clock - whole;
    // A clock that went back (the item restarted) also begins a new second.
    if (whole != last_whole_second_) {
        // The shader blends offset_a_ and offset_b_ with the weights in "time", so the noise moves
        // smoothly across each second.
        offset_a_ = offset_b_;
        DrawOffset();
        last_whole_second_ = whole;
    }
    drift_direction.UpdateAxes();
    const float distance = drift_speed.Clock();
    // The drift follows the direction's x axis with its x component negated and its y component
    // kept.
    const Vec2 drift = {-drift_direction.XAxis().x * distance,
                        drift_direction.XAxis().y * distance};
    const int phase = timeline.Phase();
    const float opacity = timeline.Opacity();
    // fade_out rises from 0 to 1 while fading out; fade_in is twice the missing opacity, so
    // opacity 0.75 gives 0.5.
    const float fade_out = phase == kPhaseFadingOut ? 1 - opacity : 0.0f;
    const float fade_in = phase == kPhaseFadingIn ? (1 - opacity) * 2 : 0.0f;

    const std::array<float, 4> shift = {offset_a_.x + drift.x, offset_a_.y + drift.y,
                                        offset_b_.x + drift.x, offset_b_.y + drift.y};
    const std::array<float, 3> noise = {noise_threshold.Result(), noise_scale.Result(),
                                        noise_contrast.Result()};
    // Weights sum to 1: at clock 3.25 they are 0.25 and 0.75.
    const std::array<float, 2> time = {f, 1 - f};
    const std::array<float, 2> third = {fade_out, 1 - fade_out};
    effect.SetTechnique("Main");
    effect.SetTexture("GradientTex", gradient_texture_);
    effect.SetTexture("NoiseTex", noise_texture_);
    effect.SetFloatArray("color1", ColourChannels(tint.Value()));
    effect.SetFloatArray("color2", ColourChannels(second_colour.Value()));
    effect.SetFloatArray("noise_shift", shift);
    effect.SetFloatArray("noise_params", noise);
    effect.SetFloatArray("time", time);
    effect.SetFloatArray("phase_3rd", third);
    effect.SetFloat("phase_1st", fade_in);
}

// [SECTION] Record

void VL_ExplosionConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    // Fields come in the order WriteRecord writes them; a version-1 record has five extra legacy
    // values between drift speed and seed.
    noise_threshold.ReadValue(ar, "noise threshold");
    noise_scale.ReadValue(ar, "noise scale");
    noise_contrast.ReadValue(ar, "noise contrast");
    drift_direction.ReadValue(ar, "drift direction");
    drift_speed.ReadValue(ar, "drift speed");
    // Version 1 kept its own visibility timing, in milliseconds; it becomes the timeline's.
    std::uint32_t fade_in_ms = 0, visible_ms = 0, fade_out_ms = 0;
    std::uint32_t invisible_ms_a = 0, invisible_ms_b = 0;
    if (version < 2) {
        ar.Read(fade_in_ms, "legacy fade-in time");
        ar.Read(visible_ms, "legacy visible time");
        ar.Read(fade_out_ms, "legacy fade-out time");
        ar.Read(invisible_ms_a, "legacy invisible time");
        ar.Read(invisible_ms_b, "legacy further invisible time");
    }
    seed.ReadValue(ar, "seed");
    free_random.ReadValue(ar, "free random");
    second_colour.ReadValue(ar, "second colour");
    ReadKnownRecord(ar, static_cast<VL_StatBaseFXCtrl&>(*this));

    // Applied after the base record is read, so for version 1 these are the last values written to
    // the timeline.
    if (version < 2) {
        // The sum is taken in 64 bits so that two large timings cannot wrap to a short pause.
        const auto invisible = ToHundredths(std::uint64_t{invisible_ms_a} + invisible_ms_b);
        // Minimum equals maximum, so each legacy duration stays fixed instead of random.
        timeline.invisible_min.Set(invisible);
        timeline.invisible_max.Set(invisible);
        timeline.visible_min.Set(ToHundredths(visible_ms));
        timeline.visible_max.Set(ToHundredths(visible_ms));
        timeline.fade_in.Set(ToHundredths(fade_in_ms));
        timeline.fade_out.Set(ToHundredths(fade_out_ms));
        timeline.mode.Set(VL_TimeLineControl::kRandomCycle);
    }
}

void VL_ExplosionConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    // Always written as the current version, so the legacy timing fields are never written.
    WriteRecordHeader(ar, kClassName, kVersion);
    noise_threshold.WriteValue(ar, "noise threshold");
    noise_scale.WriteValue(ar, "noise scale");
    noise_contrast.WriteValue(ar, "noise contrast");
    drift_direction.WriteValue(ar, "drift direction");
    drift_speed.WriteValue(ar, "drift speed");
    seed.WriteValue(ar, "seed");
    free_random.WriteValue(ar, "free random");
    second_colour.WriteValue(ar, "second colour");
    VL_StatBaseFXCtrl::WriteRecord(ar);
}

}  // namespace vellumo
