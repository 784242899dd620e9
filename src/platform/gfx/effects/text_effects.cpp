#include "platform/gfx/effects/text_effects.h"

#include <array>

#include "platform/gfx/effects/brush_program_parts.h"
#include "platform/gfx/effects/sprite_program_parts.h"

namespace vellumo::gfx {

namespace {

using brush_programs::Sampler;
using sprite_programs::kSpriteBlendOver;
using sprite_programs::kSpriteVertex;

// "Common": the text texture (white, coverage in the alpha) times the sprite colour, over
// what is drawn.
constexpr std::string_view kTextFragment = R"(
uniform sampler2D Texture1;
in vec2 v_uv;
in vec4 v_color;
out vec4 frag_color;
void main() {
    frag_color = texture(Texture1, v_uv) * v_color;
}
)";

constexpr std::array<EffectPassDef, 1> kTextPass = {
    {{kSpriteVertex, kTextFragment, kSpriteBlendOver}}};
constexpr std::array<EffectTechniqueDef, 1> kTextTechniques = {{{"Common", kTextPass}}};
constexpr std::array<EffectParamDef, 1> kTextParams = {{Sampler("Texture1", Address::Clamp)}};

// No signature: "Common" and "Texture1" are names many effects share, so the program is
// reached only through the text item's class, never by recognising a document's bytes.
constexpr std::array<EffectDef, 1> kTextEffects = {{
    {"Text", "", 0, {}, kTextTechniques, kTextParams},
}};

}  // namespace

std::span<const EffectDef> TextEffects() {
    return kTextEffects;
}

}  // namespace vellumo::gfx
