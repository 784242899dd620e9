#pragma once

#include <memory>

#include "archive/guid.h"
#include "particles/glow_effect.h"
#include "particles/particle_geometry.h"
#include "scene/render_object.h"

namespace vellumo {

class VL_TargetPair;

// The render object of sprites that light up the scene. Every frame it draws the glow
// picture of each sprite into a 512 × 512 glow target of its own (brightest value kept),
// composites that glow in the item's glow colour over everything drawn before it, and then
// draws the sprites themselves on top, all through the item's effect. Nothing is drawn
// without an effect.
class VL_GlowingObj final : public VL_ABObj, public ParticleGeomArray {
public:
    explicit VL_GlowingObj(std::unique_ptr<VL_GlowEffectCtrl> item);
    ~VL_GlowingObj() override;

    void Render(VL_ABRender& renderer) override;
    void OnAreaChanged() override {}
    bool NeedsBackground() const override { return true; }
    void Update(float local_time) override;

    VL_GlowEffectCtrl& Glow() { return glow_; }
    const VL_GlowEffectCtrl& Glow() const { return glow_; }
    // The glow target's key in the resource manager, and the target (null without one).
    const Guid& TargetKey() const { return target_key_; }
    const VL_TargetPair* Target() const { return target_; }

private:
    VL_GlowEffectCtrl& glow_;  // the owned item, typed as a glow
    Guid target_key_;
    VL_TargetPair* target_ = nullptr;  // held by the resource manager under target_key_
};

}  // namespace vellumo
