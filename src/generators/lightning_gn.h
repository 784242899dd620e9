#pragma once

#include <cstdint>
#include <string_view>

#include "archive/guid.h"
#include "generators/generator_quad.h"
#include "generators/lightning_bolt.h"
#include "generators/particle_generator.h"
#include "params/media_direction.h"
#include "params/media_param.h"
#include "params/scaled_param.h"
#include "platform/math/vector.h"

namespace vellumo {

// A textured generator with a start and an end point.
class VL_StringGenerator : public VL_TexParticleGenerator {
public:
    static constexpr std::u16string_view kClassName = u"VL_StringGenerator";
    static constexpr std::uint32_t kVersion = 1;

    VL_StringGenerator() = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    MediaParamT<Vec3> start_point;  // scene pixels
    MediaParamT<Vec3> end_point;
};

// A branching lightning bolt between the two points: a jagged main bolt with up to three
// levels of branches, a textured core and a wider halo. Both strips are drawn into a mask
// target keeping the brightest value, and the mask is laid over the picture. A new bolt
// strikes each time the item becomes visible, growing in from the end of every bolt while
// the item fades in; it flickers while shown.
class VL_LightningGN : public VL_StringGenerator {
public:
    static constexpr std::u16string_view kClassName = u"VL_LightningGN";
    static constexpr std::uint32_t kVersion = 2;

    // Meshes of the render object: the core strips and caps, the halo strips, the halo caps.
    static constexpr std::size_t kCoreMesh = 0, kHaloMesh = 1, kHaloCapMesh = 2;

    VL_LightningGN() = default;
    VL_LightningGN(const VL_LightningGN&) = delete;
    VL_LightningGN& operator=(const VL_LightningGN&) = delete;
    ~VL_LightningGN() override;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    MediaParamT<std::uint32_t> core_width{0};  // pixels at full node width
    MediaParamT<std::uint32_t> detail{0};      // subdivision passes of the main bolt
    // Largest sideways displacement of a new midpoint, as a fraction of its segment.
    UINTSclaleTo<float> roughness{0.004f, 0.0f, 0};
    MediaParamT<std::uint32_t> seed{0};
    UINTSclaleTo<float> branch_length{0.01f, 0.0f, 0};        // fraction of the distance to the end
    UINTSclaleTo<float> branch_angle{kPi / 200.0f, 0.0f, 0};  // radians; 100 is a right angle
    UINTSclaleTo<float> taper{-0.01f, 1.0f, 0};  // node width at a bolt's start, as a fraction
    MediaParamT<std::uint32_t> branches{0};
    MediaParamT<std::uint32_t> sub_branches{0};
    MediaParamT<std::uint32_t> twigs{0};
    UINTSclaleTo<float> flicker{0.01f, 0.0f, 0};
    MediaParamT<std::uint32_t> halo_width{0};  // pixels at full node width
    MediaParamT<std::int32_t> free_random{0};  // nonzero: no reseeding with the seed

    void ResetAnimation() override;
    // Loads pictures and effect, strikes the first bolt, takes the mask target.
    void InitRenderObject(VL_ParticlesObj& object) override;
    // Advances the flicker clock, strikes a new bolt when the item shows again, and fills the
    // meshes.
    void StepGenerator(float time, VL_ParticlesObj& object) override;
    void DrawGenerator(VL_ABRender& renderer, VL_ParticlesObj& object) override;

    // A new bolt from the parameters (reseeding the scene's generator with the seed unless
    // free random is set).
    void GenerateBolt();
    // How bright a node at strike position `strike` is drawn, from the item's phase and
    // opacity and the flicker.
    float Intensity(float strike) const;

    const LightningBolt& Bolt() const { return bolt_; }
    float FlickerClock() const { return clock_ms_; }
    const VL_TargetPair* MaskTarget() const { return target_; }

private:
    struct MeshWriter;
    void FillMeshes(VL_ParticlesObj& object);
    void WriteBolt(const LightningBolt& bolt, MeshWriter& writer) const;
    void MaskPass(VL_ABRender& renderer, gfx::Device& device, gfx::Effect& effect,
                  VL_ParticlesObj& object, std::size_t first_mesh, std::size_t last_mesh);

    LightningBolt bolt_;
    float clock_ms_ = 0;
    float last_time_ = 0;
    bool started_ = false;
    Guid target_key_;
    VL_TargetPair* target_ = nullptr;  // held by the resource manager under target_key_
};

}  // namespace vellumo
