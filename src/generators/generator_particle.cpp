/*
 * Steps a generator particle by running its inline list of modifiers. AddModifier appends to the
 * list up to kMaxModifiers, and ApplyModifiers runs the list in order. ApplyModifier changes
 * position and velocity, size, alpha or orientation, depending on the modifier's kind.
 */
#include "generators/generator_particle.h"

#include <cmath>

#include "params/media_direction.h"

namespace vellumo {

namespace {

Vec3 RotateAboutZ(Vec3 v, float cos_a, float sin_a) {
    // Turns v about the z axis by the angle whose cosine and sine are given, and keeps z. For
    // example, (1, 0, 0) with c = 0 and s = 1 gives (0, 1, 0).
    return {v.x * cos_a - v.y * sin_a, v.x * sin_a + v.y * cos_a, v.z};
}

}  // namespace

void GeneratorParticle::AddModifier(ParticleModifier modifier) {
    // A modifier beyond the fifth is dropped without notice.
    if (modifier_count < kMaxModifiers)
        modifiers[modifier_count++] = modifier;
}

void GeneratorParticle::ApplyModifiers(float dt) {
    for (std::uint8_t i = 0; i < modifier_count; ++i)
        ApplyModifier(*this, modifiers[i], dt);
}

void ApplyModifier(GeneratorParticle& particle, const ParticleModifier& modifier, float dt) {
    using Kind = ParticleModifier::Kind;
    switch (modifier.kind) {
        case Kind::Motion:
            particle.position =
                particle.position + particle.velocity * dt + particle.acceleration * (dt * dt / 2);
            particle.velocity = particle.velocity + particle.acceleration * dt;
            break;
        case Kind::Growth:
            particle.size_factor += modifier.rate * dt;
            break;
        case Kind::EarlyFade:
            if (particle.life > modifier.threshold)
                particle.alpha_factor += modifier.rate * dt;
            break;
        case Kind::LateFade:
            if (particle.life < modifier.threshold)
                particle.alpha_factor -= modifier.rate * dt;
            break;
        case Kind::Spin: {
            // Degrees per second times dt, turned into radians: a rate of 90 with dt = 1 gives
            // π/2.
            const float angle = dt * modifier.rate * kPi / 180.0f;
            const float c = std::cos(angle), s = std::sin(angle);
            particle.right = RotateAboutZ(particle.right, c, s);
            particle.down = RotateAboutZ(particle.down, c, s);
            break;
        }
    }
}

}  // namespace vellumo
