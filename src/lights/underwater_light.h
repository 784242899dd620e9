#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "brushes/underwater_fx.h"
#include "lights/image_layer.h"

namespace vellumo {

// An image layer that shows its whole slide as if seen through moving water, by running an
// embedded underwater brush over the slide rendered offscreen. (The class name keeps the
// authoring tool's spelling.)
class FakeUndervater : public VL_2D_Light {
public:
    static constexpr std::u16string_view kClassName = u"FakeUndervater";
    static constexpr std::uint32_t kVersion = 2;

    FakeUndervater();

    // Version 1 stores only a speed value, halved on reading; version 2 the brush's whole
    // record chain.
    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // --- Run time ---

    // The picture, then the brush's effect (no mask).
    void CreateDeviceObjects() override;
    // The camera, then the brush's phase.
    void FrameMove(float time) override;
    // Ends the offscreen chain and redraws the slide through the brush into the real
    // target; then the borders.
    void RenderOverlay(bool flag) override;
    bool NeedsOffscreen() const override { return true; }

    // Held by the light alone, never null; a stored brush record replaces it whole.
    std::unique_ptr<VL_UnderwaterFX> brush;
};

}  // namespace vellumo
