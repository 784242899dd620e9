/*
 * Reads and writes the god-ray record, with its ray angle ahead of the shared sprite fields, and
 * gives each shaft its birth and its motion on every frame. InitParticle places and slants a
 * shaft. UpdateParticle drifts the shaft, pulses it and colours it. Through PulseParticle with
 * rebirth it calls InitParticle again once the pulse falls below the item's minimum.
 */
#include "particles/god_ray_constructor.h"

#include "params/random.h"
#include "scene/image_metrics.h"

namespace vellumo {

// The ray angle comes before the shared sprite record, the same order WriteRecord uses; swapping
// either side misreads the archive.
void VL_GodRayConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    ray_angle.ReadValue(ar, "ray angle");
    ReadKnownRecord(ar, static_cast<VL_BaseSpriteProp&>(*this));
}

void VL_GodRayConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    ray_angle.WriteValue(ar, "ray angle");
    VL_BaseSpriteProp::WriteRecord(ar);
}

void VL_GodRayConstructor::InitParticle(Particle& particle) {
    const ItemRect rect = CurrentItemRect(*this);
    particle.position.x = RandomRange(rect.left, rect.right);
    // RandomUnit lies in [0, 1], so the drift is between −10 and +10 pixels per second.
    particle.velocity.x = RandomUnit() * 20 - 10;
    particle.auxiliary = {};
    particle.velocity.y = particle.velocity.z = 0;
    particle.position.y = (rect.top + rect.bottom) * 0.5f;
    particle.position.z = 0;
    particle.half_width = static_cast<float>(sprite_size.Value()) * 0.5f;
    particle.half_height = static_cast<float>(CurrentImageMetrics().image_height) * 0.5f;
    // Angles past 179 lean the other way round: 270 is upright again.
    const std::uint32_t angle = ray_angle.Value();
    // For example, 80 stays a lean of 80, and 250 becomes 70.
    const float lean = angle <= 179 ? static_cast<float>(angle) : static_cast<float>(angle) - 180;
    particle.down_axis = {SlantOfLean(lean), 1, 0};
    // A random start in [0, 1] keeps the shafts from pulsing in step.
    particle.pulse = RandomUnit();
}

void VL_GodRayConstructor::UpdateParticle(Particle& particle) {
    const float clock = ItemClock();
    Vec3& v = particle.velocity;
    if (clock - particle.last_turn_time > 0.25f) {
        particle.last_turn_time = clock;
        // Otherwise the shaft keeps its old drift until the next quarter-second check.
        if ((Rand() & 1) != 0) {
            v.x = RandomRange(-10, 10);
            v.y = v.z = 0;
        }
    }
    const float dt = FrameStep();
    particle.position.x += dt * v.x;
    particle.position.y += dt * v.y;
    // A rebirth here moves the shaft, and the colour below then uses the pulse that PulseParticle
    // leaves.
    PulseParticle(*this, particle, PulseRebirth::Yes);
    ColorParticle(*this, particle);
}

}  // namespace vellumo
