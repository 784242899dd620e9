#pragma once

// The baseline the drawing benchmarks compare with: one textured quad blended over the
// target with the fixed-function stages, no program of an item's own.

#include "platform/gfx/device.h"
#include "scene/screen_quad.h"

namespace vellumo::bench {

inline void DrawBareBlendedQuad(gfx::Device& device, const ScreenQuad& quad) {
    using gfx::StageState;
    using gfx::TextureArg;
    using gfx::TextureOp;
    device.SetRenderState(gfx::RenderState::AlphaBlendEnable, 1);
    device.SetRenderState(gfx::RenderState::SrcBlend, gfx::Blend::SrcAlpha);
    device.SetRenderState(gfx::RenderState::DestBlend, gfx::Blend::InvSrcAlpha);
    device.SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
    device.SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    device.SetTextureStageState(0, StageState::ColorArg2, TextureArg::Diffuse);
    device.SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
    device.SetTextureStageState(0, StageState::AlphaArg1, TextureArg::Texture);
    device.SetTextureStageState(0, StageState::AlphaArg2, TextureArg::Diffuse);
    device.SetVertexFormat(quad.format);
    device.SetStreamSource(quad.vertices);
    device.SetTexture(0, quad.texture);
    device.DrawPrimitive(gfx::Primitive::TriangleStrip, 0, 2);
    device.SetRenderState(gfx::RenderState::AlphaBlendEnable, 0);
}

}  // namespace vellumo::bench
