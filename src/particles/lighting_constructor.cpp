/*
 * Reads and writes the lightning record, which holds only the shared sprite fields, and runs each
 * flash as a small state machine kept in the particle. Pulse is the light, last_turn_time is the
 * time of the last change, and value1 is the pause. UpdateParticle fades and flickers a lit flash.
 * When the light runs out it draws a pause with FlashPause. Once the pause has passed it calls
 * InitParticle and relights the flash.
 */
#include "particles/lighting_constructor.h"

#include <numbers>

#include "params/random.h"

namespace vellumo {

VL_LightingConstructor::VL_LightingConstructor() {
    // New items start with blend mode 1, random-cycle timing and an invisible maximum of 500
    // hundredths, so a pause lasts at most 5 s.
    blend_mode.Set(1);
    timeline.mode.Set(VL_TimeLineControl::kRandomCycle);
    timeline.invisible_max.Set(500);
}

void VL_LightingConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    ReadKnownRecord(ar, static_cast<VL_BaseSpriteProp&>(*this));
}

void VL_LightingConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    VL_BaseSpriteProp::WriteRecord(ar);
}

namespace {

// A flash is born at full light and loses it in a sixth of a second.
constexpr float kFadePerSecond = 6;
constexpr float kFlickerEvery = 0.15f;

}  // namespace

void VL_LightingConstructor::InitParticle(Particle& particle) {
    // Sizing comes first because the ranges below keep the whole sprite inside the area by its
    // half extents.
    SizeParticle(sprite_size.Value(), particle);
    const ItemRect rect = CurrentItemRect(*this);
    particle.position.x =
        RandomRange(rect.left + particle.half_width, rect.right - particle.half_width);
    particle.position.y =
        RandomRange(rect.top + particle.half_height, rect.bottom - particle.half_height);
    particle.position.z = 0;
    constexpr float kPi = std::numbers::pi_v<float>;
    // The tilt lies in [−π/8, π/8].
    const float tilt = RandomUnit() * kPi / 4 - kPi / 8;
    const float mirror = (Rand() & 1) != 0 ? -1.0f : 1.0f;
    // Only the right axis is mirrored, so the flash flips left to right but stays upright.
    particle.right_axis = TurnAboutZ({mirror, 0, 0}, tilt);
    particle.down_axis = TurnAboutZ({0, 1, 0}, tilt);
    // A pulse of 0 marks the flash as dark, with an alpha of 0, until UpdateParticle lights it.
    particle.pulse = 0;
}

float VL_LightingConstructor::FlashPause(int r) const {
    const std::int64_t lo = timeline.invisible_min.Value();
    const std::int64_t hi = timeline.invisible_max.Value();
    // For example, with min 0, max 500 and r 1234: 1234 % 501 = 232, a pause of 2.32 s.
    const std::int64_t hundredths = hi < lo ? lo : r % (hi - lo + 1) + lo;
    return static_cast<float>(hundredths) * 0.01f;
}

void VL_LightingConstructor::UpdateParticle(Particle& particle) {
    const float clock = ItemClock(), time = FrameTime();
    float& light = particle.pulse;
    float& last_change = particle.last_turn_time;
    float& pause = particle.value1;
    if (light != 0) {
        // The fade is 6 per second: at 60 frames per second each frame takes off about 0.1.
        light -= FrameStep() * kFadePerSecond;
        if (clock - last_change > kFlickerEvery) {
            last_change = clock;
            if ((Rand() & 1) != 0)
                light = 1;
        }
    } else if (pause < time - last_change) {
        // InitParticle leaves the pulse at 0, so the light is set to 1 only after it.
        InitParticle(particle);
        light = 1;
        last_change = clock;
    }
    // The first frame below zero clamps the light and starts the pause, timed against frame time.
    if (light < 0) {
        light = 0;
        last_change = time;
        pause = FlashPause(Rand());
    }
    ColorParticle(*this, particle);
}

}  // namespace vellumo
