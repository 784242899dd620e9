#include "platform/gfx/effects/particle_effects.h"

#include <array>

#include "platform/gfx/effects/brush_program_parts.h"
#include "platform/gfx/effects/sprite_program_parts.h"

namespace vellumo::gfx {

namespace {

using brush_programs::Floats;
using brush_programs::kBrushVertex;
using brush_programs::kOpaque;
using brush_programs::Sampler;
using sprite_programs::kSpriteBlendAdd;
using sprite_programs::kSpriteBlendMax;
using sprite_programs::kSpriteBlendOver;
using sprite_programs::kSpriteVertex;

// ---- Discharge glow ("common_res.dll" 97) ----

// "Blend_Max": the glow picture of every sprite, tinted by its vertex colour, kept at the
// brightest value each pixel of the glow target receives.
constexpr std::string_view kGlowMaxFragment = R"(
uniform sampler2D Texture1;
in vec2 v_uv;
in vec4 v_color;
out vec4 frag_color;
void main() {
    frag_color = texture(Texture1, v_uv) * v_color;
}
)";

// "Common": the sprites themselves, added to what is drawn by their alpha.
constexpr std::string_view kGlowCommonFragment = kGlowMaxFragment;

// "Blend_Normal" and "Blend_Screen": the picture so far ("Texture1") under the glow target
// ("Texture2"), whose alpha says how much of "BlendColor" lights each pixel; BlendColor's
// alpha scales the whole glow. Both draw the picture area opaque.
#define VL_GLOW_COMPOSITE                                                            \
    "uniform sampler2D Texture1;\n"                                                  \
    "uniform sampler2D Texture2;\n"                                                  \
    "uniform vec4 BlendColor;\n"                                                     \
    "in vec2 v_uv;\n"                                                                \
    "out vec4 frag_color;\n" VL_FINITE                                               \
    "vec3 vl_blend(vec3 b, vec3 c, float k);\n"                                      \
    "void main() {\n"                                                                \
    "    vec3 b = texture(Texture1, v_uv).rgb;\n"                                    \
    "    float g = texture(Texture2, v_uv).a;\n"                                     \
    "    vec3 c = clamp(BlendColor.rgb, 0.0, 1.0);\n"                                \
    "    float s = vl_finite(BlendColor.a) ? clamp(BlendColor.a, 0.0, 1.0) : 0.0;\n" \
    "    frag_color = vec4(vl_blend(b, c, clamp(g * s, 0.0, 1.0)), 1.0);\n"          \
    "}\n"

constexpr std::string_view kGlowNormalFragment =
    VL_GLOW_COMPOSITE "vec3 vl_blend(vec3 b, vec3 c, float k) { return mix(b, c, k); }\n";
constexpr std::string_view kGlowScreenFragment = VL_GLOW_COMPOSITE
    "vec3 vl_blend(vec3 b, vec3 c, float k) { return 1.0 - (1.0 - b) * (1.0 - c * k); }\n";

constexpr std::array<EffectPassDef, 1> kGlowMaxPass = {
    {{kSpriteVertex, kGlowMaxFragment, kSpriteBlendMax}}};
constexpr std::array<EffectPassDef, 1> kGlowCommonPass = {
    {{kSpriteVertex, kGlowCommonFragment, kSpriteBlendAdd}}};
constexpr std::array<EffectPassDef, 1> kGlowNormalPass = {
    {{kBrushVertex, kGlowNormalFragment, kOpaque}}};
constexpr std::array<EffectPassDef, 1> kGlowScreenPass = {
    {{kBrushVertex, kGlowScreenFragment, kOpaque}}};

constexpr std::array<EffectTechniqueDef, 4> kGlowTechniques = {{
    {"Blend_Max", kGlowMaxPass},
    {"Blend_Normal", kGlowNormalPass},
    {"Blend_Screen", kGlowScreenPass},
    {"Common", kGlowCommonPass},
}};
constexpr std::array<EffectParamDef, 3> kGlowParams = {{
    Sampler("Texture1", Address::Clamp),
    Sampler("Texture2", Address::Clamp),
    Floats("BlendColor", 4),
}};
constexpr std::array<std::string_view, 3> kGlowSignature = {"Blend_Max", "Common", "BlendColor"};

// ---- Explosion ("Main") ----

// A fireball of drifting noise: the radial profile of "GradientTex" (red: 1 at the centre,
// 0 at the rim) roughened by the noise, read at two offsets ("noise_shift") that cross-fade
// within each second ("time" = (f, 1 − f)). "noise_params" = (threshold, scale, contrast):
// the noise is read at scale × 4 tiles across the sprite, pushes the heat by ± contrast, and
// heat above 1 − threshold burns. Heat runs from "color2" (cool) to "color1" (hot). Fading
// out ("phase_3rd".x) eats the heat away; fading in ("phase_1st") flashes it white. The
// vertex colour gives only the alpha: its colour is the tint, already "color1".
constexpr std::string_view kExplosionFragment = R"(
uniform sampler2D GradientTex;
uniform sampler2D NoiseTex;
uniform vec3 color1;
uniform vec3 color2;
uniform vec4 noise_shift;
uniform vec3 noise_params;
uniform vec2 time;
uniform vec2 phase_3rd;
uniform float phase_1st;
in vec2 v_uv;
in vec4 v_color;
out vec4 frag_color;
bool vl_finite(float x) { return (floatBitsToUint(x) & 0x7F800000u) != 0x7F800000u; }
void main() {
    vec4 shift = noise_shift;
    if (!(vl_finite(shift.x) && vl_finite(shift.y) && vl_finite(shift.z) && vl_finite(shift.w)))
        shift = vec4(0.0);
    float scale = vl_finite(noise_params.y) ? noise_params.y * 4.0 : 0.0;
    vec2 q = (v_uv - 0.5) * scale;
    float n = texture(NoiseTex, q + shift.xy).r * time.y + texture(NoiseTex, q + shift.zw).r * time.x;
    float r = min(length(v_uv - 0.5) * 2.0, 1.0);
    float profile = texture(GradientTex, vec2(r, 0.5)).r;
    float heat = clamp(profile + noise_params.z * (2.0 * n - 1.0) - phase_3rd.x, 0.0, 1.0);
    float burn = clamp((heat - (1.0 - noise_params.x)) * 4.0, 0.0, 1.0);
    vec3 c = mix(color2, color1, heat) + vec3(phase_1st);
    if (!(vl_finite(c.r) && vl_finite(c.g) && vl_finite(c.b) && vl_finite(burn)))
        discard;
    frag_color = vec4(clamp(c, 0.0, 1.0), burn * v_color.a);
}
)";

constexpr std::array<EffectPassDef, 1> kExplosionPass = {
    {{kSpriteVertex, kExplosionFragment, kSpriteBlendOver}}};
constexpr std::array<EffectTechniqueDef, 1> kExplosionTechniques = {{{"Main", kExplosionPass}}};
constexpr std::array<EffectParamDef, 9> kExplosionParams = {{
    Sampler("GradientTex", Address::Clamp),
    Sampler("NoiseTex", Address::Wrap),
    Floats("color1", 3),
    Floats("color2", 3),
    Floats("noise_shift", 4),
    Floats("noise_params", 3),
    Floats("time", 2),
    Floats("phase_3rd", 2),
    Floats("phase_1st", 1),
}};
constexpr std::array<std::string_view, 3> kExplosionSignature = {"noise_shift", "noise_params",
                                                                 "GradientTex"};

// Documents carry the explosion's effect themselves; no module id names it.
constexpr std::array<EffectDef, 2> kParticleEffects = {{
    {"Discharge glow", "common_res.dll", 97, kGlowSignature, kGlowTechniques, kGlowParams},
    {"Explosion", "", 0, kExplosionSignature, kExplosionTechniques, kExplosionParams},
}};

}  // namespace

std::span<const EffectDef> ParticleEffects() {
    return kParticleEffects;
}

}  // namespace vellumo::gfx
