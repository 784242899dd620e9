#pragma once

#include <memory>

#include "particles/animated_texture.h"
#include "particles/particle_geometry.h"
#include "particles/sprite_prop.h"
#include "scene/render_object.h"

namespace vellumo {

// The render object of the plain sprite families (fish, birds, ghosts and the other drifting
// sprites): it owns the item's copy, its particles and their quads, steps them every frame
// and draws all of them through the image layer's DrawSprites, one draw per 16,383 sprites,
// with the current frame of the sprite picture and the optional overlay picture.
class VL_SpriteArrayObj final : public VL_ABObj, public ParticleGeomArray {
public:
    explicit VL_SpriteArrayObj(std::unique_ptr<VL_ParticleSystemCtrl> item);

    // Nothing is drawn for a sprite without a picture.
    void Render(VL_ABRender& renderer) override;
    void OnAreaChanged() override;
    bool HitTest(Vec3 point) const override;
    void Update(float local_time) override;

    VL_ParticleSystemCtrl& Sprites() { return sprites_; }
    const VL_ParticleSystemCtrl& Sprites() const { return sprites_; }
    const AnimatedTexture& Picture() const { return picture_; }
    const std::shared_ptr<gfx::Texture>& OverlayTexture() const { return overlay_; }

private:
    VL_ParticleSystemCtrl& sprites_;  // the owned item, typed as a particle system
    AnimatedTexture picture_;
    std::shared_ptr<gfx::Texture> overlay_;
};

}  // namespace vellumo
