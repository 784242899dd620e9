/*
 * Adds animated flames in a band across the picture, and an optional heat distortion of the
 * finished scene, to a 2D light. Fields are read in the order WriteRecord writes them.
 * CreateDeviceObjects builds two quads and loads the heat assets, and LayQuads fits the quads to
 * the image. FrameMove feeds the effects time, and the two render passes draw flames over the
 * background and distort the scene before the base overlay.
 */
#include "lights/flame_light.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/effect.h"
#include "resources/doc_res_manager.h"

namespace vellumo {

// Default image links of the fire effect; a version 2 document replaces the whole record.
VL_FlameLight::VL_FlameLight() : fire(std::make_unique<VL_FireFX>()) {
    fire->pattern_link.Set({u"common_res.dll", 7});
    fire->noise_link.Set({u"common_res.dll", 8});
}

void VL_FlameLight::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    flames_on.ReadValue(ar, "flames on");
    heat_on.ReadValue(ar, "heat on");
    flame_offset.ReadValue(ar, "flame offset");
    // Before version 2 the fire speed is stored here and goes into the default fire effect.
    if (version < 2)
        fire->speed.ReadValue(ar, "fire speed");
    heat.bump_map.ReadValue(ar, "heat bump map");
    heat.effect.ReadValue(ar, "heat effect");
    heat.speed.ReadValue(ar, "heat speed");
    heat.strength.ReadValue(ar, "heat strength");
    heat.bump_scale.ReadValue(ar, "heat bump scale");
    if (version < 2) {
        // Two image links of the first flame effect, which the fire brush record replaced.
        VL_ImageFileLink dropped;
        dropped.ReadValue(ar, "dropped link 1");
        dropped.ReadValue(ar, "dropped link 2");
    } else {
        // The stored fire record replaces the constructor's defaults as a whole.
        auto stored = std::make_unique<VL_FireFX>();
        ReadKnownRecord(ar, *stored);
        fire = std::move(stored);
    }
    // Base light fields come last, after the fire record.
    ReadKnownRecord(ar, static_cast<VL_2D_Light&>(*this));
}

void VL_FlameLight::WriteRecord(VL_IOF_Virtual& ar) const {
    // The fire record is written and no inline speed, matching the read path for version 2 and
    // above.
    WriteRecordHeader(ar, kClassName, kVersion);
    flames_on.WriteValue(ar, "flames on");
    heat_on.WriteValue(ar, "heat on");
    flame_offset.WriteValue(ar, "flame offset");
    heat.bump_map.WriteValue(ar, "heat bump map");
    heat.effect.WriteValue(ar, "heat effect");
    heat.speed.WriteValue(ar, "heat speed");
    heat.strength.WriteValue(ar, "heat strength");
    heat.bump_scale.WriteValue(ar, "heat bump scale");
    fire->WriteRecord(ar);
    VL_2D_Light::WriteRecord(ar);
}

// ---- Run time ----

namespace {

using gfx::Blend;
using gfx::RenderState;
using gfx::StageState;
using gfx::TextureArg;
using gfx::TextureOp;

// A strip of four picture-space vertices (bottom-left, top-left, bottom-right, top-right).
RenderMesh MakeQuad(gfx::Device* device) {
    RenderMesh quad;
    // Without a device the quad has no buffer and WriteQuad leaves it alone.
    if (device != nullptr)
        quad.vertices = device->CreateVertexBuffer(4 * sizeof(PosTexVertex));
    quad.primitive = gfx::Primitive::TriangleStrip;
    quad.primitive_count = 2;
    quad.vertex_count = 4;
    return quad;
}

void WriteQuad(const RenderMesh& quad, const QuadVertices& vertices) {
    if (quad.vertices == nullptr)
        return;
    auto bytes = quad.vertices->Lock();
    std::memcpy(bytes.data(), vertices.data(), std::min(bytes.size(), sizeof(vertices)));
    quad.vertices->Unlock();
}

// The picture area with the picture's own texture coordinates.
QuadVertices PictureArea(float w, float h) {
    // The bottom edge (y = h) takes v = 1, the top v = 0.
    return {{{0, h, 0, 0, 1}, {0, 0, 0, 0, 0}, {w, h, 0, 1, 1}, {w, 0, 0, 1, 0}}};
}

}  // namespace

std::array<float, 2> VL_FlameLight::BandEdges(float height, std::uint32_t offset) {
    // Height 600 with offset 10 gives a band from 240 to 630: 65% of the height, its bottom pushed
    // down 0.5% of the height per offset step.
    const float bottom = height * (1.0f + 0.005f * static_cast<float>(offset));
    return {bottom - 0.65f * height, bottom};
}

void VL_FlameLight::CreateDeviceObjects() {
    VL_2D_Light::CreateDeviceObjects();
    gfx::Device* device = gfx::CurrentDevice();
    flame_quad_ = MakeQuad(device);
    heat.quad = MakeQuad(device);
    // The heat quad covers 800 x 600 until LayQuads knows the image size.
    WriteQuad(heat.quad, PictureArea(800, 600));
    // Cleared first so a failed lookup leaves them null.
    heat.bump_texture = nullptr;
    heat.loaded_effect = nullptr;
    if (VL_DocResManager* manager = CurrentDocResManager()) {
        const VL_TextureSet& bump = manager->GetTextureSet(heat.bump_map);
        // A frame index past the set leaves the bump texture null.
        if (bump.frame_index < bump.textures.size())
            heat.bump_texture = bump.textures[bump.frame_index];
        heat.loaded_effect = manager->GetEffect(heat.effect);
    }
    if (heat.loaded_effect == nullptr)
        heat_on.Set(0);
    ReloadImage();
    fire->CreateDeviceObjects(nullptr);
}

void VL_FlameLight::RestoreDeviceObjects() {
    VL_2D_Light::RestoreDeviceObjects();
    gfx::Device* device = gfx::CurrentDevice();
    if (device == nullptr)
        return;
    device->SetRenderState(RenderState::CullMode, gfx::Cull::None);
    device->SetTransform(gfx::TransformKind::World, Mat4::Identity());
    device->SetTextureStageState(0, StageState::ColorArg2, TextureArg::Current);
    for (int sampler = 0; sampler < 4; ++sampler) {
        device->SetSamplerState(sampler, gfx::SamplerState::MinFilter, gfx::Filter::Linear);
        device->SetSamplerState(sampler, gfx::SamplerState::MagFilter, gfx::Filter::Linear);
    }
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device->SetSamplerState(0, gfx::SamplerState::AddressU, gfx::Address::Clamp);
    device->SetSamplerState(0, gfx::SamplerState::AddressV, gfx::Address::Clamp);
    Resize(RenderWidth(), RenderHeight());
}

void VL_FlameLight::ReloadImage() {
    VL_2D_Light::ReloadImage();
    LayQuads();
}

void VL_FlameLight::LayQuads() {
    const float w = static_cast<float>(ImageWidth());
    const float h = static_cast<float>(ImageHeight());
    // An image without a size keeps the quads as they were.
    if (w <= 0 || h <= 0)
        return;
    WriteQuad(heat.quad, PictureArea(w, h));
    // Height over width, so the vertical bump scale matches the picture's shape.
    heat.aspect = h / w;
    const auto [top, bottom] = BandEdges(h, flame_offset.Value());
    // The flame texture's v runs from 0 at the band's top to 0.95 at its bottom.
    WriteQuad(flame_quad_, {{{0, bottom, 0, 0, 0.95f},
                             {0, top, 0, 0, 0},
                             {w, bottom, 0, 1, 0.95f},
                             {w, top, 0, 1, 0}}});
}

void VL_FlameLight::FrameMove(float time) {
    fire->FrameMove(time);
    VL_2D_Light::FrameMove(time);
    gfx::Effect* effect = heat.loaded_effect.get();
    if (effect == nullptr)
        return;
    // The heat clock only advances while the heat effect is loaded.
    heat.speed.Advance(time);
    const float phase = heat.speed.Clock();
    const float b = heat.bump_scale.Result();
    const std::array<float, 2> offset = {phase, -phase};
    const std::array<float, 2> bump_scale = {b, heat.aspect * b};
    // Strength is scaled by 0.05; the two offsets move the bump map opposite ways on its axes.
    effect->SetFloat("stenght", heat.strength.Result() * 0.05f);
    effect->SetFloatArray("Offset", offset);
    effect->SetFloatArray("bump_scale", bump_scale);
}

void VL_FlameLight::RenderBackground(bool /*flag*/) {
    VL_2D_Light::RenderBackground(false);
    gfx::Effect* effect = fire->BrushEffect();
    // Flames draw only when switched on and the brush effect exists.
    if (flames_on.Value() == 0 || effect == nullptr)
        return;
    fire->BindFireAnimation(flame_quad_);
    fire->BindFireLook();
    effect->SetTechnique("AsEffect");
    DrawWithEffect(flame_quad_, effect);
}

void VL_FlameLight::RenderOverlay(bool flag) {
    gfx::Device* device = FrameDevice();
    if (heat_on.Value() == 1) {
        // The scene drawn offscreen so far becomes SceneTex.
        const VL_TargetPair& pair = EndOffscreen(false);
        if (gfx::Effect* effect = heat.loaded_effect.get()) {
            effect->SetTexture("SceneTex", pair.Current());
            effect->SetTexture("Bumpmap", heat.bump_texture);
            effect->SetTechnique("BumpmapDistortLow2");
            DrawWithEffect(heat.quad, effect);
        }
    }
    // Culling is reset before the base overlay, and blending turned on again after it.
    device->SetRenderState(RenderState::CullMode, gfx::Cull::None);
    VL_2D_Light::RenderOverlay(flag);
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
}

}  // namespace vellumo
