/*
 * Fog patches drift at a constant velocity drawn at birth and turn back on any side once their
 * centre has crossed it. Meanwhile their pulse runs between pulse_min and pulse_max, reversing at
 * each bound. Each frame their axes also turn by a fixed small spin, whose cosine and sine are
 * computed once at birth so a step only multiplies.
 */
#include "particles/fog_constructor.h"

#include <cmath>

#include "params/random.h"

namespace vellumo {

VL_FogConstructor::VL_FogConstructor() {
    pulse_min = 0.2f;
    pulse_max = 1.0f;
    transparency.Set(50);
    timeline.time_mode.Set(1);
}

void VL_FogConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    ar.Read(horizontal_speed, "horizontal speed");
    ar.Read(vertical_speed, "vertical speed");
    ReadKnownRecord(ar, static_cast<VL_BaseSpriteProp&>(*this));
}

void VL_FogConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    ar.Write(horizontal_speed, "horizontal speed");
    ar.Write(vertical_speed, "vertical speed");
    VL_BaseSpriteProp::WriteRecord(ar);
}

namespace {

// The spin is kept in the family scratch as the cosine and sine of its angle.
constexpr std::size_t kSpinCos = 0, kSpinSin = 1;

}  // namespace

void VL_FogConstructor::InitParticle(Particle& particle) {
    particle.position = RandomPoint();
    particle.velocity.x = RandomRange(-horizontal_speed, horizontal_speed);
    particle.velocity.y = RandomRange(-vertical_speed, vertical_speed);
    particle.pulse = RandomUnit();
    // The spin lies between -0.004 and 0.004 radians.
    const float spin = RandomUnit() * 0.008f - 0.004f;
    particle.scratch[kSpinCos] = std::cos(spin);
    particle.scratch[kSpinSin] = std::sin(spin);
}

void VL_FogConstructor::UpdateParticle(Particle& particle) {
    const float dt = FrameStep();
    Vec3& v = particle.velocity;
    particle.position.x += dt * v.x;
    particle.position.y += dt * v.y;

    particle.pulse += dt * particle.pulse_step;
    // Example: pulse_min 0.2, pulse 0.25, pulse_step -0.1 and a 1-second frame give 0.15. The
    // pulse is clamped to 0.2 and the step becomes +0.1.
    if (particle.pulse < pulse_min || particle.pulse > pulse_max) {
        particle.pulse = particle.pulse < pulse_min ? pulse_min : pulse_max;
        particle.pulse_step = -particle.pulse_step;
    }

    const ItemRect rect = CurrentItemRect(*this);
    // The absolute values keep a patch that has already turned back from flipping again on the
    // next frame while it is still outside.
    if (particle.position.y > rect.bottom)
        v.y = -std::fabs(v.y);
    if (particle.position.y < rect.top)
        v.y = std::fabs(v.y);
    if (particle.position.x < rect.left)
        v.x = std::fabs(v.x);
    if (particle.position.x > rect.right)
        v.x = -std::fabs(v.x);

    // Once a frame, however long the frame was.
    const float c = particle.scratch[kSpinCos], s = particle.scratch[kSpinSin];
    const auto turn = [c, s](Vec3 a) { return Vec3{a.x * c - a.y * s, a.x * s + a.y * c, a.z}; };
    particle.right_axis = turn(particle.right_axis);
    particle.down_axis = turn(particle.down_axis);
    ColorParticle(*this, particle);
}

}  // namespace vellumo
