#pragma once

// The effects of the screen brushes: the stream and the radial wave, whose programs follow
// the compiled effects documents carry for them, and the programs of all the other brushes,
// ours, written from what each brush does.

#include <span>

#include "platform/gfx/effect_table.h"

namespace vellumo::gfx {

std::span<const EffectDef> BrushEffects();
// The pattern (78), background copy (75) and light (76) programs: lookups and blends over
// the picture (overlay_brush_effects.cpp).
std::span<const EffectDef> OverlayBrushEffects();
// The waves (77), underwater (88), water (90) and fire (92) programs
// (water_fire_effects.cpp).
std::span<const EffectDef> WaterAndFireEffects();
// The flame light's heat haze (63), which distorts the finished slide
// (heat_haze_effect.cpp).
std::span<const EffectDef> HeatHazeEffects();

}  // namespace vellumo::gfx
