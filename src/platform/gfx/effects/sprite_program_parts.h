#pragma once

// What the sprite programs (particles, generators, text) share: the vertex stage that
// carries a quad's picture coordinates and colour through the world chain, the finiteness
// test on the bits, and the five-state blends of their passes. Included by the files of
// sprite programs only.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/gfx/effect_table.h"

namespace vellumo::gfx::sprite_programs {

// Sprites: picture pixels through the world chain, the vertex colour and one texture pair.
inline constexpr std::string_view kSpriteVertex = R"(
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_tex0;
    v_color = a_color;
    gl_Position = vl_clip(vl_world_view_proj * vec4(a_position.xyz, 1.0));
}
)";

#define VL_FINITE \
    "bool vl_finite(float x) { return (floatBitsToUint(x) & 0x7F800000u) != 0x7F800000u; }\n"

inline constexpr std::array<EffectPassState, 5> kSpriteBlendMax = {{
    {RenderState::AlphaBlendEnable, 1},
    {RenderState::SrcBlend, uint32_t(Blend::One)},
    {RenderState::DestBlend, uint32_t(Blend::One)},
    {RenderState::BlendOp, uint32_t(BlendOp::Max)},
    {RenderState::CullMode, uint32_t(Cull::None)},
}};
inline constexpr std::array<EffectPassState, 5> kSpriteBlendAdd = {{
    {RenderState::AlphaBlendEnable, 1},
    {RenderState::SrcBlend, uint32_t(Blend::SrcAlpha)},
    {RenderState::DestBlend, uint32_t(Blend::One)},
    {RenderState::BlendOp, uint32_t(BlendOp::Add)},
    {RenderState::CullMode, uint32_t(Cull::None)},
}};
inline constexpr std::array<EffectPassState, 5> kSpriteBlendOver = {{
    {RenderState::AlphaBlendEnable, 1},
    {RenderState::SrcBlend, uint32_t(Blend::SrcAlpha)},
    {RenderState::DestBlend, uint32_t(Blend::InvSrcAlpha)},
    {RenderState::BlendOp, uint32_t(BlendOp::Add)},
    {RenderState::CullMode, uint32_t(Cull::None)},
}};

}  // namespace vellumo::gfx::sprite_programs
