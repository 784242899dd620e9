/*
 * Builds the screen brushes' effect definitions: each fragment program is one string literal that
 * concatenates the shared prelude macros, optional #define lines and a per-brush body. Each pass
 * comes in a masked form and an unmasked form, and Effect::ProgramPass picks the unmasked form
 * while the "Mask" texture is unset. Techniques, parameters and signatures are gathered into
 * EffectDef entries. Effect::FromBytes matches entries by their signature strings, and
 * Effect::FromModule matches them by module and id. BrushEffects hands the array to EffectTable,
 * which appends it to the full table.
 */
#include "platform/gfx/effects/brush_effects.h"

#include <array>

#include "platform/gfx/effects/brush_program_parts.h"

namespace vellumo::gfx {

namespace {

using namespace brush_programs;

// ---- Stream brush ("common_res.dll" 105) ----

#define VL_STREAM_NOISE                                                           \
    "uniform sampler2D NoiseMap;\n"                                               \
    "uniform vec2 noise_shift;\n"                                                 \
    "uniform vec2 bump_scale;\n"                                                  \
    "uniform float noise_amplitude;\n"                                            \
    "void main() {\n"                                                             \
    "    vec2 p1 = v_uv * bump_scale + noise_shift;\n"                            \
    "    vec2 p2 = p1 + noise_shift;\n"                                           \
    "    vec4 na = texture(NoiseMap, p1);\n"                                      \
    "    vec4 nb = texture(NoiseMap, p2);\n"                                      \
    "    vec4 m = vl_mask(v_uv);\n"                                               \
    "    float A = noise_amplitude;\n"                                            \
    "    vec2 d = vec2((na.r + nb.g) * A - A, (na.g + nb.r) * A - A);\n"          \
    "    if (!vl_finite(p1) || !vl_finite(p2) || !vl_finite(d)) d = vec2(0.0);\n" \
    "    vec2 uv = v_uv + m.a * d;\n"                                             \
    "    frag_color = vec4(texture(Background, uv).rgb, m.a);\n"                  \
    "}\n"

// A threshold of 1 leaves no colour close enough: no wave.
#define VL_STREAM_WAVE                                                               \
    "uniform vec2 shift;\n"                                                          \
    "uniform float transluency;\n"                                                   \
    "uniform float treshold;\n"                                                      \
    "uniform vec3 base_color;\n"                                                     \
    "void main() {\n"                                                                \
    "    vec2 p = v_uv + shift;\n"                                                   \
    "    vec4 b = texture(Background, p);\n"                                         \
    "    vec4 mp = vl_mask(p);\n"                                                    \
    "    vec4 m = vl_mask(v_uv);\n"                                                  \
    "    vec3 dc = base_color - b.rgb;\n"                                            \
    "    float e = dot(dc, dc);\n"                                                   \
    "    float widen = 1.0 / (1.0 - treshold);\n"                                    \
    "    float a = (1.0 - e / 3.0 - treshold) * widen * m.a * mp.a * transluency;\n" \
    "    if (!vl_finite(widen) || !vl_finite(a)) a = 0.0;\n"                         \
    "    frag_color = vec4(b.rgb, clamp(a, 0.0, 1.0));\n"                            \
    "}\n"

// Adjacent literals join at compile time into one static string, so the string_view never dangles.
// The stream bodies never call vl_out, so VL_BRUSH_OUT is left out of them.
constexpr std::string_view kStreamNoise = VL_BRUSH_COMMON VL_STREAM_NOISE;
constexpr std::string_view kStreamWave = VL_BRUSH_COMMON VL_STREAM_WAVE;
// VL_NO_MASK_DEFINE has to come before VL_BRUSH_COMMON, because the prelude's #ifdef chooses
// vl_mask there. Placed later, vl_mask would still sample Mask.
constexpr std::string_view kStreamNoiseUnmasked = VL_NO_MASK_DEFINE VL_BRUSH_COMMON VL_STREAM_NOISE;
constexpr std::string_view kStreamWaveUnmasked = VL_NO_MASK_DEFINE VL_BRUSH_COMMON VL_STREAM_WAVE;
// The background pass samples no mask and copies the picture with alpha 1. Its pass has no
// variant, so ProgramPass returns it unchanged.
constexpr std::string_view kStreamBackground =
    VL_BRUSH_COMMON "void main() { frag_color = vec4(texture(Background, v_uv).rgb, 1.0); }\n";

// Each line declares <name>Unmasked and a one-pass array that points to it, with "Mask" as its
// optional texture. Waves blend over with SrcAlpha/InvSrcAlpha. Noise keeps whatever blend factors
// the device holds. The FX techniques draw opaque even though the bodies still write the mask's
// alpha.
VL_MASKED_PASS(kStreamWavesPass, kStreamWave, kStreamWaveUnmasked, kBlendOver)
VL_MASKED_PASS(kStreamNoisePass, kStreamNoise, kStreamNoiseUnmasked, kBlendHeld)
VL_MASKED_PASS(kStreamWavesFXPass, kStreamWave, kStreamWaveUnmasked, kOpaque)
VL_MASKED_PASS(kStreamNoiseFXPass, kStreamNoise, kStreamNoiseUnmasked, kOpaque)
constexpr std::array<EffectPassDef, 1> kStreamBackgroundPass = {
    {{kBrushVertex, kStreamBackground, kBlendOff}}};
// SetTechnique compares names exactly, so these must match the compiled effect's names character
// for character. Entry 0, "ColorWaves", is current until a technique is set, since technique_
// starts at 0.
constexpr std::array<EffectTechniqueDef, 5> kStreamTechniques = {{
    {"ColorWaves", kStreamWavesPass},
    {"Noise", kStreamNoisePass},
    {"ColorWavesFX", kStreamWavesFXPass},
    {"NoiseFX", kStreamNoiseFXPass},
    {"DrawBackground", kStreamBackgroundPass},
}};
// The order here sets the index Find returns and the pending_/bound_ slot for each parameter. A
// count of 1 makes a Float and any other count a Vector, and Find treats the two as
// interchangeable. So SetFloat("shift", x) fills only the first of the two floats, and
// SetFloatArray copies at most the declared count. "treshold" is spelled the same way as in the
// program because names are compared exactly.
constexpr std::array<EffectParamDef, 10> kStreamParams = {{
    Sampler("Background", Address::Mirror),
    Sampler("Mask", Address::Mirror),
    Sampler("NoiseMap", Address::Wrap),
    Floats("shift", 2),
    Floats("transluency", 1),
    Floats("treshold", 1),
    Floats("base_color", 3),
    Floats("noise_shift", 2),
    Floats("noise_amplitude", 1),
    Floats("bump_scale", 2),
}};
// FromBytes chooses this entry only when all five strings occur in the bytes. If another entry
// also matches, the one with more signature strings wins, and on a tie the earlier table entry
// stays.
constexpr std::array<std::string_view, 5> kStreamSignature = {"ColorWaves", "NoiseFX", "treshold",
                                                              "noise_shift", "bump_scale"};

// ---- Radial wave brush ("common_res.dll" 103) ----

#define VL_RADIAL_WAVE                                        \
    "uniform float amplitude;\n"                              \
    "uniform float frequency;\n"                              \
    "uniform float time;\n"                                   \
    "uniform vec2 center;\n"                                  \
    "uniform vec2 bg_scale_factor;\n"                         \
    "void main() {\n"                                         \
    "    vec4 m = vl_mask(v_uv);\n"                           \
    "    vec2 d = (v_uv - center) * bg_scale_factor;\n"       \
    "    float r = length(d);\n"                              \
    "    float w = sin(frequency * r + time);\n"              \
    "    float k = m.a * amplitude;\n"                        \
    "    if (!vl_finite(w) || !vl_finite(k)) k = 0.0;\n"      \
    "    vec4 c = texture(Background, v_uv + vec2(k * w));\n" \
    "#ifdef VL_MAIN\n"                                        \
    "    if (k == 0.0) c.a = 0.0;\n"                          \
    "#endif\n"                                                \
    "    frag_color = c;\n"                                   \
    "}\n"

// VL_MAIN turns on the #ifdef in the body. Where k is zero (the mask is clear, the amplitude is 0,
// or a value is not finite), alpha becomes 0, so the blend-over pass leaves the drawn picture as
// it is. The FX form keeps the texture's own alpha. This body uses no vl_out, so it is assembled
// by hand rather than through VL_MAIN_AND_FX.
constexpr std::string_view kRadialMain = VL_MAIN_DEFINE VL_BRUSH_COMMON VL_RADIAL_WAVE;
constexpr std::string_view kRadialFX = VL_BRUSH_COMMON VL_RADIAL_WAVE;
// VL_NO_MASK must still come before the prelude. VL_MAIN only has to come before the body.
constexpr std::string_view kRadialMainUnmasked =
    VL_NO_MASK_DEFINE VL_MAIN_DEFINE VL_BRUSH_COMMON VL_RADIAL_WAVE;
constexpr std::string_view kRadialFXUnmasked = VL_NO_MASK_DEFINE VL_BRUSH_COMMON VL_RADIAL_WAVE;
// kBlendOff only turns blending off. Unlike kOpaque, it leaves the cull mode as the device has it.
VL_MASKED_PASS(kRadialMainPass, kRadialMain, kRadialMainUnmasked, kBlendOver)
VL_MASKED_PASS(kRadialFXPass, kRadialFX, kRadialFXUnmasked, kBlendOff)
constexpr std::array<EffectTechniqueDef, 2> kRadialTechniques = {{
    {"Main", kRadialMainPass},
    {"MainFX", kRadialFXPass},
}};
// "amplitude" here is one float, while Expand's "amplitude" is two; each effect sizes its own
// parameters.
constexpr std::array<EffectParamDef, 7> kRadialParams = {{
    Sampler("Background", Address::Mirror),
    Sampler("Mask", Address::Mirror),
    Floats("amplitude", 1),
    Floats("frequency", 1),
    Floats("time", 1),
    Floats("center", 2),
    Floats("bg_scale_factor", 2),
}};
// Bytes that hold these five names and the technique name "MainFX" also satisfy Expand's
// three-string signature. Radial is chosen because five strings beat three.
constexpr std::array<std::string_view, 5> kRadialSignature = {"bg_scale_factor", "frequency",
                                                              "amplitude", "center", "time"};

// ---- Move brush ("common_res.dll" 91): the picture shifted by "Direction" ----

// "Direction" is in picture heights along both axes; "Scale" carries the picture's aspect.
#define VL_MOVE                                                             \
    "uniform vec2 Direction;\n"                                             \
    "uniform vec2 Scale;\n"                                                 \
    "void main() {\n"                                                       \
    "    vec4 m = vl_mask(v_uv);\n"                                         \
    "    vec2 shift = Direction * vec2(vl_ratio(Scale.y, Scale.x), 1.0);\n" \
    "    if (!vl_finite(shift)) shift = vec2(0.0);\n"                       \
    "    frag_color = vl_out(v_uv - m.a * shift, m.a);\n"                   \
    "}\n"

// ---- Expand brush ("common_res.dll" 102): a zoom about "center" ----

// "amplitude" is (swell, 0) or (0, shrink): the picture is magnified about the centre by
// 1 / (1 - swell), or reduced by 1 / (1 + shrink), where the mask allows.
#define VL_EXPAND                                        \
    "uniform vec2 amplitude;\n"                          \
    "uniform vec2 center;\n"                             \
    "uniform vec2 Scale;\n"                              \
    "void main() {\n"                                    \
    "    vec4 m = vl_mask(v_uv);\n"                      \
    "    float a = amplitude.x - amplitude.y;\n"         \
    "    vec2 pull = a * (v_uv - center);\n"             \
    "    if (!vl_finite(pull)) pull = vec2(0.0);\n"      \
    "    frag_color = vl_out(v_uv - m.a * pull, m.a);\n" \
    "}\n"

// ---- Rotation brush: the picture turned about the centre on an ellipse ----

// "coord_transf" is the 2 x 2 matrix (row vector times matrix) applied about the centre,
// measured in picture heights; "offset" is minus the centre; "mix_color" tints, and its
// alpha says how much of the turn shows. A flat ellipse (ratio 0) gives no turn at all.
#define VL_ROTATION                                                                        \
    "uniform vec4 coord_transf;\n"                                                         \
    "uniform vec2 offset_;\n"                                                              \
    "uniform vec4 mix_color;\n"                                                            \
    "uniform vec2 Scale;\n"                                                                \
    "void main() {\n"                                                                      \
    "    vec4 m = vl_mask(v_uv);\n"                                                        \
    "    vec2 square = vec2(vl_ratio(Scale.x, Scale.y), 1.0);\n"                           \
    "    vec2 p = (v_uv + offset_) * square;\n"                                            \
    "    vec2 q = vec2(p.x * coord_transf.x + p.y * coord_transf.z,\n"                     \
    "                  p.x * coord_transf.y + p.y * coord_transf.w);\n"                    \
    "    vec2 turned = q / square - offset_;\n"                                            \
    "    if (!vl_finite(turned)) turned = v_uv;\n"                                         \
    "    float k = m.a * (vl_finite(mix_color.a) ? clamp(mix_color.a, 0.0, 1.0) : 1.0);\n" \
    "    vec4 c = vl_out(mix(v_uv, turned, k), k);\n"                                      \
    "    frag_color = vec4(c.rgb * mix_color.rgb, c.a);\n"                                 \
    "}\n"

// ---- Bend brush: a swirl about "Center" ----

// Points turn about the centre by "Angle", less the further out they lie: by
// Angle * exp(-Bend * distance), the distance in units of the brush's scale. With no bend
// the whole region turns alike; a scale of 0 puts every point infinitely far: no turn.
#define VL_BEND                                                                           \
    "uniform vec4 Scale;\n"                                                               \
    "uniform vec2 Center;\n"                                                              \
    "uniform float Angle;\n"                                                              \
    "uniform float Bend;\n"                                                               \
    "void main() {\n"                                                                     \
    "    vec4 m = vl_mask(v_uv);\n"                                                       \
    "    vec2 square = vec2(vl_ratio(Scale.x, Scale.y), 1.0);\n"                          \
    "    vec2 p = (v_uv - Center) * square;\n"                                            \
    "    float theta = Bend == 0.0 ? Angle : Angle * exp(-Bend * length(p) * Scale.y);\n" \
    "    if (!vl_finite(theta)) theta = 0.0;\n"                                           \
    "    float c = cos(theta), s = sin(theta);\n"                                         \
    "    vec2 q = vec2(p.x * c - p.y * s, p.x * s + p.y * c);\n"                          \
    "    frag_color = vl_out(mix(v_uv, q / square + Center, m.a), m.a);\n"                \
    "}\n"

// Each line expands into <prefix>Main, <prefix>FX, their unmasked forms, <prefix>MainPass and
// <prefix>FXPass, and <prefix>Techniques with "Main" and "MainFX". kBrushEffects below refers to
// these generated names. In Main, vl_out returns alpha k for kBlendOver; in FX it returns alpha 1
// under kOpaque.
VL_MAIN_AND_FX(kMove, VL_MOVE)
VL_MAIN_AND_FX(kExpand, VL_EXPAND)
VL_MAIN_AND_FX(kRotation, VL_ROTATION)
VL_MAIN_AND_FX(kBend, VL_BEND)

constexpr std::array<EffectParamDef, 4> kMoveParams = {{
    Sampler("Background", Address::Mirror),
    Sampler("Mask", Address::Mirror),
    Floats("Direction", 2),
    Floats("Scale", 2),
}};
// Only "Direction" and the technique name "MainFX" single out Move, so bytes of any effect that
// holds both would match it unless a longer signature also matches.
constexpr std::array<std::string_view, 2> kMoveSignature = {"Direction", "MainFX"};

// Worked example: with amplitude (0.5, 0), center (0.5, 0.5) and a full mask, a = 0.5. At uv (1,
// 0.5) the pull is (0.25, 0), so the pass samples x = 0.75. Points spread twice as far from the
// centre, which is 1 / (1 - 0.5). With (0, 0.5), a = -0.5 and the same point samples x = 1.25, a
// reduction by 1 / 1.5.
constexpr std::array<EffectParamDef, 5> kExpandParams = {{
    Sampler("Background", Address::Mirror),
    Sampler("Mask", Address::Mirror),
    Floats("amplitude", 2),
    Floats("center", 2),
    Floats("Scale", 2),
}};
constexpr std::array<std::string_view, 3> kExpandSignature = {"amplitude", "center", "MainFX"};

// The fourth field is the uniform's name. Callers set "offset" and the program reads "offset_", so
// this entry is written out because Floats gives both fields the same name.
constexpr std::array<EffectParamDef, 6> kRotationParams = {{
    Sampler("Background", Address::Mirror),
    Sampler("Mask", Address::Mirror),
    Floats("coord_transf", 4),
    {"offset", ParamType::Vector, 2, "offset_"},
    Floats("mix_color", 4),
    Floats("Scale", 2),
}};
// "offset" is matched as a substring, so it is also found inside any longer string that contains
// it.
constexpr std::array<std::string_view, 3> kRotationSignature = {"coord_transf", "mix_color",
                                                                "offset"};

// Bend's Scale holds four floats, unlike the two for Move or Expand. The program reads only x and
// y: the aspect for the square, and y as the distance unit. Example: with Bend 0, theta equals
// Angle at every point, so the whole masked region turns alike.
constexpr std::array<EffectParamDef, 6> kBendParams = {{
    Sampler("Background", Address::Mirror),
    Sampler("Mask", Address::Mirror),
    Floats("Scale", 4),
    Floats("Center", 2),
    Floats("Angle", 1),
    Floats("Bend", 1),
}};
// The three names are short and ordinary, so they can also occur in bytes of unrelated effects.
// Longer matching signatures take precedence in FromBytes.
constexpr std::array<std::string_view, 3> kBendSignature = {"Angle", "Bend", "Center"};

// Rotation and bend have no module id of their own in documents, which carry their effects;
// our own module names them for scenes we make.
constexpr std::array<EffectDef, 6> kBrushEffects = {{
    {"Stream", "common_res.dll", 105, kStreamSignature, kStreamTechniques, kStreamParams},
    {"RadialWave", "common_res.dll", 103, kRadialSignature, kRadialTechniques, kRadialParams},
    {"Move", "common_res.dll", 91, kMoveSignature, kMoveTechniques, kMoveParams},
    {"Expand", "common_res.dll", 102, kExpandSignature, kExpandTechniques, kExpandParams},
    {"Rotation", "vellumo", 2, kRotationSignature, kRotationTechniques, kRotationParams},
    {"Bend", "vellumo", 3, kBendSignature, kBendTechniques, kBendParams},
}};

}  // namespace

// The returned span views a namespace-scope constexpr array. EffectTable copies its entries once
// into its own static vector, and their inner spans keep pointing at the arrays above for the life
// of the program.
std::span<const EffectDef> BrushEffects() {
    return kBrushEffects;
}

}  // namespace vellumo::gfx
