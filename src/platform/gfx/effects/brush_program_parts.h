#pragma once

// What the brush programs share: the vertex stage over the picture area, the fragment
// prelude with the mask and the finiteness tests, the blend states of their passes and the
// macros that make a program's masked and unmasked variants. Included by the files of
// brush programs only.

#include <array>
#include <string_view>

#include "platform/gfx/effect_table.h"

namespace vellumo::gfx::brush_programs {

// Every brush program draws the picture area (or a brush's own grid) with the picture's
// texture coordinates in a_tex0.
inline constexpr std::string_view kBrushVertex = R"(
out vec2 v_uv;
void main() {
    v_uv = a_tex0;
    gl_Position = vl_clip(vl_world_view_proj * vec4(a_position.xyz, 1.0));
}
)";

// What every brush program shares. A parameter built from a scale or ratio of zero holds an
// infinity or NaN; the programs test for them on the bits, which no compiler folds away,
// and then draw the brush's undistorted limit instead of NaN.
#define VL_BRUSH_COMMON                                                                       \
    "uniform sampler2D Background;\n"                                                         \
    "uniform sampler2D Mask;\n"                                                               \
    "in vec2 v_uv;\n"                                                                         \
    "out vec4 frag_color;\n"                                                                  \
    "#ifdef VL_NO_MASK\n"                                                                     \
    "#define vl_mask(uv) vec4(1.0)\n"                                                         \
    "#else\n"                                                                                 \
    "#define vl_mask(uv) texture(Mask, uv)\n"                                                 \
    "#endif\n"                                                                                \
    "bool vl_finite(float x) { return (floatBitsToUint(x) & 0x7F800000u) != 0x7F800000u; }\n" \
    "bool vl_finite(vec2 v) { return vl_finite(v.x) && vl_finite(v.y); }\n"                   \
    "float vl_ratio(float a, float b) {\n"                                                    \
    "    float r = a / b;\n"                                                                  \
    "    return vl_finite(r) && r > 0.0 ? r : 1.0;\n"                                         \
    "}\n"

// The picture at uv. In plain mode ("Main") the brush blends over what is drawn, so it
// shows by the amount k; in FX mode it replaces the picture so far and is opaque.
#define VL_BRUSH_OUT                                       \
    "vec4 vl_out(vec2 uv, float k) {\n"                    \
    "#ifdef VL_MAIN\n"                                     \
    "    return vec4(texture(Background, uv).rgb, k);\n"   \
    "#else\n"                                              \
    "    return vec4(texture(Background, uv).rgb, 1.0);\n" \
    "#endif\n"                                             \
    "}\n"

#define VL_MAIN_DEFINE "#define VL_MAIN\n"
// Without a mask a brush acts everywhere, as it does through the white texture that stands
// in for a missing one; the variant leaves out the lookup instead of reading that white.
#define VL_NO_MASK_DEFINE "#define VL_NO_MASK\n"

inline constexpr std::array<EffectPassState, 4> kBlendOver = {{
    {RenderState::AlphaBlendEnable, 1},
    {RenderState::SrcBlend, uint32_t(Blend::SrcAlpha)},
    {RenderState::DestBlend, uint32_t(Blend::InvSrcAlpha)},
    {RenderState::CullMode, uint32_t(Cull::None)},
}};
// Blending with the factors the device already holds.
inline constexpr std::array<EffectPassState, 2> kBlendHeld = {{
    {RenderState::AlphaBlendEnable, 1},
    {RenderState::CullMode, uint32_t(Cull::None)},
}};
inline constexpr std::array<EffectPassState, 2> kOpaque = {{
    {RenderState::AlphaBlendEnable, 0},
    {RenderState::CullMode, uint32_t(Cull::None)},
}};
inline constexpr std::array<EffectPassState, 1> kBlendOff = {{
    {RenderState::AlphaBlendEnable, 0},
}};

inline constexpr EffectParamDef Sampler(std::string_view name, Address address) {
    return {name, ParamType::Texture, 0, name, address, Filter::Linear};
}
inline constexpr EffectParamDef Floats(std::string_view name, uint8_t count) {
    return {name, count == 1 ? ParamType::Float : ParamType::Vector, count, name};
}

// A pass of one brush program and its variant for when no mask is bound.
#define VL_MASKED_PASS(name, fragment, unmasked_fragment, states)                       \
    constexpr EffectPassDef name##Unmasked = {kBrushVertex, unmasked_fragment, states}; \
    constexpr std::array<EffectPassDef, 1> name = {                                     \
        {{kBrushVertex, fragment, states, &name##Unmasked, "Mask"}}};

// Plain mode ("Main") blends over what is drawn; FX mode ("MainFX") replaces the picture so
// far and must be opaque.
#define VL_MAIN_AND_FX(prefix, body)                                                            \
    constexpr std::string_view prefix##Main = VL_MAIN_DEFINE VL_BRUSH_COMMON VL_BRUSH_OUT body; \
    constexpr std::string_view prefix##FX = VL_BRUSH_COMMON VL_BRUSH_OUT body;                  \
    constexpr std::string_view prefix##MainUnmasked =                                           \
        VL_NO_MASK_DEFINE VL_MAIN_DEFINE VL_BRUSH_COMMON VL_BRUSH_OUT body;                     \
    constexpr std::string_view prefix##FXUnmasked =                                             \
        VL_NO_MASK_DEFINE VL_BRUSH_COMMON VL_BRUSH_OUT body;                                    \
    VL_MASKED_PASS(prefix##MainPass, prefix##Main, prefix##MainUnmasked, kBlendOver)            \
    VL_MASKED_PASS(prefix##FXPass, prefix##FX, prefix##FXUnmasked, kOpaque)                     \
    constexpr std::array<EffectTechniqueDef, 2> prefix##Techniques = {                          \
        {{"Main", prefix##MainPass}, {"MainFX", prefix##FXPass}}};

}  // namespace vellumo::gfx::brush_programs
