/*
 * The static effect's render object owns the copy of the item it was built from and keeps a
 * reference to it typed as a static effect. Each update steps the particles and rebuilds the
 * vertices; each render lets the item prepare its loaded effect before the sprites are drawn
 * through it.
 */
#include "particles/fx_obj.h"

#include "particles/effect_sprite_draw.h"
#include "platform/gfx/effect.h"

namespace vellumo {

namespace {

VL_StatBaseFXCtrl& AsStaticEffect(VL_ABObj_Constructor& item) {
    return static_cast<VL_StatBaseFXCtrl&>(item);
}

}  // namespace

VL_FXObj::VL_FXObj(std::unique_ptr<VL_StatBaseFXCtrl> item)
    : VL_ABObj(std::move(item)),
      ParticleGeomArray(AsStaticEffect(VL_ABObj::Item())),
      item_(AsStaticEffect(VL_ABObj::Item())) {
    SubscribeToCount();
    item_.LoadEffect();
}

void VL_FXObj::Update(float local_time) {
    StepParticles(local_time);
    RebuildVertices();
}

void VL_FXObj::Render(VL_ABRender& renderer) {
    gfx::Effect* effect = item_.LoadedEffect();
    if (effect == nullptr)
        return;
    item_.PrepareEffect(*effect, renderer);
    DrawSpritesWithEffect(renderer, Batches(), item_.ParticleCount(), effect);
}

}  // namespace vellumo
