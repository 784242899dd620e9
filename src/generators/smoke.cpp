/*
 * Turns the origin generator's particles into smoke. EmitParticle gives each puff its wind,
 * growth, fades, spin and turn; StepGenerator rebuilds mesh 0 with one quad per live puff after
 * the particles move; DrawGenerator draws that mesh only while picture 0 exists. InitRenderObject
 * warms the simulation up before the first frame.
 */
#include "generators/smoke.h"

#include <cmath>

#include "generators/generator_quad.h"
#include "generators/particles_obj.h"
#include "params/media_direction.h"
#include "params/random.h"

namespace vellumo {

void VL_Smoke::InitRenderObject(VL_ParticlesObj& object) {
    VL_ParticleOriginGenerator::InitRenderObject(object);
    object.SetMeshCount(1);
    // StepParticles only moves the puffs; the mesh is first filled by the next StepGenerator.
    for (int i = 0; i < kWarmUpSteps; ++i)
        StepParticles(kWarmUpStep);
}

GeneratorParticle VL_Smoke::EmitParticle() {
    GeneratorParticle puff = VL_ParticleOriginGenerator::EmitParticle();
    const float life_time = puff.life;
    using Kind = ParticleModifier::Kind;
    puff.acceleration.x = wind.Result();
    puff.AddModifier({Kind::Motion});
    // A puff without a life dies in its first step; its growth must not be infinite meanwhile.
    puff.AddModifier({Kind::Growth, life_time > 0 ? 1.0f / life_time : 0.0f});
    puff.size_factor = 0.5f;
    // Alpha starts at 0; the fade-in's two values are 5 times the timeline's opacity and 0.8 of
    // the life, 3.2 for a 4 s puff.
    puff.AddModifier({Kind::EarlyFade, 5.0f * timeline.Opacity(), 0.8f * life_time});
    puff.alpha_factor = 0;
    puff.AddModifier({Kind::LateFade, 1.0f, life_time});
    // A Rand() of 0 gives a spin of -50, and 32767 gives 50.
    puff.AddModifier({Kind::Spin, static_cast<float>(Rand()) / 32767.0f * 100.0f - 50.0f});
    const float turn = static_cast<float>(Rand()) / 32767.0f * 360.0f * kPi / 180.0f;
    const float c = std::cos(turn), s = std::sin(turn);
    // right and down are the x and y axes turned by the random angle: at angle 0 they are (1,0,0)
    // and (0,1,0).
    puff.right = {c, s, 0};
    puff.down = {-s, c, 0};
    return puff;
}

void VL_Smoke::StepGenerator(float time, VL_ParticlesObj& object) {
    VL_ParticleOriginGenerator::StepGenerator(time, object);
    // Once the last puff is gone the mesh draws nothing, rather than the last puffs drawn.
    const auto& puffs = LiveParticles();
    const auto n = static_cast<std::uint32_t>(puffs.size());
    object.ReserveSprites(0, n);
    if (n == 0)
        return;
    const std::span<SpriteVertex> vertices = object.LockMesh(0);
    if (vertices.empty())
        return;
    const float opacity = primary_opacity.Result() / 255.0f;
    for (std::uint32_t k = 0; k < n; ++k) {
        const GeneratorParticle& puff = puffs[k];
        GeneratorQuad quad = OrientedQuad(puff.position, puff.right, puff.down,
                                          static_cast<float>(size.Value()) * puff.size_factor);
        SetQuadColour(quad, ColourToArgb(primary_colour, puff.alpha_factor * opacity));
        VL_ParticlesObj::WriteQuad(vertices, k, quad);
    }
    object.UnlockMesh(0);
}

void VL_Smoke::DrawGenerator(VL_ABRender& renderer, VL_ParticlesObj& object) {
    // Without a picture the puffs would be solid squares of their colour: nothing is drawn.
    std::shared_ptr<gfx::Texture> picture = PictureTexture(0);
    if (picture == nullptr)
        return;
    object.DrawMesh(renderer, 0, LoadedEffect(), std::move(picture));
}

void VL_Smoke::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    wind.ReadValue(ar, "wind");
    ReadOriginFields(ar);
    // Wind, then the origin fields, then the base record: the same order WriteRecord writes.
    ReadKnownRecord(ar, static_cast<VL_TexParticleGenerator&>(*this));
}

void VL_Smoke::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    wind.WriteValue(ar, "wind");
    WriteOriginFields(ar);
    VL_TexParticleGenerator::WriteRecord(ar);
}

}  // namespace vellumo
