#pragma once

#include <array>
#include <cstdint>

#include "platform/math/vector.h"

namespace vellumo {

// A step function a generator particle carries, with its parameters.
struct ParticleModifier {
    enum class Kind : std::uint8_t {
        Motion,     // position += v·dt + a·dt²/2, then v += a·dt
        Growth,     // size factor += rate·dt
        EarlyFade,  // while life > threshold: alpha factor += rate·dt
        LateFade,   // while life < threshold: alpha factor −= rate·dt
        Spin,       // right and down vectors turn about z by rate·dt degrees
    };

    Kind kind = Kind::Motion;
    float rate = 0;
    float threshold = 0;
};

// One particle of an origin generator. Its modifiers run in list order on every step; the
// list is held inline, so particles are plain values a generator keeps in a reused vector.
struct GeneratorParticle {
    static constexpr std::size_t kMaxModifiers = 5;

    float life = -1;  // seconds left; the particle dies once it falls below 0
    Vec3 position;
    Vec3 velocity{0, -200, 0};
    Vec3 acceleration;
    Vec3 right{1, 0, 0};
    Vec3 down{0, 1, 0};
    float size_factor = 100;
    float alpha_factor = 1.0f;
    std::array<ParticleModifier, kMaxModifiers> modifiers{};
    std::uint8_t modifier_count = 0;

    // Appends a modifier; a full list keeps the ones it has.
    void AddModifier(ParticleModifier modifier);
    // Runs every modifier with the step dt, in list order.
    void ApplyModifiers(float dt);
};

void ApplyModifier(GeneratorParticle& particle, const ParticleModifier& modifier, float dt);

}  // namespace vellumo
