// The render services of a slide's image layer: every render object draws through these, so
// the states, transforms and vertex formats of each kind of draw are set in one place. They run
// inside a frame, between the layer's BeginFrame, which finds the device once, and EndFrame.

#include <cstdint>

#include "lights/image_layer.h"
#include "platform/log/assert.h"

namespace vellumo {

namespace {

using gfx::Blend;
using gfx::RenderState;
using gfx::StageState;
using gfx::TextureArg;
using gfx::TextureOp;

// Begin, each pass around `draw`, End. A missing effect draws nothing.
template <class Draw>
void EffectPasses(gfx::Effect* effect, Draw&& draw) {
    // With no effect, the callers' states and streams are still set, but nothing is drawn.
    if (effect == nullptr)
        return;
    // Begin gives the number of passes. With zero passes nothing is drawn, but End is still
    // called.
    const std::uint32_t passes = effect->Begin();
    for (std::uint32_t pass = 0; pass < passes; ++pass) {
        effect->BeginPass(pass);
        draw();
        effect->EndPass();
    }
    effect->End();
}

// Only stage 0 is touched: one op and its two arguments.
void StageOp(gfx::Device& device, StageState op, TextureOp value, StageState arg1, TextureArg a1,
             StageState arg2, TextureArg a2) {
    device.SetTextureStageState(0, op, value);
    device.SetTextureStageState(0, arg1, a1);
    device.SetTextureStageState(0, arg2, a2);
}

// Stage 0 colour and alpha = texture × diffuse.
void ModulateTextureAndDiffuse(gfx::Device& device) {
    StageOp(device, StageState::ColorOp, TextureOp::Modulate, StageState::ColorArg1,
            TextureArg::Texture, StageState::ColorArg2, TextureArg::Diffuse);
    StageOp(device, StageState::AlphaOp, TextureOp::Modulate, StageState::AlphaArg1,
            TextureArg::Texture, StageState::AlphaArg2, TextureArg::Diffuse);
}

// Every indexed draw is told the mesh's whole vertex range, even when it draws only one frame's
// slice of the indices.
std::uint32_t IndexedVertexCount(const RenderMesh& mesh) {
    return mesh.vertex_count;
}

}  // namespace

// Caches the device for the frame. On false there is no device, and no draw may run, because
// FrameDevice asserts it is set.
bool VL_2D_Light::BeginFrame() {
    frame_device_ = gfx::CurrentDevice();
    return frame_device_ != nullptr;
}

// Clearing the device makes any draw after the frame trip FrameDevice's assert.
void VL_2D_Light::EndFrame() {
    frame_device_ = nullptr;
}

gfx::Device* VL_2D_Light::FrameDevice() const {
    VL_ASSERT(frame_device_ != nullptr);
    return frame_device_;
}

// Sets no transforms, unlike the other mesh draws, so the world, view and projection left by
// earlier draws apply.
void VL_2D_Light::DrawIndexedWithEffect(const RenderMesh& mesh, gfx::Effect* effect) {
    gfx::Device* device = FrameDevice();
    device->SetVertexFormat(gfx::VertexFormat::PosTex);
    device->SetIndices(mesh.indices);
    device->SetStreamSource(mesh.vertices);
    EffectPasses(effect, [&] {
        device->DrawIndexedPrimitive(mesh.primitive, 0, 0, IndexedVertexCount(mesh), 0,
                                     mesh.primitive_count);
    });
}

// Non-indexed: only the stream is bound, and the mesh's own transform is applied.
void VL_2D_Light::DrawWithEffect(const RenderMesh& mesh, gfx::Effect* effect) {
    gfx::Device* device = FrameDevice();
    device->SetVertexFormat(gfx::VertexFormat::PosTex);
    SetTransforms(*device, mesh.local);
    device->SetStreamSource(mesh.vertices);
    EffectPasses(effect, [&] { device->DrawPrimitive(mesh.primitive, 0, mesh.primitive_count); });
}

// With an effect, the effect decides blending and stages. Without one, the mesh is alpha-blended
// with texture × diffuse. The caller's primitive_count may draw just a prefix of the mesh.
void VL_2D_Light::DrawIndexedMesh(const RenderMesh& mesh, gfx::Effect* effect,
                                  std::uint32_t primitive_count) {
    gfx::Device* device = FrameDevice();
    device->SetVertexFormat(gfx::VertexFormat::PosColorTex);
    SetTransforms(*device, mesh.local);
    const auto draw = [&] {
        device->DrawIndexedPrimitive(mesh.primitive, 0, 0, IndexedVertexCount(mesh), 0,
                                     primitive_count);
    };
    if (effect != nullptr) {
        device->SetIndices(mesh.indices);
        device->SetStreamSource(mesh.vertices);
        EffectPasses(effect, draw);
        return;
    }
    // These blend states stay set after the draw.
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    device->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    ModulateTextureAndDiffuse(*device);
    // A mesh with no texture keeps whatever texture stage 0 already holds.
    if (mesh.texture != nullptr)
        device->SetTexture(0, mesh.texture);
    device->SetIndices(mesh.indices);
    device->SetStreamSource(mesh.vertices);
    draw();
}

// Like DrawIndexedWithEffect, but with coloured vertices and the mesh's own transform.
void VL_2D_Light::DrawIndexedWithEffectAt(const RenderMesh& mesh, gfx::Effect* effect) {
    gfx::Device* device = FrameDevice();
    device->SetVertexFormat(gfx::VertexFormat::PosColorTex);
    SetTransforms(*device, mesh.local);
    device->SetIndices(mesh.indices);
    device->SetStreamSource(mesh.vertices);
    EffectPasses(effect, [&] {
        device->DrawIndexedPrimitive(mesh.primitive, 0, 0, IndexedVertexCount(mesh), 0,
                                     mesh.primitive_count);
    });
}

// Each frame is drawn with its own transform times the screen chain's world transform. Its culling
// follows its winding. A double-sided mesh is walked a second time with culling flipped, so its
// back faces show too. Blending is turned on only for double-sided meshes. Culling is left off and
// blending disabled afterwards.
void VL_2D_Light::DrawFrameList(const FrameListMesh& mesh) {
    gfx::Device* device = FrameDevice();
    device->SetVertexFormat(gfx::VertexFormat::PosNormalTex);
    SetTransforms(*device, mesh.local);
    if (mesh.double_sided)
        device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device->SetTexture(0, mesh.texture);
    device->SetIndices(mesh.indices);
    device->SetStreamSource(mesh.vertices);
    const auto& chain = CurrentScreenContext();
    const auto walk = [&](bool flipped) {
        for (const MeshFrame& frame : mesh.frames) {
            device->SetTransform(gfx::TransformKind::World, frame.transform * chain.WorldChain());
            // The flag flips the frame's winding: true XOR flipped.
            const bool ccw = frame.counter_clockwise != flipped;
            device->SetRenderState(RenderState::CullMode,
                                   ccw ? gfx::Cull::CounterClockwise : gfx::Cull::Clockwise);
            device->DrawIndexedPrimitive(mesh.primitive, 0, 0, IndexedVertexCount(mesh),
                                         frame.start_index, frame.primitive_count);
        }
    };
    walk(false);
    if (mesh.double_sided)
        walk(true);
    device->SetRenderState(RenderState::CullMode, gfx::Cull::None);
    device->SetRenderState(RenderState::AlphaBlendEnable, 0);
}

// Each sprite is four vertices and two triangles. One texture with a non-zero blend_mode blends
// additively. A second texture adds a second pass whose colour comes from that texture alone, and
// that pass is additive when blend_mode is 1. Blending is turned off and DestBlend set back to
// InvSrcAlpha at the end.
void VL_2D_Light::DrawSprites(const SpriteBatch& batch) {
    gfx::Device* device = FrameDevice();
    device->SetVertexFormat(gfx::VertexFormat::PosColorTex);
    SetTransforms(*device, batch.local);
    device->SetRenderState(RenderState::CullMode, gfx::Cull::None);
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    ModulateTextureAndDiffuse(*device);
    const bool two_textures = batch.second_texture != nullptr;
    const bool additive = !two_textures && batch.blend_mode != 0;
    device->SetRenderState(RenderState::DestBlend, additive ? Blend::One : Blend::InvSrcAlpha);
    device->SetTexture(0, batch.texture);
    device->SetIndices(batch.indices);
    device->SetStreamSource(batch.vertices);
    const auto draw = [&] {
        device->DrawIndexedPrimitive(gfx::Primitive::TriangleList, 0, 0, batch.sprite_count * 4, 0,
                                     batch.sprite_count * 2);
    };
    draw();
    if (two_textures) {
        device->SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
        device->SetTexture(0, batch.second_texture);
        if (batch.blend_mode == 1)
            device->SetRenderState(RenderState::DestBlend, Blend::One);
        draw();
    }
    device->SetRenderState(RenderState::AlphaBlendEnable, 0);
    device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
}

// Every frame is drawn twice, culling counter-clockwise faces and then clockwise ones, so both
// sides appear. Colour and alpha come from the texture alone, with no diffuse.
void VL_2D_Light::DrawTwoSided(const FrameListMesh& mesh) {
    gfx::Device* device = FrameDevice();
    device->SetVertexFormat(gfx::VertexFormat::PosNormalTex);
    SetTransforms(*device, mesh.local);
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    device->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
    device->SetTextureStageState(0, StageState::AlphaArg1, TextureArg::Texture);
    device->SetTexture(0, mesh.texture);
    device->SetIndices(mesh.indices);
    device->SetStreamSource(mesh.vertices);
    const auto& chain = CurrentScreenContext();
    for (const MeshFrame& frame : mesh.frames) {
        device->SetTransform(gfx::TransformKind::World, frame.transform * chain.WorldChain());
        for (const gfx::Cull cull : {gfx::Cull::CounterClockwise, gfx::Cull::Clockwise}) {
            device->SetRenderState(RenderState::CullMode, cull);
            device->DrawIndexedPrimitive(mesh.primitive, 0, 0, IndexedVertexCount(mesh),
                                         frame.start_index, frame.primitive_count);
        }
    }
    device->SetRenderState(RenderState::CullMode, gfx::Cull::None);
    device->SetRenderState(RenderState::AlphaBlendEnable, 0);
}

// The mesh prepares the device with its argument before the states are set. Alpha is texture ×
// TFactor with an all-ones factor, so it equals the texture's alpha. Afterwards both second
// arguments go back to diffuse, blending is turned off and the texture transform is disabled.
void VL_2D_Light::DrawTextured(TexturedMesh& mesh, int argument) {
    gfx::Device* device = FrameDevice();
    device->SetVertexFormat(gfx::VertexFormat::PosTex);
    mesh.Prepare(*device, argument);
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device->SetRenderState(RenderState::CullMode, gfx::Cull::None);
    device->SetRenderState(RenderState::ZEnable, 0);
    StageOp(*device, StageState::ColorOp, TextureOp::SelectArg1, StageState::ColorArg1,
            TextureArg::Texture, StageState::ColorArg2, TextureArg::Diffuse);
    StageOp(*device, StageState::AlphaOp, TextureOp::Modulate, StageState::AlphaArg1,
            TextureArg::Texture, StageState::AlphaArg2, TextureArg::TFactor);
    device->SetRenderState(RenderState::TextureFactor, 0xFFFFFFFFu);
    device->SetTexture(0, mesh.texture);
    device->SetStreamSource(mesh.vertices);
    device->DrawPrimitive(mesh.primitive, 0, mesh.primitive_count);
    device->SetTextureStageState(0, StageState::ColorArg2, TextureArg::Diffuse);
    device->SetTextureStageState(0, StageState::AlphaArg2, TextureArg::Diffuse);
    device->SetRenderState(RenderState::AlphaBlendEnable, 0);
    device->SetTextureStageState(0, StageState::TextureTransformFlags,
                                 gfx::TransformFlags::Disable);
}

void VL_2D_Light::DrawColouredQuad(const ScreenQuad* quad) {
    // A missing quad returns before any state changes, so the caller must call
    // LeaveColouredQuadStates itself when it skips a quad.
    if (quad == nullptr || quad->vertices == nullptr)
        return;
    gfx::Device* device = FrameDevice();
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    // Pre-transformed vertices whose colour and alpha come from the vertex diffuse. The arguments
    // are then pointed back at the texture.
    device->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Diffuse);
    device->SetTextureStageState(0, StageState::AlphaArg1, TextureArg::Diffuse);
    device->SetVertexFormat(gfx::VertexFormat::RhwColor);
    device->SetStreamSource(quad->vertices);
    device->DrawPrimitive(quad->primitive, 0, quad->primitive_count);
    LeaveColouredQuadStates();
}

// Blending stays on after a coloured quad, as the quad leaves it: a caller that skips a quad
// that would change no pixel calls this, so the next draws see the same states either way.
void VL_2D_Light::LeaveColouredQuadStates() {
    gfx::Device* device = FrameDevice();
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    device->SetTextureStageState(0, StageState::AlphaArg1, TextureArg::Texture);
}

// Pre-transformed, textured and alpha-blended, with alpha = texture × diffuse. The colour op is
// not set here, so the one left by the previous draw applies. Alpha goes back to selecting the
// texture alone afterwards.
void VL_2D_Light::DrawScreenSprite(const ScreenQuad& quad) {
    if (quad.vertices == nullptr)
        return;
    gfx::Device* device = FrameDevice();
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    device->SetRenderState(RenderState::ZEnable, 0);
    StageOp(*device, StageState::AlphaOp, TextureOp::Modulate, StageState::AlphaArg1,
            TextureArg::Texture, StageState::AlphaArg2, TextureArg::Diffuse);
    device->SetTexture(0, quad.texture);
    device->SetVertexFormat(gfx::VertexFormat::RhwColorTex);
    device->SetStreamSource(quad.vertices);
    device->DrawPrimitive(quad.primitive, 0, quad.primitive_count);
    device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
}

}  // namespace vellumo
