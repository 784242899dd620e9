#include "platform/gfx/effect_table.h"

#include <array>
#include <string_view>
#include <vector>

#include "platform/gfx/effects/brush_effects.h"
#include "platform/gfx/effects/generator_effects.h"
#include "platform/gfx/effects/particle_effects.h"
#include "platform/gfx/effects/text_effects.h"

namespace vellumo::gfx {

// Programs see the vertex attributes a_position, a_normal, a_color, a_tex0, a_tex1, the
// uniforms vl_world, vl_view, vl_projection and vl_world_view_proj (row-vector matrices used
// as `M * v`), and end their vertex stage with gl_Position = vl_clip(position).

namespace {

// "Tint": the picture through a colour. Proves the effect path end to end and serves as a
// pattern for the family effects.
constexpr std::string_view kTintVertex = R"(
uniform mat4 Transform;
out vec2 v_uv;
void main() {
    v_uv = a_tex0;
    gl_Position = vl_clip(Transform * vec4(a_position.xyz, 1.0));
}
)";

constexpr std::string_view kTintFragment = R"(
uniform sampler2D Picture;
uniform vec4 TintColor;
uniform float Amount;
in vec2 v_uv;
out vec4 frag_color;
void main() {
    vec4 c = texture(Picture, v_uv);
    frag_color = c * mix(vec4(1.0), TintColor, Amount);
}
)";

constexpr std::array<EffectPassDef, 1> kTintPasses = {{{kTintVertex, kTintFragment}}};
constexpr std::array<EffectTechniqueDef, 1> kTintTechniques = {{{"Tint", kTintPasses}}};
constexpr std::array<EffectParamDef, 4> kTintParams = {{
    {"Picture", ParamType::Texture, 0, "Picture", Address::Clamp, Filter::Linear},
    {"TintColor", ParamType::Vector, 4, "TintColor"},
    {"Amount", ParamType::Float, 1, "Amount"},
    {"Transform", ParamType::Matrix, 16, "Transform"},
}};
constexpr std::array<std::string_view, 2> kTintSignature = {"Tint", "TintColor"};

constexpr std::array<EffectDef, 1> kEffects = {{
    {"Tint", "vellumo", 1, kTintSignature, kTintTechniques, kTintParams},
}};

}  // namespace

std::span<const EffectDef> EffectTable() {
    // Families with several effects keep them in files of their own under effects/.
    static const std::vector<EffectDef> table = [] {
        std::vector<EffectDef> all(kEffects.begin(), kEffects.end());
        for (std::span<const EffectDef> family :
             {BrushEffects(), OverlayBrushEffects(), WaterAndFireEffects(), HeatHazeEffects(),
              ParticleEffects(), GeneratorEffects(), TextEffects()})
            all.insert(all.end(), family.begin(), family.end());
        return all;
    }();
    return table;
}

const EffectDef* EffectOfClass(std::string_view item_class) {
    struct ClassProgram {
        std::string_view item_class;
        std::string_view effect;
    };
    static constexpr ClassProgram kClassPrograms[] = {
        {"VL_ExplosionConstructor", "Explosion"},
        {"VL_DischargeFXConstructor", "Discharge glow"},
        {"VL_Plant", "Plant"},
        {"VL_LightningGN", "Lightning"},
        {"VL_StaticTextConstructor", "Text"},
    };
    for (const ClassProgram& entry : kClassPrograms) {
        if (entry.item_class != item_class)
            continue;
        for (const EffectDef& def : EffectTable())
            if (def.name == entry.effect)
                return &def;
    }
    return nullptr;
}

}  // namespace vellumo::gfx
