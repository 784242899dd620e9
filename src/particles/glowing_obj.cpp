#include "particles/glowing_obj.h"

#include <array>
#include <random>

#include "particles/effect_sprite_draw.h"
#include "platform/gfx/device.h"
#include "platform/gfx/effect.h"
#include "resources/doc_res_manager.h"
#include "scene/screen_context.h"

namespace vellumo {

namespace {

VL_GlowEffectCtrl& AsGlow(VL_ABObj_Constructor& item) {
    return static_cast<VL_GlowEffectCtrl&>(item);
}

Guid NewTargetKey() {
    // Not the scene's generator: a new glow must not shift the random sequence items play.
    std::random_device device;
    Guid key;
    for (std::size_t i = 0; i < key.bytes.size(); i += 4) {
        const std::uint32_t word = device();
        for (std::size_t k = 0; k < 4; ++k)
            key.bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
    }
    key.bytes[7] = static_cast<std::uint8_t>((key.bytes[7] & 0x0F) | 0x40);  // version 4
    key.bytes[8] = static_cast<std::uint8_t>((key.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return key;
}

}  // namespace

VL_GlowingObj::VL_GlowingObj(std::unique_ptr<VL_GlowEffectCtrl> item)
    : VL_ABObj(std::move(item)),
      ParticleGeomArray(AsGlow(VL_ABObj::Item())),
      glow_(AsGlow(VL_ABObj::Item())),
      target_key_(NewTargetKey()) {
    SubscribeToCount();
    glow_.LoadEffect();
    // The manager makes the pair at 512 × 512 when it is first asked for it.
    if (VL_DocResManager* manager = CurrentDocResManager())
        target_ = &manager->GetTargetPair(target_key_);
}

VL_GlowingObj::~VL_GlowingObj() {
    // The pair is this object's alone: its textures go with it rather than staying with the
    // manager for every glow a slide ever made.
    if (VL_DocResManager* manager = CurrentDocResManager())
        manager->ReleaseTargetPair(target_key_);
}

void VL_GlowingObj::Update(float local_time) {
    glow_.PrepareEffect();
    StepParticles(local_time);
    RebuildVertices();
}

void VL_GlowingObj::Render(VL_ABRender& renderer) {
    gfx::Effect* effect = glow_.LoadedEffect();
    gfx::Device* device = gfx::CurrentDevice();
    if (effect == nullptr || device == nullptr || target_ == nullptr || !target_->Current())
        return;
    const std::uint32_t count = glow_.ParticleCount();
    const std::uint32_t rgb = glow_.glow_colour.Value();
    const std::array<float, 4> blend_colour = {
        static_cast<float>(rgb & 0xFF) / 255.0f,
        static_cast<float>(rgb >> 8 & 0xFF) / 255.0f,
        static_cast<float>(rgb >> 16 & 0xFF) / 255.0f,
        glow_.timeline.Opacity() * glow_.glow_strength.Result(),
    };

    // Every sprite's glow picture into the glow target, which has no depth buffer: only
    // its colour is cleared.
    effect->SetTexture("Texture1", glow_.GlowTexture());
    effect->SetTechnique("Blend_Max");
    target_->BeginRender(*device);
    renderer.PushRenderSize(target_->Width(), target_->Height(), kPictureOffscreen);
    device->Clear(gfx::ClearFlags::Target, 0x00000000u, 1.0f, 0);
    DrawSpritesWithEffect(renderer, Batches(), count, effect);
    target_->EndRender(*device);
    renderer.PopRenderSize();

    // The glow over everything drawn so far, across the picture.
    effect->SetTechnique(glow_.blend_mode.Value() == 1 ? "Blend_Screen" : "Blend_Normal");
    effect->SetFloatArray("BlendColor", blend_colour);
    effect->SetTexture("Texture1", renderer.BackgroundTexture());
    effect->SetTexture("Texture2", target_->Current());
    renderer.DrawWithEffect(renderer.ImageQuad(), effect);

    // The sprites themselves on top.
    effect->SetTechnique("Common");
    effect->SetTexture("Texture1", glow_.SpriteTexture());
    DrawSpritesWithEffect(renderer, Batches(), count, effect);
}

}  // namespace vellumo
