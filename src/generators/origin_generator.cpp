/*
 * Steps an origin generator's particles and emits new ones against a debt of owed time.
 * StepGenerator advances the speed clock and passes its last step to StepParticles, which ages and
 * filters the live list in place and then calls Emit. Emit adds the step to owed_time_ and turns
 * each whole interval into a particle made by EmitParticle. The fields are read and written inline
 * before the textured-generator record, skipping the static level's own record.
 */
#include "generators/origin_generator.h"

#include <algorithm>
#include <cmath>

#include "params/count_limits.h"
#include "platform/log/warn.h"

namespace vellumo {

void VL_ParticleOriginGenerator::StepGenerator(float time, VL_ParticlesObj& /*object*/) {
    speed.Advance(time);
    StepParticles(speed.LastStep());
}

void VL_ParticleOriginGenerator::StepParticles(float dt) {
    // A NaN, infinite or negative step counts as no time, so lives never grow and owed time never
    // shrinks here.
    if (!std::isfinite(dt) || dt < 0)
        dt = 0;
    std::size_t kept = 0;
    // Compacts in place: survivors are copied forward to index kept, so emission order holds
    // without a second list.
    for (GeneratorParticle& particle : live_) {
        particle.life -= dt;
        particle.ApplyModifiers(dt);
        // A particle at exactly 0 s of life survives this step and dies on the next positive one.
        if (particle.life >= 0)
            live_[kept++] = particle;
    }
    live_.resize(kept);
    Emit(dt);
}

void VL_ParticleOriginGenerator::Emit(float dt) {
    const float per_second = timeline.Opacity() * static_cast<float>(rate.Value());
    // Hidden (opacity 0) or without a rate nothing is emitted.
    const float interval = per_second > 0 ? 1.0f / per_second : INFINITY;
    // The seconds owed never exceed one interval and one longest step: a generator hidden
    // for an hour starts again as if it had been hidden for a moment, instead of emitting
    // every particle of that hour at once.
    const float most_owed = (std::isfinite(interval) ? interval : 0.0f) + MediaSpeedParam::kMaxStep;
    owed_time_ = std::min(owed_time_ + dt, most_owed);
    // Strict comparison, for example: with a 0.25 s interval and 0.6 s owed, two particles are
    // emitted and 0.1 s carries over. An infinite interval never enters the loop.
    while (interval < owed_time_) {
        if (live_.size() >= limits::kGeneratorParticles) {
            BoundedCount(live_.size() + 1, limits::kGeneratorParticles, "generator particle count");
            // Cutting the debt to one interval keeps it from building up while the list is full.
            owed_time_ = std::min(owed_time_, interval);
            return;
        }
        owed_time_ -= interval;
        live_.push_back(EmitParticle());
    }
}

GeneratorParticle VL_ParticleOriginGenerator::EmitParticle() {
    GeneratorParticle particle;
    particle.life = life.Result();
    particle.velocity = direction.RandomDirection() * 100.0f;
    particle.position = origin.Value();
    return particle;
}

void VL_ParticleOriginGenerator::ReadOriginFields(VL_IOF_Virtual& ar) {
    life.ReadValue(ar, "life");
    rate.ReadValue(ar, "rate");
    size.ReadValue(ar, "size");
    // Goes through the MediaParamT<std::uint32_t> base so only that one value is read, matching
    // WriteOriginFields.
    direction.MediaParamT<std::uint32_t>::ReadValue(ar, "direction");
    speed.ReadValue(ar, "speed");
    origin.ReadValue(ar, "origin");
}

void VL_ParticleOriginGenerator::WriteOriginFields(VL_IOF_Virtual& ar) const {
    life.WriteValue(ar, "life");
    rate.WriteValue(ar, "rate");
    size.WriteValue(ar, "size");
    direction.MediaParamT<std::uint32_t>::WriteValue(ar, "direction");
    speed.WriteValue(ar, "speed");
    origin.WriteValue(ar, "origin");
}

void VL_ParticleOriginGenerator::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    ReadOriginFields(ar);
    // The version is ignored; the textured-generator record follows directly.
    ReadKnownRecord(ar, static_cast<VL_TexParticleGenerator&>(*this));
}

void VL_ParticleOriginGenerator::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    WriteOriginFields(ar);
    VL_TexParticleGenerator::WriteRecord(ar);
}

}  // namespace vellumo
