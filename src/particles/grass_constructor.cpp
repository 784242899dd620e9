/*
 * Reads and writes the grass record, with a raw sway amplitude ahead of the shared sprite fields,
 * and plants and sways each blade. InitParticle fixes the foot x in velocity.z. UpdateParticle
 * reads it back on every frame, so the blade turns about that point.
 */
#include "particles/grass_constructor.h"

#include <cmath>
#include <numbers>

#include "params/random.h"
#include "scene/image_metrics.h"

namespace vellumo {

VL_GrassConstructor::VL_GrassConstructor() {
    timeline.time_mode.Set(VL_TimeLineControl::kTimeFollowsOpacity);
}

void VL_GrassConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    // Written and read as a bare float in this position; the order must match WriteRecord.
    ar.Read(sway_amplitude, "sway amplitude");
    ReadKnownRecord(ar, static_cast<VL_BaseSpriteProp&>(*this));
}

void VL_GrassConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    ar.Write(sway_amplitude, "sway amplitude");
    VL_BaseSpriteProp::WriteRecord(ar);
}

void VL_GrassConstructor::InitParticle(Particle& particle) {
    const ItemRect rect = CurrentItemRect(*this);
    particle.position.x = RandomRange(rect.left, rect.right);
    // Uses the half height the particle already has, so the blade's bottom edge sits on the area's
    // bottom edge.
    particle.position.y = rect.bottom - particle.half_height;
    particle.velocity.z = particle.position.x;                           // the foot
    // The phase lies in [0, π/2].
    particle.velocity.y = RandomUnit() * std::numbers::pi_v<float> / 2;  // the sway phase
    particle.right_axis = {(Rand() & 1) != 0 ? -1.0f : 1.0f, 0, 0};
}

void VL_GrassConstructor::UpdateParticle(Particle& particle) {
    const float width = static_cast<float>(CurrentImageMetrics().image_width);
    // A zero-width picture would divide by zero, so the wave offset falls back to 0.
    const float across = width > 0 ? particle.position.x / width : 0;
    // For example, at clock 0 with phase 0, a blade a quarter of the way across gives sin(π/2) =
    // 1, and with an amplitude of 3 a lean of 93°.
    const float wave =
        std::sin(ItemClock() + particle.velocity.y + across * 2 * std::numbers::pi_v<float>);
    particle.down_axis = {SlantOfLean(wave * sway_amplitude + 90), 1, 0};
    // The bottom centre is position + down_axis · half_height, so subtracting the slant keeps its
    // x at the foot. A lean of 93° gives a slant of about 0.052.
    particle.position.x = particle.velocity.z - particle.down_axis.x * particle.half_height;
}

float VL_GrassConstructor::ShadeOpacity() const {
    return timeline.time_mode.Value() == 1 ? timeline.Opacity() : 1.0f;
}

}  // namespace vellumo
