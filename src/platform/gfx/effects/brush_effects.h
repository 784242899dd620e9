#pragma once

// The effects of the screen brushes: the stream and the radial wave, whose programs follow
// the compiled effects documents carry for them, and the move, expand, rotation and bend
// brushes, whose programs are ours, written from what each brush does.

#include <span>

#include "platform/gfx/effect_table.h"

namespace vellumo::gfx {

std::span<const EffectDef> BrushEffects();

}  // namespace vellumo::gfx
