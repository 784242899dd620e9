/*
 * Moves fish, birds and ghosts as sprites wandering in the item area. A fish starts at a random
 * point with a random velocity, turns back at the area's sides with its half width's sign
 * following its horizontal direction, and once a second may take a new random heading. A bird runs
 * the fish update and then keeps each speed at least 70% of its limit, flying down the screen. A
 * ghost runs the fish update with its opacity taken from the timeline, and starts afresh while the
 * timeline hides it.
 */
#include "particles/fish_constructor.h"

#include <cmath>

#include "params/random.h"

namespace vellumo {

// Both speeds are read before the base sprite record, in the order WriteRecord writes them.
void VL_FishConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    ar.Read(horizontal_speed, "horizontal speed");
    ar.Read(vertical_speed, "vertical speed");
    ReadKnownRecord(ar, static_cast<VL_BaseSpriteProp&>(*this));
}

void VL_FishConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    ar.Write(horizontal_speed, "horizontal speed");
    ar.Write(vertical_speed, "vertical speed");
    VL_BaseSpriteProp::WriteRecord(ar);
}

namespace {

// WithSignOf(3, -0.5) is -3; a sign_of of 0 gives a positive result.
float WithSignOf(float magnitude, float sign_of) {
    return sign_of < 0 ? -std::fabs(magnitude) : std::fabs(magnitude);
}

}  // namespace

void VL_FishConstructor::InitParticle(Particle& particle) {
    const float sx = horizontal_speed, sy = vertical_speed;
    particle.velocity.x = RandomRange(-sx, sx);
    particle.velocity.y = RandomRange(-sy, sy);
    particle.auxiliary = {};
    particle.velocity.z = 0;
    particle.position = RandomPoint();
    SizeParticle(sprite_size.Value(), particle);
    ColorParticle(*this, particle);
    // The sign of half_width follows the horizontal direction, as UpdateParticle also keeps it.
    if (particle.velocity.x < 0)
        particle.half_width = -particle.half_width;
}

void VL_FishConstructor::UpdateParticle(Particle& particle) {
    const float dt = FrameStep();
    Vec3& v = particle.velocity;
    particle.position.x += v.x * dt;
    particle.position.y += v.y * dt;

    const ItemRect rect = CurrentItemRect(*this);
    // Horizontal turns wait until the sprite is wholly outside, so it swims off the side before
    // coming back.
    if (FullyLeft(rect, particle)) {
        v.x = std::fabs(v.x);
        particle.half_width = std::fabs(particle.half_width);
    } else if (FullyRight(rect, particle)) {
        v.x = -std::fabs(v.x);
        particle.half_width = -std::fabs(particle.half_width);
    }
    // Vertical turns happen as soon as the sprite is past the top or bottom edge.
    if (PastTopEdge(rect, particle))
        v.y = std::fabs(v.y);
    else if (PastBottomEdge(rect, particle))
        v.y = -std::fabs(v.y);

    const float t = FrameTime();
    // At most one turn per second of frame time, taken on a coin flip; the new horizontal speed
    // keeps the current direction.
    if (t - particle.last_turn_time > 1.0f) {
        particle.last_turn_time = t;
        if ((Rand() & 1) != 0) {
            v.x = WithSignOf(RandomRange(-horizontal_speed, horizontal_speed), v.x);
            v.y = RandomRange(-vertical_speed, vertical_speed);
            v.z = 0;
        }
    }
}

void VL_BirdConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    ReadKnownRecord(ar, static_cast<VL_FishConstructor&>(*this));
}

void VL_BirdConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    VL_FishConstructor::WriteRecord(ar);
}

void VL_BirdConstructor::UpdateParticle(Particle& particle) {
    VL_FishConstructor::UpdateParticle(particle);
    const float sx = horizontal_speed, sy = vertical_speed;
    Vec3& v = particle.velocity;
    // From the signed speed: a bird slow in either direction ends up flying down the screen.
    if (std::fabs(v.y) < 0.7f * sy)
        v.y = 0.7f * sy + v.y * 0.3f / 0.7f;
    if (std::fabs(v.x) < 0.7f * sx)
        v.x = WithSignOf(RandomRange(0.7f * sx, sx), v.x);
}

VL_GhostConstructor::VL_GhostConstructor() {
    // Ghost defaults: slower and half transparent, at full scale, with time mode 1 on its
    // timeline.
    horizontal_speed = 50;
    vertical_speed = 50;
    pulse_rate = 0.66f;
    transparency.Set(50);
    scale_min = 1.0f;
    scale_max = 1.0f;
    timeline.time_mode.Set(1);
}

void VL_GhostConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    ReadKnownRecord(ar, static_cast<VL_FishConstructor&>(*this));
    if (version < 2) {
        // Before the timeline was stored with every item, a ghost always came and went at
        // random, fading in and out over one and a half seconds.
        timeline.mode.Set(VL_TimeLineControl::kRandomCycle);
        timeline.visible_min.Set(0);
        timeline.visible_max.Set(0);
        timeline.invisible_min.Set(0);
        timeline.invisible_max.Set(0);
        timeline.fade_out.Set(150);
        timeline.fade_in.Set(150);
    }
}

void VL_GhostConstructor::InitParticle(Particle& particle) {
    VL_FishConstructor::InitParticle(particle);
    // Gives each new ghost a random starting pulse from the generator.
    particle.pulse = static_cast<float>(Rand()) / static_cast<float>(RandomGenerator::kMax);
}

void VL_GhostConstructor::UpdateParticle(Particle& particle) {
    VL_FishConstructor::UpdateParticle(particle);
    // Every update while hidden draws a new place and velocity, so the ghost reappears somewhere
    // else.
    if (timeline.Phase() == kPhaseInvisible)
        InitParticle(particle);
    // The pulse follows the timeline's opacity, and the colour is recomputed from it.
    particle.pulse = timeline.Opacity();
    ColorParticle(*this, particle);
}

void VL_GhostConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    VL_FishConstructor::WriteRecord(ar);
}

}  // namespace vellumo
