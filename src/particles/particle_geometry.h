#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "params/controllers.h"
#include "particles/particle.h"
#include "particles/sprite_mesh.h"

namespace vellumo {

class VL_ParticleSystemCtrl;

// The particles of one item and their quads: the list grows when the item's particle count
// rises (never shrinks), the buffers are built for the current count, and every rebuild
// writes the first count particles as quads, in list order.
class ParticleGeomArray : public VL_SpriteArrayT {
public:
    explicit ParticleGeomArray(VL_ParticleSystemCtrl& item) : item_(item) {}
    ParticleGeomArray(const ParticleGeomArray&) = delete;
    ParticleGeomArray& operator=(const ParticleGeomArray&) = delete;

    // Follows the item's particle count from now on, starting with its current value.
    void SubscribeToCount();
    // New buffers for `count` sprites and births until the list holds that many. A count
    // of 0 changes nothing.
    void OnCountChanged(std::uint32_t count);

    // The first three steps of a frame: the item's clocks, then every particle's family
    // step, those beyond the count included.
    void StepParticles(float time);
    // Writes the quads of the first count particles. Nothing is written while the buffers
    // are built for another count.
    void RebuildVertices();
    // Whether the current buffers have been written since they were built.
    bool VerticesWritten() const { return vertices_written_; }

    std::span<Particle> Particles() { return particles_; }
    std::span<const Particle> Particles() const { return particles_; }
    std::uint32_t StripFrame() const { return strip_frame_; }

private:
    // One step of a strip animation against the item clock.
    void AdvanceStrip();

    VL_ParticleSystemCtrl& item_;
    std::vector<Particle> particles_;
    std::uint32_t strip_frame_ = 0;
    float strip_last_switch_ = 0;
    bool vertices_written_ = false;
    // Declared last: it leaves the count's controller list first.
    VL_ControlSet<ParticleGeomArray> count_link_{*this};
};

}  // namespace vellumo
