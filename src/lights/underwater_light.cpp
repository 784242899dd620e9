/*
 * Builds an image layer that carries an underwater brush. Its record is read and written as the
 * brush's record followed by the base layer's. At run time each call goes to the base layer first
 * and then to the brush. The exception is RenderOverlay, which ends offscreen rendering, gives the
 * finished slide to the layer as its background texture, has the brush draw, and only then runs
 * the base overlay.
 */
#include "lights/underwater_light.h"

namespace vellumo {

FakeUndervater::FakeUndervater() : brush(std::make_unique<VL_UnderwaterFX>()) {}

void FakeUndervater::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    if (version < 2) {
        std::uint32_t speed = 0;
        ar.Read(speed, "speed");
        // Set is called with the stored speed and then with half of it (9, then 4).
        brush->speed.Set(speed);
        brush->speed.Set(speed >> 1);
    } else {
        // Read into a fresh brush and only swapped in afterwards, so if the read throws, the
        // current brush is kept.
        auto stored = std::make_unique<VL_UnderwaterFX>();
        ReadKnownRecord(ar, *stored);
        brush = std::move(stored);
    }
    // The base record comes last, in the order WriteRecord writes them.
    ReadKnownRecord(ar, static_cast<VL_2D_Light&>(*this));
}

void FakeUndervater::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    brush->WriteRecord(ar);
    VL_2D_Light::WriteRecord(ar);
}

void FakeUndervater::CreateDeviceObjects() {
    VL_2D_Light::CreateDeviceObjects();
    brush->CreateDeviceObjects(nullptr);
}

void FakeUndervater::FrameMove(float time) {
    VL_2D_Light::FrameMove(time);
    brush->FrameMove(time);
}

void FakeUndervater::RenderOverlay(bool flag) {
    // The slide just rendered offscreen becomes the texture the brush draws from. The flag is
    // passed to the base overlay only.
    SetBackgroundTexture(EndOffscreen(false).Current());
    brush->Render(*this);
    VL_2D_Light::RenderOverlay(flag);
}

}  // namespace vellumo
