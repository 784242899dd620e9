#pragma once

// The effects of the effect particle systems: the discharge's glow passes ("common_res.dll"
// 97) and the explosion's noise fireball, which documents carry themselves.

#include <span>

#include "platform/gfx/effect_table.h"

namespace vellumo::gfx {

std::span<const EffectDef> ParticleEffects();

}  // namespace vellumo::gfx
