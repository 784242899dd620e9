#pragma once

#include <memory>

#include "brushes/fx_constructor.h"
#include "scene/render_object.h"

namespace vellumo {

// The render object of a brush: it owns the brush's private copy, which it loads with the
// mask kept under the brush's mask key, animates with the item's local time and draws
// through the slide's image layer.
class VL_BrushObj final : public VL_ABObj {
public:
    explicit VL_BrushObj(std::unique_ptr<VL_FX_Constructor> brush);

    void Render(VL_ABRender& renderer) override;
    // The grid follows the picture's new size.
    void OnAreaChanged() override;
    // Brushes in FX mode read everything drawn before them; a family that draws nothing yet
    // never does, so that it cannot end the offscreen chain with an empty picture.
    bool NeedsBackground() const override;
    int Category() const override { return 4; }
    void Update(float local_time) override;

    VL_FX_Constructor& Brush() { return *brush_; }
    const VL_FX_Constructor& Brush() const { return *brush_; }

private:
    VL_FX_Constructor* brush_;  // the owned item, typed as a brush
};

}  // namespace vellumo
