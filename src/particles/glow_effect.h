#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "params/media_color.h"
#include "params/media_param.h"
#include "params/scaled_param.h"
#include "particles/fx_particle_system.h"
#include "platform/math/vector.h"

namespace vellumo {

// Sprites that also light up the scene: drawn into an offscreen glow texture, composited
// over everything drawn so far, then drawn normally on top.
class VL_GlowEffectCtrl : public VL_FXParticleSystemCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_GlowEffectCtrl";
    static constexpr std::uint32_t kVersion = 1;

    VL_GlowEffectCtrl() = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // Drawn by VL_GlowingObj.
    std::unique_ptr<VL_ABObj> CreateRenderObject() const override;
    // The effect, then the glow picture (the overlay image) and the sprite picture.
    void LoadEffect() override;
    // A step of the whole system every frame, before the particles move. Nothing here.
    virtual void PrepareEffect() {}

    const std::shared_ptr<gfx::Texture>& GlowTexture() const { return glow_texture_; }
    const std::shared_ptr<gfx::Texture>& SpriteTexture() const { return sprite_texture_; }

    MediaColor glow_colour{0};
    UINTSclaleTo<float> glow_strength{0.01f, 0.0f, 100};  // percent; multiplies the glow alpha

private:
    std::shared_ptr<gfx::Texture> glow_texture_;
    std::shared_ptr<gfx::Texture> sprite_texture_;
};

// An electric arc between two points, drawn as a chain of segment sprites that wander and
// are re-drawn ten times a second.
class VL_DischargeFXConstructor : public VL_GlowEffectCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_DischargeFXConstructor";
    static constexpr std::uint32_t kVersion = 1;

    // One sprite of the arc: a straight piece centred on its midpoint, lying along its unit
    // direction, as thick as the sprite size along its unit side vector.
    struct Segment {
        Vec3 midpoint;
        Vec3 direction;
        Vec3 side;
        float length = 0;
    };
    // Built-in pictures of the arc and the program of its glow.
    static constexpr std::int32_t kArcPicture = 95;
    static constexpr std::int32_t kJaggedArcPicture = 98;
    static constexpr std::int32_t kGlowProgram = 97;
    // Seconds between two paths.
    static constexpr float kPathPeriod = 0.1f;

    VL_DischargeFXConstructor();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // Segments, bounded against the segment ceiling: every birth builds both paths anew.
    std::uint32_t ParticleCount() const override;
    // The built-in arc picture chosen by the picture style, then the glow's load.
    void LoadEffect() override;
    // Ten times a second the next path becomes the current one and a new next path is drawn.
    void PrepareEffect() override;
    // Both paths, built for the current count.
    void InitParticle(Particle& particle) override;
    // The particle becomes the next segment of the path between the current and the next
    // path, with flickering texture rows and capped ends.
    void UpdateParticle(Particle& particle) override;

    // A path from the start to the end point of `count` segments that wander by the jitter
    // and meet the end point exactly. A zero-length arc lies along x.
    void BuildPath(std::vector<Segment>& path, std::uint32_t count) const;
    // The blend between the current and the next path at this item clock, from 0 at a
    // switch towards 1.
    float MorphFactor() const;
    const std::vector<Segment>& CurrentPath() const { return path_a_; }
    const std::vector<Segment>& NextPath() const { return path_b_; }

    // The record always supplies both ends; a fresh item has a zero-length arc.
    MediaParamT<Vec3> start_point;
    MediaParamT<Vec3> end_point;
    UINTSclaleTo<float> jitter{0.01f, 0.0f, 50};  // largest sideways displacement factor
    // 1 draws the arc with built-in picture 95 of "common_res.dll", anything else with 98.
    MediaParamT<std::int32_t> picture_style{1};
    // Seconds between texture-row flips of a segment: 0.1 − 0.001 · percent.
    UINTSclaleTo<float> flicker{-0.001f, 0.1f, 100};
    UINTSclaleTo<float> morph_speed{0.1f, 0.0f, 50};  // blend speed from old path to new

private:
    std::vector<Segment> path_a_;
    std::vector<Segment> path_b_;
    std::uint32_t segment_index_ = 0;
    std::uint32_t segment_count_ = 0;  // segments drawn this frame
    float last_path_switch_ = 0;
};

}  // namespace vellumo
