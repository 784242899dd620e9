#pragma once

#include <cstdint>
#include <string_view>

#include "generators/origin_generator.h"
#include "params/scaled_param.h"

namespace vellumo {

// Puffs that leave the origin in the stored direction, drift under a sideways wind, grow,
// turn slowly, fade in quickly and fade out over their life.
class VL_Smoke : public VL_ParticleOriginGenerator {
public:
    static constexpr std::u16string_view kClassName = u"VL_Smoke";
    static constexpr std::uint32_t kVersion = 1;

    VL_Smoke() = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // Horizontal acceleration, pixels per second squared: 50 % is no wind.
    UINTSclaleTo<float> wind{2.0f, -100.0f, 0};

    // One mesh, then five seconds of smoke, so the first frame does not start empty.
    void InitRenderObject(VL_ParticlesObj& object) override;
    // The particles' step, then one quad per live puff.
    void StepGenerator(float time, VL_ParticlesObj& object) override;
    // The puffs with picture 0, through the effect or alpha-blended without one.
    void DrawGenerator(VL_ABRender& renderer, VL_ParticlesObj& object) override;
    // The base emission with the wind, growth from half to one and a half times the size,
    // a quick fade-in, a fade-out over the life and a slow random turn.
    GeneratorParticle EmitParticle() override;

    static constexpr int kWarmUpSteps = 100;
    static constexpr float kWarmUpStep = 0.05f;
};

}  // namespace vellumo
