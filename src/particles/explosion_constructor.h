#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "params/media_color.h"
#include "params/media_direction.h"
#include "params/media_param.h"
#include "params/random.h"
#include "params/scaled_param.h"
#include "particles/fx_particle_system.h"
#include "platform/math/vector.h"

namespace vellumo {

// A blast of drifting noise between two colours, drawn as one effect sprite.
class VL_ExplosionConstructor : public VL_StatBaseFXCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_ExplosionConstructor";
    static constexpr std::uint32_t kVersion = 2;

    VL_ExplosionConstructor();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // The effect, the gradient (sprite image) and noise (overlay image) pictures, and the
    // first noise offset.
    void LoadEffect() override;
    // "Main" with the noise offsets of this second, the drift, the colours and the fades.
    void PrepareEffect(gfx::Effect& effect, VL_ABRender& renderer) override;
    // The drift clock moves on; the sprite stands at the position, grows from a quarter of
    // its size while fading in, and is gone (its noise state reset) while hidden.
    void UpdateParticle(Particle& particle) override;
    // Resets the noise state instead of the timeline.
    void ResetAnimation() override;

    // The next noise offset: the next pair of the generator seeded with the seed (the same
    // sequence for every explosion with that seed), or of the running generator.
    void DrawOffset();
    const Vec2& OffsetA() const { return offset_a_; }
    const Vec2& OffsetB() const { return offset_b_; }
    std::int32_t Draws() const { return draws_; }

    // The three "noise_params" values.
    UINTSclaleTo<float> noise_threshold{-0.01f, 1.0f, 21};
    UINTSclaleTo<float> noise_scale{0.01f, 0.0f, 15};
    UINTSclaleTo<float> noise_contrast{0.01f, 0.0f, 42};
    MediaDirection drift_direction{0};
    MediaSpeedParam drift_speed{0.005f, 0.0f, 50};  // its clock is the drift distance
    MediaParamT<std::uint32_t> seed{0};
    MediaParamT<std::int32_t> free_random{0};  // nonzero: offsets from the running generator
    MediaColor second_colour{0};

private:
    void ResetNoise();

    std::shared_ptr<gfx::Texture> gradient_texture_;
    std::shared_ptr<gfx::Texture> noise_texture_;
    Vec2 offset_a_;
    Vec2 offset_b_;
    float last_whole_second_ = 0;
    std::int32_t draws_ = 1;  // offsets drawn from the seeded sequence, plus one
    // The seeded sequence runs on a generator of its own, so the scene's generator is left
    // as it was and other items do not repeat with the explosion's seconds.
    RandomGenerator seeded_;
    std::uint32_t seeded_with_ = 0;
};

}  // namespace vellumo
