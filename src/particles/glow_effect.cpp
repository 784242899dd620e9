/*
 * The glow item loads its overlay and sprite textures along with its effect. The discharge draws a
 * jagged arc between two points as a chain of segments, one per sprite. It keeps two paths of
 * equal length and blends from the first to the second as time passes since the last switch.
 * PrepareEffect restarts the segment counter and, every kPathPeriod, moves the second path to the
 * first and builds a fresh second. UpdateParticle hands each sprite the next blended segment in
 * order, so PrepareEffect must come before the sprites of each frame are stepped.
 */
#include "particles/glow_effect.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "params/count_limits.h"
#include "params/random.h"
#include "particles/glowing_obj.h"
#include "particles/particle.h"
#include "platform/log/warn.h"

namespace vellumo {

namespace {

// A direction of no length (an arc whose ends meet) lies along x instead.
Vec3 DirectionOf(Vec3 v) {
    const Vec3 unit = Normalize(v);
    return unit == Vec3{} ? Vec3{1, 0, 0} : unit;
}

// Damaged coordinates count as 0, so the path's arithmetic stays finite.
Vec3 FinitePoint(Vec3 p) {
    const auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    return {finite(p.x), finite(p.y), finite(p.z)};
}

VL_DischargeFXConstructor::Segment Blend(const VL_DischargeFXConstructor::Segment& a,
                                         const VL_DischargeFXConstructor::Segment& b, float m) {
    // Linear per member: m 0 gives a, m 1 gives b, and m 0.25 puts each value a quarter of the way
    // from a to b.
    return {a.midpoint + (b.midpoint - a.midpoint) * m,
            a.direction + (b.direction - a.direction) * m, a.side + (b.side - a.side) * m,
            a.length + (b.length - a.length) * m};
}

}  // namespace

// [SECTION] Glow

std::unique_ptr<VL_ABObj> VL_GlowEffectCtrl::CreateRenderObject() const {
    std::unique_ptr<VL_ABObj_Constructor> copy = Clone();
    auto* glow = dynamic_cast<VL_GlowEffectCtrl*>(copy.get());
    // Until the check passes, the unique pointer still owns the copy and frees it if the exception
    // is thrown.
    if (glow == nullptr)
        throw std::logic_error("a glow's copy is not a glow");
    copy.release();
    return std::make_unique<VL_GlowingObj>(std::unique_ptr<VL_GlowEffectCtrl>(glow));
}

void VL_GlowEffectCtrl::LoadEffect() {
    // The base load comes first; both textures are fetched again on each call, so changed links
    // take effect.
    VL_FXParticleSystemCtrl::LoadEffect();
    glow_texture_ = LinkTexture(overlay_image);
    sprite_texture_ = LinkTexture(sprite_image);
}

void VL_GlowEffectCtrl::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    glow_colour.ReadValue(ar, "glow colour");
    glow_strength.ReadValue(ar, "glow strength");
    ReadKnownRecord(ar, static_cast<VL_FXParticleSystemCtrl&>(*this));
}

void VL_GlowEffectCtrl::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    glow_colour.WriteValue(ar, "glow colour");
    glow_strength.WriteValue(ar, "glow strength");
    VL_FXParticleSystemCtrl::WriteRecord(ar);
}

VL_DischargeFXConstructor::VL_DischargeFXConstructor() {
    sprite_size.Set(50);
    blend_mode.Set(1);
    tint.Set(0xFFFFCC);         // red 204, green 255, blue 255
    glow_colour.Set(0xFF9900);  // red 0, green 153, blue 255
    effect.Set({u"common_res.dll", 97});
}

// [SECTION] Discharge

std::uint32_t VL_DischargeFXConstructor::ParticleCount() const {
    return BoundedCount(particle_count.Value(), limits::kSegments, "discharge segment count");
}

void VL_DischargeFXConstructor::LoadEffect() {
    // Set before the glow load, so LinkTexture already sees the link for the current style.
    sprite_image = VL_ImageFileLink(VL_LinkKey{
        u"common_res.dll", picture_style.Value() == 1 ? kArcPicture : kJaggedArcPicture});
    VL_GlowEffectCtrl::LoadEffect();
}

// Each segment covers the remaining distance divided by the remaining segments, so count - k is
// never 0. Example with no jitter: from (0,0) to (100,0) with 4 segments, each segment is 25 long,
// and the first has its midpoint at (12.5,0).
void VL_DischargeFXConstructor::BuildPath(std::vector<Segment>& path, std::uint32_t count) const {
    path.resize(count);
    const Vec3 start = FinitePoint(start_point.Value());
    const Vec3 end = FinitePoint(end_point.Value());
    const Vec3 along = DirectionOf(end - start);
    // One side direction for every segment, at right angles to the start-end line in the picture
    // plane.
    const Vec3 side = {along.y, -along.x, 0};
    const float j = jitter.Result();
    Vec3 q = start;
    for (std::uint32_t k = 0; k < count; ++k) {
        Vec3 d = end - q;
        const float step = Length(d) / static_cast<float>(count - k);
        // The last segment is not bent: it runs straight to the end point at its full remaining
        // length, so the chain always ends exactly there.
        if (k + 1 < count) {
            const float j1 = RandomRange(-j, j);
            const float j2 = RandomRange(-j, j);
            // Example: with d = (100,0), a j2 of 0.1 turns it to (100,10), about 5.7 degrees off
            // the line.
            d = {d.x + j1 * d.y, d.y + j2 * d.x, 2 * d.z};
        }
        const Vec3 direction = DirectionOf(d);
        const Vec3 p = q + direction * step;
        path[k] = {(q + p) * 0.5f, direction, side, step};
        q = p;
    }
}

float VL_DischargeFXConstructor::MorphFactor() const {
    // Past 1 the blend would run beyond the next path; a clock that went back starts at 0.
    return std::clamp((ItemClock() - last_path_switch_) * morph_speed.Result(), 0.0f, 1.0f);
}

// Each birth rebuilds both paths at the current count, so the blend starts over between two new
// paths.
void VL_DischargeFXConstructor::InitParticle(Particle& /*particle*/) {
    const std::uint32_t count = ParticleCount();
    BuildPath(path_a_, count);
    BuildPath(path_b_, count);
}

void VL_DischargeFXConstructor::PrepareEffect() {
    segment_index_ = 0;
    segment_count_ = ParticleCount();
    const float clock = ItemClock();
    // A clock that went back (the item restarted) starts a new path too.
    if (clock - last_path_switch_ > kPathPeriod || clock < last_path_switch_) {
        last_path_switch_ = clock;
        std::swap(path_a_, path_b_);
        BuildPath(path_b_, segment_count_);
    }
}

void VL_DischargeFXConstructor::UpdateParticle(Particle& particle) {
    // The counter advances even for a particle that gets no segment.
    const std::uint32_t i = segment_index_++;
    // Particles beyond a lowered count are not drawn and have no segment.
    if (i >= path_a_.size() || i >= path_b_.size())
        return;
    const Segment segment = Blend(path_a_[i], path_b_[i], MorphFactor());
    particle.right_axis = segment.direction;
    particle.down_axis = segment.side;
    particle.half_width = segment.length / 2;
    // The sprite is stretched along its segment, while its height stays the sprite size.
    particle.half_height = static_cast<float>(sprite_size.Value()) / 2;
    particle.auxiliary = {};
    particle.velocity = {};
    particle.position = segment.midpoint;

    const float t = FrameTime();
    // Example: with a flicker of 0.1, a new half of the texture is picked once more than 0.1
    // seconds have passed; half the time it is also flipped top to bottom.
    if (flicker.Result() < t - particle.last_turn_time) {
        particle.last_turn_time = t;
        const bool lower_half = Rand() % 2 == 0;
        particle.tex_top = lower_half ? 0.5f : 0.0f;
        particle.tex_bottom = lower_half ? 1.0f : 0.5f;
        if (Rand() % 2 == 1)
            std::swap(particle.tex_top, particle.tex_bottom);
    }
    // Only the first and last segments reach the texture's outer edges; inner ones use the span
    // between them. A single segment gets both edges.
    particle.tex_left = i == 0 ? 0.0f : 0.195f;
    particle.tex_right = i + 1 == segment_count_ ? 1.0f : 0.805f;
    ColorParticle(*this, particle);
}

// Fields are read in the order WriteRecord writes them, then the glow record.
void VL_DischargeFXConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    start_point.ReadValue(ar, "start point");
    end_point.ReadValue(ar, "end point");
    jitter.ReadValue(ar, "jitter");
    picture_style.ReadValue(ar, "picture style");
    flicker.ReadValue(ar, "flicker");
    morph_speed.ReadValue(ar, "morph speed");
    ReadKnownRecord(ar, static_cast<VL_GlowEffectCtrl&>(*this));
}

void VL_DischargeFXConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    start_point.WriteValue(ar, "start point");
    end_point.WriteValue(ar, "end point");
    jitter.WriteValue(ar, "jitter");
    picture_style.WriteValue(ar, "picture style");
    flicker.WriteValue(ar, "flicker");
    morph_speed.WriteValue(ar, "morph speed");
    VL_GlowEffectCtrl::WriteRecord(ar);
}

}  // namespace vellumo
