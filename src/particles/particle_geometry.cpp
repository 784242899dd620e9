/*
 * Keeps one item's particle list and turns it into sprite quads in the VL_SpriteArrayT buffers it
 * inherits. Once SubscribeToCount is called, a change of the item's count rebuilds the buffers and
 * births particles until the list is long enough. Each frame, StepParticles moves the item's
 * clocks and every particle, and then RebuildVertices writes the first count particles as quads.
 * vertices_written_ is cleared when buffers are built and set after a full rebuild, so the owner
 * can tell when new buffers still hold nothing.
 */
#include "particles/particle_geometry.h"

#include <utility>

#include "particles/sprite_prop.h"

namespace vellumo {

void ParticleGeomArray::SubscribeToCount() {
    count_link_.Attach(item_.particle_count, &ParticleGeomArray::OnCountChanged);
}

void ParticleGeomArray::OnCountChanged(std::uint32_t /*stored*/) {
    // The stored value passed in is ignored in favour of the bounded count, so a count above the
    // particle ceiling builds only as many sprites as the ceiling allows.
    const std::uint32_t count = item_.BoundedParticleCount();
    // Zero returns before BuildBuffers, so the old buffers, the list and the written flag all stay
    // as they were.
    if (count == 0)
        return;
    // Buffers follow the count both ways, but the list is never trimmed: a drop from 5 to 3 keeps
    // five particles, and all five are still stepped.
    BuildBuffers(count);
    vertices_written_ = false;
    particles_.reserve(count);
    while (particles_.size() < count) {
        Particle particle;
        // Birth order matters: the generic birth and reset run on a local, then the family's
        // InitParticle runs on the element already in the list. A rise from 3 to 5 births exactly
        // two.
        BirthParticle(item_, particle);
        ResetParticleState(item_, particle);
        particles_.push_back(particle);
        item_.InitParticle(particles_.back());
    }
}

void ParticleGeomArray::StepParticles(float time) {
    item_.AdvanceFrame(time);
    for (Particle& particle : particles_)
        item_.UpdateParticle(particle);
}

void ParticleGeomArray::AdvanceStrip() {
    const float clock = item_.ItemClock();
    // A frame rate of 0 makes the frame last for ever.
    if (1.0f / item_.frame_rate < clock - strip_last_switch_) {
        strip_frame_ = item_.NextFrame(strip_frame_);
        strip_last_switch_ = clock;
    } else if (strip_last_switch_ > clock) {
        // When the item clock has gone back below the last switch, the mark drops to 0 so the next
        // interval is measured from the new clock's start. At a frame rate of 10, a switch happens
        // once more than 0.1 of item clock has passed.
        strip_last_switch_ = 0;
    }
}

void ParticleGeomArray::RebuildVertices() {
    const std::uint32_t count = item_.BoundedParticleCount();
    // Skips the write when the buffers were built for another count, when there is no device (no
    // batches), or when the list holds fewer particles than the count.
    if (SpriteCapacity() != count || Batches().empty() || count > particles_.size())
        return;
    const bool flip_vertical = item_.flip_vertical.Value() != 0;
    const bool flip_horizontal = item_.flip_horizontal.Value() != 0;
    const bool strip = item_.strip_animated;
    float strip_left = 0, strip_right = 1.0f;
    if (strip) {
        AdvanceStrip();
        const std::uint32_t frames = item_.StripFrameCount();
        // A frame count lowered since the last switch leaves the index past the strip's end.
        const std::uint32_t frame = strip_frame_ % frames;
        // Picks the frame's slice of the strip: with 4 frames and frame 1 the slice runs from 0.25
        // to 0.5. The particle's own left and right are then ignored.
        strip_left = static_cast<float>(frame) / static_cast<float>(frames);
        strip_right = static_cast<float>(frame + 1) / static_cast<float>(frames);
    }
    const float opacity = item_.ShadeOpacity();

    WriteSprites(count, [&](std::uint32_t i) {
        const Particle& p = particles_[i];
        SpriteQuad quad;
        // Moves from the centre back by half of each axis, so origin is the corner where both axes
        // start, and right and down are the full edges.
        quad.origin = p.position - p.right_axis * p.half_width - p.down_axis * p.half_height;
        quad.right = p.right_axis * (2 * p.half_width);
        quad.down = p.down_axis * (2 * p.half_height);
        quad.colour = VL_BaseSpriteProp::ShadeColor(p.colour, opacity);
        quad.tex.top = p.tex_top;
        quad.tex.bottom = p.tex_bottom;
        // Flips swap the coordinates after the strip slice has been chosen, so a flipped strip
        // frame shows the same slice mirrored.
        if (flip_vertical)
            std::swap(quad.tex.top, quad.tex.bottom);
        quad.tex.left = strip ? strip_left : p.tex_left;
        quad.tex.right = strip ? strip_right : p.tex_right;
        if (flip_horizontal)
            std::swap(quad.tex.left, quad.tex.right);
        return quad;
    });
    vertices_written_ = true;
}

}  // namespace vellumo
