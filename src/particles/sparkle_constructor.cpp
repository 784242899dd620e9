/*
 * Reads and writes the sparkle record, which is the plain sprite record under the sparkle class
 * header. Each sparkle gets a random drift, place and pulse at birth, and each frame it moves,
 * pulses, takes its colour and grows with the pulse.
 */
#include "particles/sparkle_constructor.h"

namespace vellumo {

void VL_SparkleConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    ReadKnownRecord(ar, static_cast<VL_BaseSpriteProp&>(*this));
}

void VL_SparkleConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    VL_BaseSpriteProp::WriteRecord(ar);
}

void VL_SparkleConstructor::InitParticle(Particle& particle) {
    // The expression u * 50 - 25 maps a draw of 0 to -25 and a draw of 1 to 25, in each of the two
    // directions.
    particle.velocity.x = RandomUnit() * 50 - 25;
    particle.velocity.y = RandomUnit() * 50 - 25;
    particle.velocity.z = 0;
    particle.auxiliary = {};
    particle.position = RandomPoint();
    particle.pulse = RandomUnit();
}

void VL_SparkleConstructor::UpdateParticle(Particle& particle) {
    const float dt = FrameStep();
    particle.position.x += dt * particle.velocity.x;
    particle.position.y += dt * particle.velocity.y;
    PulseParticle(*this, particle, PulseRebirth::Yes);
    ColorParticle(*this, particle);
    // A square of side k at pulse 0 growing to one of side 2k at pulse 1, whatever the
    // picture's aspect.
    const float k = static_cast<float>(sprite_size.Value()) * particle.scale * 0.5f;
    // With a sprite size of 40 and a scale of 1, k is 20. At pulse 0 both halves are 10, and at
    // pulse 1 both are 20.
    const float p = particle.pulse;
    particle.half_width = k / 2 * (1 + p);
    particle.half_height = k / 2 + p * particle.half_width / 2;
}

}  // namespace vellumo
