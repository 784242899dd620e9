#pragma once

#include <memory>

#include "particles/fx_particle_system.h"
#include "particles/particle_geometry.h"
#include "scene/render_object.h"

namespace vellumo {

// The render object of a static effect item (an explosion, a text): its sprites drawn
// through the item's effect, which the item prepares right before each draw. Nothing is
// drawn without an effect.
class VL_FXObj final : public VL_ABObj, public ParticleGeomArray {
public:
    explicit VL_FXObj(std::unique_ptr<VL_StatBaseFXCtrl> item);

    void Render(VL_ABRender& renderer) override;
    void OnAreaChanged() override {}
    void Update(float local_time) override;

    VL_StatBaseFXCtrl& Effects() { return item_; }
    const VL_StatBaseFXCtrl& Effects() const { return item_; }

private:
    VL_StatBaseFXCtrl& item_;  // the owned item, typed as a static effect
};

}  // namespace vellumo
