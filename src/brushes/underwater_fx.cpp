#include "brushes/underwater_fx.h"

#include "platform/gfx/effect.h"

namespace vellumo {

VL_UnderwaterFX::VL_UnderwaterFX() {
    effect_link = VL_HLSLEffectFile{88, u"common_res.dll"};
    speed.Set(25);
}

void VL_UnderwaterFX::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    amplitude.ReadValue(ar, "amplitude");
    wavelength.ReadValue(ar, "wavelength");
    ReadKnownRecord(ar, static_cast<VL_FX_Constructor&>(*this));
}

void VL_UnderwaterFX::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    amplitude.WriteValue(ar, "amplitude");
    wavelength.WriteValue(ar, "wavelength");
    VL_FX_Constructor::WriteRecord(ar);
}

void VL_UnderwaterFX::Render(VL_ABRender& renderer) {
    // Over a picture that failed to load there is nothing to wobble: drawing would fill the
    // picture area from an unbound texture.
    if (renderer.BackgroundTexture() == nullptr)
        return;
    if (gfx::Effect* effect = BrushEffect()) {
        const float f = 1.0f / wavelength.Result();
        const std::array<float, 2> frequency = {Aspect(renderer) * f, f};
        effect->SetFloatArray("frequency", frequency);
        effect->SetFloat("amplitude", amplitude.Result());
        effect->SetFloat("time", Phase() * 0.08f);
    }
    DrawOverImage(renderer);
}

}  // namespace vellumo
