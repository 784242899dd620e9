#include <array>

#include "platform/gfx/effects/brush_effects.h"
#include "platform/gfx/effects/brush_program_parts.h"

namespace vellumo::gfx {

namespace {

using namespace brush_programs;

// ---- Waves brush ("common_res.dll" 77): plane waves along "direction" ----

// The picture is displaced along "direction_n" by amplitude * sin(frequency * s + time),
// s the distance along "direction" in picture heights ("Scale" carries the aspect). As time
// grows the crests travel against "direction", which the brush sends reversed.
#define VL_WAVES                                                             \
    "uniform vec2 direction;\n"                                              \
    "uniform vec2 direction_n;\n"                                            \
    "uniform float frequency;\n"                                             \
    "uniform float amplitude;\n"                                             \
    "uniform float time;\n"                                                  \
    "uniform vec2 Scale;\n"                                                  \
    "void main() {\n"                                                        \
    "    vec4 m = vl_mask(v_uv);\n"                                          \
    "    vec2 square = vec2(vl_ratio(Scale.x, Scale.y), 1.0);\n"             \
    "    float w = sin(frequency * dot(v_uv * square, direction) + time);\n" \
    "    vec2 shift = direction_n * (amplitude * w) / square;\n"             \
    "    if (!vl_finite(shift)) shift = vec2(0.0);\n"                        \
    "    frag_color = vl_out(v_uv + m.a * shift, m.a);\n"                    \
    "}\n"

// ---- Underwater brush ("common_res.dll" 88): the picture wobbling as under water ----

// Two crossing swells: "frequency" is (aspect, 1) times the spatial frequency, so they are
// round on the picture; the horizontal and vertical displacements run at different speeds.
#define VL_UNDERWATER                                                         \
    "uniform vec2 frequency;\n"                                               \
    "uniform float amplitude;\n"                                              \
    "uniform float time;\n"                                                   \
    "void main() {\n"                                                         \
    "    vec4 m = vl_mask(v_uv);\n"                                           \
    "    vec2 a = v_uv * frequency;\n"                                        \
    "    vec2 shift = amplitude * vec2(sin(0.5 * a.x + a.y + time),\n"        \
    "                                  cos(a.x - 0.5 * a.y + 1.3 * time));\n" \
    "    if (!vl_finite(shift)) shift = vec2(0.0);\n"                         \
    "    frag_color = vl_out(v_uv + m.a * shift, m.a);\n"                     \
    "}\n"

// ---- Water brush ("common_res.dll" 90): a lit water surface ----

// The bump map tiles the picture by "Scale" and drifts by "Direction2" per unit of "Time";
// its slopes, turned and scaled by "BampTrans" (a 2 x 2 matrix, row vector times matrix),
// and swelled by bands that travel along the flow ("Direction1" is the flow over the
// wavelength), refract the picture. The surface's normal leans by the slopes in a frame with
// y up; "Vhalf" is the light's half vector in that frame. Glints follow the shape σ
// ("P1".x + 1): exp(-(1 - n·h) / σ), scaled by "P2".y; "Shadows" darkens the facets turned
// from the light; "Color" tints the water. A shape the brush cannot form (σ of 0, 1 or above
// 2) gives non-finite "P1" or "P2": then the picture shows undistorted.
#define VL_WATER                                                                  \
    "uniform sampler2D BumpMap;\n"                                                \
    "uniform vec4 BampTrans;\n"                                                   \
    "uniform vec3 P1;\n"                                                          \
    "uniform vec3 P2;\n"                                                          \
    "uniform float Time;\n"                                                       \
    "uniform vec2 Direction1;\n"                                                  \
    "uniform vec2 Direction2;\n"                                                  \
    "uniform float Shadows;\n"                                                    \
    "uniform vec3 Vhalf;\n"                                                       \
    "uniform vec3 Color;\n"                                                       \
    "uniform vec2 Scale;\n"                                                       \
    "bool vl_finite(vec3 v) { return vl_finite(v.xy) && vl_finite(v.z); }\n"      \
    "void main() {\n"                                                             \
    "    vec4 m = vl_mask(v_uv);\n"                                               \
    "    vec3 base = texture(Background, v_uv).rgb;\n"                            \
    "    vec3 water = base;\n"                                                    \
    "    if (vl_finite(P1) && vl_finite(P2)) {\n"                                 \
    "        vec2 square = vec2(vl_ratio(Scale.x, Scale.y), 1.0);\n"              \
    "        vec2 q = v_uv * Scale + Direction2 * Time;\n"                        \
    "        if (!vl_finite(q)) q = v_uv;\n"                                      \
    "        vec2 d = texture(BumpMap, q).rg;\n"                                  \
    "        vec2 tilt = vec2(d.x * BampTrans.x + d.y * BampTrans.z,\n"           \
    "                         d.x * BampTrans.y + d.y * BampTrans.w);\n"          \
    "        tilt *= 0.75 + 0.25 * sin(dot(v_uv * square, Direction1) + Time);\n" \
    "        if (!vl_finite(tilt)) tilt = vec2(0.0);\n"                           \
    "        vec3 n = normalize(vec3(50.0 * tilt.x, 1.0, 50.0 * tilt.y));\n"      \
    "        float c = clamp(dot(n, Vhalf), 0.0, 1.0);\n"                         \
    "        float glint = P2.y * exp(P1.y * (1.0 - c) / (P1.x + 1.0));\n"        \
    "        float shade = 1.0 - clamp(Shadows, 0.0, 1.0) * (1.0 - c);\n"         \
    "        vec3 refracted = texture(Background, v_uv + m.a * tilt).rgb;\n"      \
    "        water = refracted * clamp(Color, 0.0, 1.0) * shade + vec3(glint);\n" \
    "        if (!vl_finite(water)) water = base;\n"                              \
    "        water = clamp(water, 0.0, 1.0);\n"                                   \
    "    }\n"                                                                     \
    "#ifdef VL_MAIN\n"                                                            \
    "    frag_color = vec4(water, m.a);\n"                                        \
    "#else\n"                                                                     \
    "    frag_color = vec4(mix(base, water, m.a), 1.0);\n"                        \
    "#endif\n"                                                                    \
    "}\n"

VL_MAIN_AND_FX(kWaves, VL_WAVES)
VL_MAIN_AND_FX(kUnderwater, VL_UNDERWATER)
VL_MAIN_AND_FX(kWater, VL_WATER)

constexpr std::array<EffectParamDef, 8> kWavesParams = {{
    Sampler("Background", Address::Mirror),
    Sampler("Mask", Address::Mirror),
    Floats("direction", 2),
    Floats("direction_n", 2),
    Floats("frequency", 1),
    Floats("amplitude", 1),
    Floats("time", 1),
    Floats("Scale", 2),
}};
constexpr std::array<std::string_view, 3> kWavesSignature = {"direction_n", "frequency",
                                                             "amplitude"};

constexpr std::array<EffectParamDef, 6> kUnderwaterParams = {{
    Sampler("Background", Address::Mirror),
    Sampler("Mask", Address::Mirror),
    Floats("frequency", 2),
    Floats("amplitude", 1),
    Floats("time", 1),
    Floats("Scale", 2),
}};
constexpr std::array<std::string_view, 3> kUnderwaterSignature = {"frequency", "amplitude", "time"};

constexpr std::array<EffectParamDef, 14> kWaterParams = {{
    Sampler("Background", Address::Mirror),
    Sampler("Mask", Address::Mirror),
    Sampler("BumpMap", Address::Wrap),
    Floats("BampTrans", 4),
    Floats("P1", 3),
    Floats("P2", 3),
    Floats("Time", 1),
    Floats("Direction1", 2),
    Floats("Direction2", 2),
    Floats("Shadows", 1),
    Floats("Vhalf", 3),
    Floats("Color", 3),
    Floats("Scale", 2),
}};
constexpr std::array<std::string_view, 3> kWaterSignature = {"BampTrans", "Vhalf", "Direction2"};

// ---- Fire brush ("common_res.dll" 92): flames over the brush's own grid ----

// The grid's texture coordinates run over the flames (u across, 0 .. 1 / repeat; v from the
// top, 0, to the bottom, 1). "WorldViewProj" places the grid; "ViewProj" places the picture
// without the camera, and with "bg_scale_factor" (the target over the fitted picture) it
// gives each point's place in the picture, where "Mask" is read.
constexpr std::string_view kFireVertex = R"(
uniform mat4 WorldViewProj;
uniform mat4 ViewProj;
uniform vec2 bg_scale_factor;
out vec2 v_uv;
out vec2 v_picture;
void main() {
    v_uv = a_tex0;
    vec4 p = ViewProj * vec4(a_position.xyz, 1.0);
    v_picture = p.xy / p.w * vec2(0.5, -0.5) * bg_scale_factor + 0.5;
    gl_Position = vl_clip(WorldViewProj * vec4(a_position.xyz, 1.0));
}
)";

// Three octaves of noise, scrolled upwards at the rates "c11" to "c13", bend the pattern,
// more towards the flames' tips (the pattern tiles across, never from bottom to top), and
// make its body flicker. The pattern's alpha is the heat:
// "Density" thins it (-1: nothing left) or thickens it, and it fades into the ground along
// the region's bottom edge. The colour runs from "ColorK1" at the fringe to ColorK1 +
// ColorK2 where the heat is full, by the square of the heat, so that only the core is hot;
// "Brightness" says how opaque the flames are, three tenths (the default) giving nine
// tenths at full heat.
#define VL_FIRE                                                                               \
    "uniform sampler2D Noise;\n"                                                              \
    "uniform sampler2D Pattern;\n"                                                            \
    "uniform sampler2D Mask;\n"                                                               \
    "uniform vec2 c11;\n"                                                                     \
    "uniform vec2 c12;\n"                                                                     \
    "uniform vec2 c13;\n"                                                                     \
    "uniform vec3 ColorK1;\n"                                                                 \
    "uniform vec3 ColorK2;\n"                                                                 \
    "uniform float Brightness;\n"                                                             \
    "uniform float Density;\n"                                                                \
    "in vec2 v_uv;\n"                                                                         \
    "in vec2 v_picture;\n"                                                                    \
    "out vec4 frag_color;\n"                                                                  \
    "bool vl_finite(float x) { return (floatBitsToUint(x) & 0x7F800000u) != 0x7F800000u; }\n" \
    "void main() {\n"                                                                         \
    "#ifdef VL_NO_MASK\n"                                                                     \
    "    float m = 1.0;\n"                                                                    \
    "#else\n"                                                                                 \
    "    float m = texture(Mask, v_picture).a;\n"                                             \
    "#endif\n"                                                                                \
    "    float n = (texture(Noise, v_uv + c11).r + texture(Noise, v_uv * 2.0 + c12).r +\n"    \
    "               texture(Noise, v_uv * 3.0 + c13).r) / 3.0 - 0.5;\n"                       \
    "    if (!vl_finite(n)) n = 0.0;\n"                                                       \
    "    vec2 bent = v_uv + vec2(0.2, 0.35) * n * (1.0 - v_uv.y);\n"                          \
    "    bent.y = clamp(bent.y, 0.01, 0.99);\n"                                               \
    "    float heat = texture(Pattern, bent).a * (1.0 + Density) * (1.0 + 0.9 * n) *\n"       \
    "                 (1.0 - smoothstep(0.85, 1.0, v_uv.y));\n"                               \
    "    heat = vl_finite(heat) ? clamp(heat, 0.0, 1.0) : 0.0;\n"                             \
    "    vec3 flame = clamp(ColorK1 + ColorK2 * (heat * heat), 0.0, 1.0);\n"                  \
    "    float a = heat * Brightness * 3.0 * m;\n"                                            \
    "    a = vl_finite(a) ? clamp(a, 0.0, 1.0) : 0.0;\n"                                      \
    "    frag_color = vec4(flame, a);\n"                                                      \
    "}\n"

constexpr std::string_view kFireFragment = VL_FIRE;
constexpr std::string_view kFireFragmentUnmasked = VL_NO_MASK_DEFINE VL_FIRE;
// FX mode: the fire's target starts empty, so the picture so far goes under the flames
// first.
constexpr std::string_view kFireBackground =
    VL_BRUSH_COMMON "void main() { frag_color = vec4(texture(Background, v_uv).rgb, 1.0); }\n";

constexpr EffectPassDef kFireMainUnmasked = {kFireVertex, kFireFragmentUnmasked, kBlendOver};
constexpr std::array<EffectPassDef, 1> kFireMainPass = {
    {{kFireVertex, kFireFragment, kBlendOver, &kFireMainUnmasked, "Mask"}}};
// The flame light's flames: no mask.
constexpr std::array<EffectPassDef, 1> kFireAsEffectPass = {
    {{kFireVertex, kFireFragmentUnmasked, kBlendOver}}};
constexpr std::array<EffectPassDef, 1> kFireBackgroundPass = {
    {{kBrushVertex, kFireBackground, kOpaque}}};
constexpr std::array<EffectTechniqueDef, 3> kFireTechniques = {{
    {"Main", kFireMainPass},
    {"AsEffect", kFireAsEffectPass},
    {"DrawBackground", kFireBackgroundPass},
}};
constexpr std::array<EffectParamDef, 14> kFireParams = {{
    {"WorldViewProj", ParamType::Matrix, 16, "WorldViewProj"},
    {"ViewProj", ParamType::Matrix, 16, "ViewProj"},
    Sampler("Noise", Address::Wrap),
    Sampler("Pattern", Address::Wrap),
    Floats("c11", 2),
    Floats("c12", 2),
    Floats("c13", 2),
    Floats("ColorK1", 3),
    Floats("ColorK2", 3),
    Floats("bg_scale_factor", 2),
    Sampler("Mask", Address::Clamp),
    Sampler("Background", Address::Clamp),
    Floats("Brightness", 1),
    Floats("Density", 1),
}};
constexpr std::array<std::string_view, 3> kFireSignature = {"ColorK1", "bg_scale_factor",
                                                            "AsEffect"};

constexpr std::array<EffectDef, 4> kWaterAndFireEffects = {{
    {"Waves", "common_res.dll", 77, kWavesSignature, kWavesTechniques, kWavesParams},
    {"Underwater", "common_res.dll", 88, kUnderwaterSignature, kUnderwaterTechniques,
     kUnderwaterParams},
    {"Water", "common_res.dll", 90, kWaterSignature, kWaterTechniques, kWaterParams},
    {"Fire", "common_res.dll", 92, kFireSignature, kFireTechniques, kFireParams},
}};

}  // namespace

std::span<const EffectDef> WaterAndFireEffects() {
    return kWaterAndFireEffects;
}

}  // namespace vellumo::gfx
