#include "platform/gfx/effects/generator_effects.h"

#include <array>

#include "platform/gfx/effects/brush_program_parts.h"
#include "platform/gfx/effects/sprite_program_parts.h"

namespace vellumo::gfx {

namespace {

using brush_programs::Floats;
using brush_programs::kBlendOver;
using brush_programs::kBrushVertex;
using brush_programs::kOpaque;
using brush_programs::Sampler;
using sprite_programs::kSpriteBlendAdd;
using sprite_programs::kSpriteBlendMax;
using sprite_programs::kSpriteBlendOver;
using sprite_programs::kSpriteVertex;

// ---- Plant ("Main") ----

// The picture sways about its foot (the bottom edge, v = 1): a wave runs up the stem,
// "Frequency" waves over its height moving once a second of "Time", swinging the picture
// sideways by up to "WMagnitude" of its width, growing with the height above the foot; the
// whole plant also leans by "BMagnitude", growing with the square of the height, slowly in
// and out with "Time". "color" tints it; it blends over the picture.
constexpr std::string_view kPlantFragment =
    "uniform sampler2D Texture;\n"
    "uniform float Time;\n"
    "uniform float Frequency;\n"
    "uniform float WMagnitude;\n"
    "uniform float BMagnitude;\n"
    "uniform vec4 color;\n"
    "in vec2 v_uv;\n"
    "in vec4 v_color;\n"
    "out vec4 frag_color;\n" VL_FINITE R"(
const float kTau = 6.2831853;
void main() {
    float h = 1.0 - v_uv.y;
    float t = vl_finite(Time) ? fract(Time / 64.0) * 64.0 : 0.0;
    float wave = WMagnitude * h * sin(kTau * (Frequency * h - t));
    float bend = BMagnitude * h * h * sin(kTau * t / 8.0);
    float shift = vl_finite(wave + bend) ? wave + bend : 0.0;
    vec2 uv = vec2(v_uv.x - shift, v_uv.y);
    if (uv.x < 0.0 || uv.x > 1.0)
        discard;
    frag_color = texture(Texture, uv) * clamp(color, 0.0, 1.0);
}
)";

constexpr std::array<EffectPassDef, 1> kPlantPass = {{{kSpriteVertex, kPlantFragment, kBlendOver}}};
constexpr std::array<EffectTechniqueDef, 1> kPlantTechniques = {{{"Main", kPlantPass}}};
constexpr std::array<EffectParamDef, 6> kPlantParams = {{
    Sampler("Texture", Address::Clamp),
    Floats("Time", 1),
    Floats("Frequency", 1),
    Floats("WMagnitude", 1),
    Floats("BMagnitude", 1),
    Floats("color", 4),
}};
constexpr std::array<std::string_view, 3> kPlantSignature = {"Frequency", "WMagnitude",
                                                             "BMagnitude"};

// ---- Static animation ("common_res.dll" 116) ----

// "Blend_Normal": the current frame in "Color" (its alpha the item's), over the picture.
constexpr std::string_view kAnimationFragment = R"(
uniform sampler2D Texture;
uniform vec4 Color;
in vec2 v_uv;
in vec4 v_color;
out vec4 frag_color;
void main() {
    frag_color = texture(Texture, v_uv) * clamp(Color, 0.0, 1.0);
}
)";

constexpr std::array<EffectPassDef, 1> kAnimationPass = {
    {{kSpriteVertex, kAnimationFragment, kBlendOver}}};
constexpr std::array<EffectTechniqueDef, 1> kAnimationTechniques = {
    {{"Blend_Normal", kAnimationPass}}};
constexpr std::array<EffectParamDef, 2> kAnimationParams = {{
    Sampler("Texture", Address::Clamp),
    Floats("Color", 4),
}};
constexpr std::array<std::string_view, 2> kAnimationSignature = {"Blend_Normal", "Color"};

// ---- Lightning ----

// "BlendMask_Max": the bolt's strips, picture times vertex colour, keeping the brightest
// value each pixel of the mask receives.
constexpr std::string_view kMaskFragment = R"(
uniform sampler2D Texture1;
in vec2 v_uv;
in vec4 v_color;
out vec4 frag_color;
void main() {
    frag_color = texture(Texture1, v_uv) * v_color;
}
)";

// "CommonTex": the mask ("Texture1") over the picture by its alpha.
constexpr std::string_view kCommonTexFragment = R"(
uniform sampler2D Texture1;
in vec2 v_uv;
out vec4 frag_color;
void main() {
    frag_color = texture(Texture1, v_uv);
}
)";

// "Blend_SumTex": the mask added to the picture by its alpha (same program, other blend).
constexpr std::string_view kSumTexFragment = kCommonTexFragment;

// "Blend_ScreenTex" and "Blend_ColorDodgeTex": the picture so far ("Texture1") and the mask
// ("Texture2"), whose colour lights each pixel by the mask's alpha; opaque.
#define VL_MASK_COMPOSITE                                            \
    "uniform sampler2D Texture1;\n"                                  \
    "uniform sampler2D Texture2;\n"                                  \
    "in vec2 v_uv;\n"                                                \
    "out vec4 frag_color;\n"                                         \
    "vec3 vl_blend(vec3 b, vec3 c);\n"                               \
    "void main() {\n"                                                \
    "    vec3 b = texture(Texture1, v_uv).rgb;\n"                    \
    "    vec4 m = texture(Texture2, v_uv);\n"                        \
    "    vec3 c = clamp(m.rgb * m.a, 0.0, 1.0);\n"                   \
    "    frag_color = vec4(clamp(vl_blend(b, c), 0.0, 1.0), 1.0);\n" \
    "}\n"

constexpr std::string_view kScreenTexFragment =
    VL_MASK_COMPOSITE "vec3 vl_blend(vec3 b, vec3 c) { return 1.0 - (1.0 - b) * (1.0 - c); }\n";
constexpr std::string_view kColorDodgeTexFragment = VL_MASK_COMPOSITE
    "vec3 vl_blend(vec3 b, vec3 c) { return b / max(1.0 - c, vec3(1.0 / 255.0)); }\n";

constexpr std::array<EffectPassDef, 1> kMaskPass = {
    {{kSpriteVertex, kMaskFragment, kSpriteBlendMax}}};
constexpr std::array<EffectPassDef, 1> kCommonTexPass = {
    {{kBrushVertex, kCommonTexFragment, kSpriteBlendOver}}};
constexpr std::array<EffectPassDef, 1> kSumTexPass = {
    {{kBrushVertex, kSumTexFragment, kSpriteBlendAdd}}};
constexpr std::array<EffectPassDef, 1> kScreenTexPass = {
    {{kBrushVertex, kScreenTexFragment, kOpaque}}};
constexpr std::array<EffectPassDef, 1> kColorDodgeTexPass = {
    {{kBrushVertex, kColorDodgeTexFragment, kOpaque}}};

constexpr std::array<EffectTechniqueDef, 5> kLightningTechniques = {{
    {"BlendMask_Max", kMaskPass},
    {"CommonTex", kCommonTexPass},
    {"Blend_ScreenTex", kScreenTexPass},
    {"Blend_ColorDodgeTex", kColorDodgeTexPass},
    {"Blend_SumTex", kSumTexPass},
}};
constexpr std::array<EffectParamDef, 2> kLightningParams = {{
    Sampler("Texture1", Address::Clamp),
    Sampler("Texture2", Address::Clamp),
}};
constexpr std::array<std::string_view, 3> kLightningSignature = {"BlendMask_Max", "CommonTex",
                                                                 "Blend_ColorDodgeTex"};

// Documents carry the plant's and the lightning's effects themselves; no module id names them.
constexpr std::array<EffectDef, 3> kGeneratorEffects = {{
    {"Plant", "", 0, kPlantSignature, kPlantTechniques, kPlantParams},
    {"Static animation", "common_res.dll", 116, kAnimationSignature, kAnimationTechniques,
     kAnimationParams},
    {"Lightning", "", 0, kLightningSignature, kLightningTechniques, kLightningParams},
}};

}  // namespace

std::span<const EffectDef> GeneratorEffects() {
    return kGeneratorEffects;
}

}  // namespace vellumo::gfx
