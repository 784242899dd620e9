#include "brushes/brush_object.h"

#include "resources/doc_res_manager.h"

namespace vellumo {

VL_BrushObj::VL_BrushObj(std::unique_ptr<VL_FX_Constructor> brush)
    : VL_ABObj(std::move(brush)), brush_(static_cast<VL_FX_Constructor*>(&Item())) {
    // A key the manager does not know gives no mask: the brush then acts everywhere.
    std::shared_ptr<gfx::Texture> mask;
    if (VL_DocResManager* manager = CurrentDocResManager())
        mask = manager->GetGuidTexture(brush_->mask_key);
    brush_->CreateDeviceObjects(mask);
}

void VL_BrushObj::Render(VL_ABRender& renderer) {
    brush_->Render(renderer);
}

void VL_BrushObj::OnAreaChanged() {
    brush_->UpdateGeometry();
}

bool VL_BrushObj::NeedsBackground() const {
    return brush_->Draws() && brush_->fx_mode.Value() != 0 && Enabled();
}

void VL_BrushObj::Update(float local_time) {
    brush_->FrameMove(local_time);
}

}  // namespace vellumo
