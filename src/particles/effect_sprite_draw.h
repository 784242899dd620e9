#pragma once

#include <cstdint>
#include <span>

#include "scene/render_services.h"

namespace vellumo {

// Draws the first `count` sprites of a sprite array's meshes through `effect`, one draw per
// mesh.
void DrawSpritesWithEffect(VL_ABRender& renderer, std::span<const SpriteBatch> meshes,
                           std::uint32_t count, gfx::Effect* effect);

}  // namespace vellumo
