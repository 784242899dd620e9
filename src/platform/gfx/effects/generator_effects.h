#pragma once

// The effects of the particle generators: the plant's sway and the lightning's mask and
// composite passes, which documents carry themselves, and the static animation's picture
// pass ("common_res.dll" 116).

#include <span>

#include "platform/gfx/effect_table.h"

namespace vellumo::gfx {

std::span<const EffectDef> GeneratorEffects();

}  // namespace vellumo::gfx
