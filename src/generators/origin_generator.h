#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "generators/generator_particle.h"
#include "generators/particle_generator.h"
#include "params/media_direction.h"
#include "params/scaled_param.h"

namespace vellumo {

// A generator that emits short-lived particles from its origin. Its descendants write its
// fields inline, followed by the textured-generator record: the static-generator level,
// which also holds the origin, has no record of its own in that chain.
class VL_ParticleOriginGenerator : public VL_StaticGenerator {
public:
    static constexpr std::u16string_view kClassName = u"VL_ParticleOriginGenerator";
    static constexpr std::uint32_t kVersion = 1;

    VL_ParticleOriginGenerator() = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    UINTSclaleTo<float> life{0.04f, 0.0f, 0};  // percent; 100 lives 4 seconds
    MediaParamT<std::uint32_t> rate{0};        // particles per second at full opacity
    MediaParamT<std::uint32_t> size{0};        // sprite size, pixels
    MediaSector direction{0, 0};               // only the angle is stored; the spread stays 0
    MediaSpeedParam speed{0.02f, 0.0f, 0};     // percent speed of the clock; 50 is real time

    // Advances the speed clock to `time` and steps the particles by the clock's step.
    void StepGenerator(float time, VL_ParticlesObj& object) override;
    // One step of dt seconds without the clock: every live particle ages and runs its
    // modifiers (dying below 0 s of life), then the seconds owed to emission grow by dt
    // and pay for new particles at the rate, scaled by the item's opacity.
    void StepParticles(float dt);
    // A particle leaving the origin in the stored direction at 100 px/s.
    virtual GeneratorParticle EmitParticle();

    const std::vector<GeneratorParticle>& LiveParticles() const { return live_; }
    // Seconds owed to emission.
    float OwedTime() const { return owed_time_; }

protected:
    // The origin-generator fields and the origin, as they stand inside a descendant's record.
    void ReadOriginFields(VL_IOF_Virtual& ar);
    void WriteOriginFields(VL_IOF_Virtual& ar) const;

private:
    void Emit(float dt);

    std::vector<GeneratorParticle> live_;  // in emission order; capacity is kept
    float owed_time_ = 0;
};

}  // namespace vellumo
