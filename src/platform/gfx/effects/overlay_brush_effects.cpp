#include <array>

#include "platform/gfx/effects/brush_effects.h"
#include "platform/gfx/effects/brush_program_parts.h"

namespace vellumo::gfx {

namespace {

using namespace brush_programs;

// ---- Pattern brush ("common_res.dll" 78): a tiled pattern laid over the picture ----

// The pattern's texture coordinate is the picture's times "coord_transf" (a 2 x 2 matrix,
// row vector times matrix: the tile counts, their mirroring and the turn) plus "offset";
// the pattern wraps, so it tiles. "mix_color" tints it and its alpha says how much of it
// shows. "scale" (the pattern's aspect) is accepted: the tile counts already carry it.
#define VL_PATTERN                                                                      \
    "uniform sampler2D Pattern;\n"                                                      \
    "uniform vec4 coord_transf;\n"                                                      \
    "uniform vec2 offset_;\n"                                                           \
    "uniform vec4 mix_color;\n"                                                         \
    "void main() {\n"                                                                   \
    "    vec4 m = vl_mask(v_uv);\n"                                                     \
    "    vec2 q = vec2(v_uv.x * coord_transf.x + v_uv.y * coord_transf.z,\n"            \
    "                  v_uv.x * coord_transf.y + v_uv.y * coord_transf.w) + offset_;\n" \
    "    bool shown = vl_finite(q) && vl_finite(mix_color.a);\n"                        \
    "    vec4 p = shown ? texture(Pattern, q) * mix_color : vec4(0.0);\n"               \
    "    float k = clamp(m.a * p.a, 0.0, 1.0);\n"                                       \
    "#ifdef VL_MAIN\n"                                                                  \
    "    frag_color = vec4(p.rgb, k);\n"                                                \
    "#else\n"                                                                           \
    "    frag_color = vec4(mix(texture(Background, v_uv).rgb, p.rgb, k), 1.0);\n"       \
    "#endif\n"                                                                          \
    "}\n"

// ---- Background copy ("common_res.dll" 75): the picture read at "offset" ----

// The picture's addressing mirrors, so an offset of a whole picture (the brush's flags)
// shows the picture flipped: a reflection.
#define VL_COPY                                                                    \
    "uniform vec2 offset_;\n"                                                      \
    "void main() {\n"                                                              \
    "    vec4 m = vl_mask(v_uv);\n"                                                \
    "    vec2 uv = v_uv + offset_;\n"                                              \
    "    if (!vl_finite(uv)) uv = v_uv;\n"                                         \
    "    vec3 copy = texture(Background, uv).rgb;\n"                               \
    "#ifdef VL_MAIN\n"                                                             \
    "    frag_color = vec4(copy, m.a);\n"                                          \
    "#else\n"                                                                      \
    "    frag_color = vec4(mix(texture(Background, v_uv).rgb, copy, m.a), 1.0);\n" \
    "#endif\n"                                                                     \
    "}\n"

// ---- Light brushes ("common_res.dll" 76) ----

// "Main" and "MainFX" (the first light brush): the picture brightened by 1 + "multiplier"
// where the mask is painted.
#define VL_LIGHT                                                          \
    "uniform float multiplier;\n"                                         \
    "void main() {\n"                                                     \
    "    vec4 m = vl_mask(v_uv);\n"                                       \
    "    float k = vl_finite(multiplier) ? max(multiplier, 0.0) : 0.0;\n" \
    "    vec3 c = texture(Background, v_uv).rgb;\n"                       \
    "    vec3 lit = min(c * (1.0 + k * m.a), vec3(1.0));\n"               \
    "#ifdef VL_MAIN\n"                                                    \
    "    frag_color = vec4(lit, m.a);\n"                                  \
    "#else\n"                                                             \
    "    frag_color = vec4(lit, 1.0);\n"                                  \
    "#endif\n"                                                            \
    "}\n"

// The blend techniques (the second light brush): "BlendColor" blended over "Texture1" (the
// picture or the picture so far) by one of four laws, shown by BlendColor's alpha where
// "Texture2" (the mask) is painted. They draw the picture area opaque in either mode.
#define VL_LIGHT_BLEND_COMMON                                                                 \
    "uniform sampler2D Texture1;\n"                                                           \
    "uniform sampler2D Texture2;\n"                                                           \
    "uniform vec4 BlendColor;\n"                                                              \
    "in vec2 v_uv;\n"                                                                         \
    "out vec4 frag_color;\n"                                                                  \
    "bool vl_finite(float x) { return (floatBitsToUint(x) & 0x7F800000u) != 0x7F800000u; }\n" \
    "vec3 vl_blend(vec3 b, vec3 c);\n"                                                        \
    "void main() {\n"                                                                         \
    "#ifdef VL_NO_MASK\n"                                                                     \
    "    float m = 1.0;\n"                                                                    \
    "#else\n"                                                                                 \
    "    float m = texture(Texture2, v_uv).a;\n"                                              \
    "#endif\n"                                                                                \
    "    vec3 b = texture(Texture1, v_uv).rgb;\n"                                             \
    "    vec3 c = clamp(BlendColor.rgb, 0.0, 1.0);\n"                                         \
    "    float a = vl_finite(BlendColor.a) ? clamp(BlendColor.a, 0.0, 1.0) : 0.0;\n"          \
    "    frag_color = vec4(mix(b, vl_blend(b, c), a * m), 1.0);\n"                            \
    "}\n"

#define VL_BLEND_NORMAL "vec3 vl_blend(vec3 b, vec3 c) { return c; }\n"
#define VL_BLEND_SCREEN "vec3 vl_blend(vec3 b, vec3 c) { return 1.0 - (1.0 - b) * (1.0 - c); }\n"
// A colour channel of 1 dodges everything lit to white, and leaves black black.
#define VL_BLEND_DODGE \
    "vec3 vl_blend(vec3 b, vec3 c) { return min(b / max(1.0 - c, vec3(1e-3)), vec3(1.0)); }\n"
#define VL_BLEND_SUM "vec3 vl_blend(vec3 b, vec3 c) { return min(b + c, vec3(1.0)); }\n"

// A blend technique and its variant for when no mask is bound to "Texture2".
#define VL_LIGHT_BLEND_PASS(name, law)                                                        \
    constexpr std::string_view name##Fragment = VL_LIGHT_BLEND_COMMON law;                    \
    constexpr std::string_view name##FragmentUnmasked =                                       \
        VL_NO_MASK_DEFINE VL_LIGHT_BLEND_COMMON law;                                          \
    constexpr EffectPassDef name##Unmasked = {kBrushVertex, name##FragmentUnmasked, kOpaque}; \
    constexpr std::array<EffectPassDef, 1> name = {                                           \
        {{kBrushVertex, name##Fragment, kOpaque, &name##Unmasked, "Texture2"}}};

VL_MAIN_AND_FX(kPattern, VL_PATTERN)
VL_MAIN_AND_FX(kCopy, VL_COPY)
VL_MAIN_AND_FX(kLight, VL_LIGHT)
VL_LIGHT_BLEND_PASS(kBlendNormalPass, VL_BLEND_NORMAL)
VL_LIGHT_BLEND_PASS(kBlendScreenPass, VL_BLEND_SCREEN)
VL_LIGHT_BLEND_PASS(kColorDodgePass, VL_BLEND_DODGE)
VL_LIGHT_BLEND_PASS(kBlendSumPass, VL_BLEND_SUM)

constexpr std::array<EffectParamDef, 8> kPatternParams = {{
    Sampler("Background", Address::Mirror),
    Sampler("Mask", Address::Mirror),
    Sampler("Pattern", Address::Wrap),
    Floats("scale", 2),
    {"offset", ParamType::Vector, 2, "offset_"},
    Floats("coord_transf", 4),
    Floats("mix_color", 4),
    Floats("Scale", 2),
}};
constexpr std::array<std::string_view, 3> kPatternSignature = {"Pattern", "coord_transf",
                                                               "mix_color"};

constexpr std::array<EffectParamDef, 4> kCopyParams = {{
    Sampler("Background", Address::Mirror),
    Sampler("Mask", Address::Mirror),
    {"offset", ParamType::Vector, 2, "offset_"},
    Floats("Scale", 2),
}};
constexpr std::array<std::string_view, 2> kCopySignature = {"offset", "MainFX"};

// The light's "Main" and "MainFX", then the four blends of the second light brush.
constexpr std::array<EffectTechniqueDef, 6> kLightAndBlendTechniques = {{
    kLightTechniques[0],
    kLightTechniques[1],
    {"Blend_Normal", kBlendNormalPass},
    {"Blend_Screen", kBlendScreenPass},
    {"PS_ColorDodge", kColorDodgePass},
    {"Blend_Sum", kBlendSumPass},
}};
constexpr std::array<EffectParamDef, 7> kLightParams = {{
    Sampler("Background", Address::Clamp),
    Sampler("Mask", Address::Clamp),
    Sampler("Texture1", Address::Clamp),
    Sampler("Texture2", Address::Clamp),
    Floats("multiplier", 1),
    Floats("BlendColor", 4),
    Floats("Scale", 2),
}};
constexpr std::array<std::string_view, 3> kLightSignature = {"multiplier", "BlendColor",
                                                             "Blend_Screen"};

constexpr std::array<EffectDef, 3> kOverlayEffects = {{
    {"Pattern", "common_res.dll", 78, kPatternSignature, kPatternTechniques, kPatternParams},
    {"Copy", "common_res.dll", 75, kCopySignature, kCopyTechniques, kCopyParams},
    {"Light", "common_res.dll", 76, kLightSignature, kLightAndBlendTechniques, kLightParams},
}};

}  // namespace

std::span<const EffectDef> OverlayBrushEffects() {
    return kOverlayEffects;
}

}  // namespace vellumo::gfx
