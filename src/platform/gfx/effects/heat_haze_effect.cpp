#include <array>

#include "platform/gfx/effects/brush_effects.h"
#include "platform/gfx/effects/brush_program_parts.h"

namespace vellumo::gfx {

namespace {

using namespace brush_programs;

// ---- Heat haze ("common_res.dll" 63): the finished slide seen through rising air ----

// The bump map tiles the picture by "bump_scale" (its y carries the aspect, so the tiles are
// square on the picture) and drifts by "Offset"; its signed slopes, times "stenght", shift
// where the slide is read. A scale or strength the light cannot form leaves the slide
// undistorted.
constexpr std::string_view kHazeFragment = R"(
uniform sampler2D SceneTex;
uniform sampler2D Bumpmap;
uniform float stenght;
uniform vec2 Offset;
uniform vec2 bump_scale;
in vec2 v_uv;
out vec4 frag_color;
bool vl_finite(float x) { return (floatBitsToUint(x) & 0x7F800000u) != 0x7F800000u; }
bool vl_finite(vec2 v) { return vl_finite(v.x) && vl_finite(v.y); }
void main() {
    vec2 q = v_uv * bump_scale + Offset;
    vec2 shift = vl_finite(q) ? texture(Bumpmap, q).rg * stenght : vec2(0.0);
    if (!vl_finite(shift)) shift = vec2(0.0);
    frag_color = vec4(texture(SceneTex, v_uv + shift).rgb, 1.0);
}
)";

constexpr std::array<EffectPassDef, 1> kHazePass = {{{kBrushVertex, kHazeFragment, kOpaque}}};
constexpr std::array<EffectTechniqueDef, 1> kHazeTechniques = {{{"BumpmapDistortLow2", kHazePass}}};
constexpr std::array<EffectParamDef, 5> kHazeParams = {{
    Sampler("SceneTex", Address::Clamp),
    Sampler("Bumpmap", Address::Wrap),
    Floats("stenght", 1),
    Floats("Offset", 2),
    Floats("bump_scale", 2),
}};
constexpr std::array<std::string_view, 3> kHazeSignature = {"BumpmapDistortLow2", "stenght",
                                                            "bump_scale"};

constexpr std::array<EffectDef, 1> kHazeEffects = {{
    {"HeatHaze", "common_res.dll", 63, kHazeSignature, kHazeTechniques, kHazeParams},
}};

}  // namespace

std::span<const EffectDef> HeatHazeEffects() {
    return kHazeEffects;
}

}  // namespace vellumo::gfx
