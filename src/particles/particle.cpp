/*
 * Holds the per-sprite helpers shared by the particle families: the item rectangle, birth and
 * reset, sizing, colour, pulse stepping, random and angle helpers, and bounds tests. BirthParticle
 * sets the aspect and scale before calling SizeParticle, which reads both. ResetParticleState sets
 * the pulse before calling ColorParticle, which turns the pulse into alpha.
 */
#include "particles/particle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "params/random.h"
#include "particles/sprite_prop.h"
#include "resources/doc_res_manager.h"
#include "scene/image_metrics.h"

namespace vellumo {

// For example, a fraction_left of 0.25 on an 800-pixel-wide image gives a left edge of 200.
ItemRect CurrentItemRect(const VL_BaseSpriteProp& item) {
    const auto& metrics = CurrentImageMetrics();
    return {item.fraction_left * metrics.image_width, item.fraction_right * metrics.image_width,
            item.fraction_top * metrics.image_height, item.fraction_bottom * metrics.image_height};
}

namespace {

// Height over width of one frame of the sprite picture. The set is looked up as a plain
// picture even for an image sequence: only its size matters here.
float SpriteAspect(const VL_BaseSpriteProp& item) {
    float aspect = 1.0f;
    VL_DocResManager* manager = CurrentDocResManager();
    if (manager != nullptr && !item.sprite_image.IsEmpty()) {
        const float picture = manager->GetTextureSet(item.sprite_image).aspect;
        // A picture without a size (not loaded) is drawn square rather than with NaN sides.
        if (std::isfinite(picture) && picture > 0)
            aspect = picture;
    }
    // A strip holds its frames side by side, so one frame's height over width is the frame count
    // times the whole picture's. For example, a 400 × 100 picture (0.25) with 4 frames gives 1.
    if (item.strip_animated)
        aspect *= static_cast<float>(item.StripFrameCount());
    return aspect;
}

}  // namespace

void BirthParticle(const VL_BaseSpriteProp& item, Particle& particle) {
    particle.auxiliary = {};
    particle.velocity = {};
    particle.position = {};
    particle.aspect = SpriteAspect(item);
    particle.right_axis = {1, 0, 0};
    particle.down_axis = {0, 1, 0};
    particle.position = {100, 100, 0};
    // The scale is drawn once per birth and later reused by SizeParticle calls of the families.
    particle.scale = RandomRange(item.scale_min, item.scale_max);
    SizeParticle(item.sprite_size.Value(), particle);
    particle.tex_top = 0;
    particle.tex_bottom = 1.0f;
    particle.tex_left = 0;
    particle.tex_right = 1.0f;
}

void ResetParticleState(const VL_BaseSpriteProp& item, Particle& particle) {
    particle.value1 = particle.value2 = particle.value3 = 0;
    particle.last_turn_time = 0;
    particle.counter = 0;
    particle.flag = 0;
    particle.index = -1;
    particle.pulse = 1.0f;
    const float sign = (Rand() & 1) != 0 ? -1.0f : 1.0f;
    // The random sign makes about half the sprites start by dimming and half by brightening.
    particle.pulse_step = item.pulse_rate * sign;
    ColorParticle(item, particle);
}

void SizeParticle(std::uint32_t size, Particle& particle) {
    // For example, size 64, scale 1 and aspect 0.5 give a half width of 32 and a half height of
    // 16; aspect 2 gives a half height of 32 and a half width of 16.
    const float k = particle.scale * static_cast<float>(size) * 0.5f;
    if (particle.aspect < 1.0f) {
        particle.half_width = k;
        particle.half_height = k * particle.aspect;
    } else {
        particle.half_height = k;
        particle.half_width = k / particle.aspect;
    }
}

void ColorParticle(const VL_BaseSpriteProp& item, Particle& particle) {
    const float exact = static_cast<float>(item.transparency.Result()) * particle.pulse;
    // Only the low byte counts: a pulse above 1 wraps the alpha past 255. A value no float
    // pulse of a document should give (NaN, huge) counts as 0.
    const bool representable = std::isfinite(exact) && std::fabs(exact) < 2147483648.0f;
    const auto alpha =
        static_cast<std::uint32_t>(representable ? static_cast<std::int64_t>(exact) : 0);
    const std::uint32_t tint = item.tint.Value();
    const std::uint32_t red = tint & 0xFF, green = (tint >> 8) & 0xFF, blue = (tint >> 16) & 0xFF;
    // For example, a transparency of 200 at pulse 1.5 gives 300, which keeps 300 & 0xFF = 44 as
    // alpha. The tint's low byte moves up to bits 16–23.
    particle.colour = (alpha & 0xFF) << 24 | red << 16 | green << 8 | blue;
}

void PulseParticle(VL_ParticleSystemCtrl& item, Particle& particle, PulseRebirth rebirth) {
    particle.pulse += item.FrameStep() * particle.pulse_step;
    if (particle.pulse < item.pulse_min) {
        // Any pulse InitParticle sets is overwritten by pulse_min on the next line.
        if (rebirth == PulseRebirth::Yes)
            item.InitParticle(particle);
        particle.pulse = item.pulse_min;
        // Reversing the step makes the pulse bounce between its bounds rather than stick at them.
        particle.pulse_step = -particle.pulse_step;
    } else if (particle.pulse > item.pulse_max) {
        particle.pulse = item.pulse_max;
        particle.pulse_step = -particle.pulse_step;
    }
}

float RandomUnit() {
    return static_cast<float>(Rand()) / static_cast<float>(RandomGenerator::kMax);
}

Vec3 TurnAboutZ(Vec3 v, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

float SlantOfLean(float lean_degrees) {
    // One degree from flat: a shaft 57 times wider than high is as slanted as a picture gets.
    constexpr float kFlattest = 57.29f;
    constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;
    // Lean 90 gives about 0, upright. Lean 80 gives 1/tan(100°) ≈ −0.176. Lean 0 gives a
    // near-infinite value that the clamp limits to −57.29.
    const float slant = 1.0f / std::tan((180.0f - lean_degrees) * kRadiansPerDegree);
    // Only a NaN or infinite lean gets here; it falls back to upright.
    if (std::isnan(slant))
        return 0;
    return std::clamp(slant, -kFlattest, kFlattest);
}

bool FullyLeft(const ItemRect& r, const Particle& p) {
    // Absolute half extents make a mirrored sprite, with its negative half width, count by its
    // true size.
    return r.left > p.position.x + std::fabs(p.half_width);
}
bool FullyRight(const ItemRect& r, const Particle& p) {
    return r.right < p.position.x - std::fabs(p.half_width);
}
bool FullyAbove(const ItemRect& r, const Particle& p) {
    return r.top > p.position.y + std::fabs(p.half_height);
}
bool FullyBelow(const ItemRect& r, const Particle& p) {
    return r.bottom < p.position.y - std::fabs(p.half_height);
}
bool PastLeftEdge(const ItemRect& r, const Particle& p) {
    // With a negative half width these compare the centre's other side, so a mirrored sprite is
    // tested as its signed extents place it.
    return r.left > p.position.x - p.half_width;
}
bool PastRightEdge(const ItemRect& r, const Particle& p) {
    return r.right < p.position.x + p.half_width;
}
bool PastTopEdge(const ItemRect& r, const Particle& p) {
    return r.top > p.position.y - p.half_height;
}
bool PastBottomEdge(const ItemRect& r, const Particle& p) {
    return r.bottom < p.position.y + p.half_height;
}

}  // namespace vellumo
