#pragma once

// The effect of text items: their rasterised text drawn as one tinted sprite. Documents
// carry it themselves.

#include <span>

#include "platform/gfx/effect_table.h"

namespace vellumo::gfx {

std::span<const EffectDef> TextEffects();

}  // namespace vellumo::gfx
