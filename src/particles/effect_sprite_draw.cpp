/*
 * Draws a leading share of a sprite array through an effect, with four vertices and two triangles
 * per sprite; meshes of 100 and 100 sprites with count 150 draw 100, then 50.
 */
#include "particles/effect_sprite_draw.h"

#include <algorithm>

namespace vellumo {

void DrawSpritesWithEffect(VL_ABRender& renderer, std::span<const SpriteBatch> meshes,
                           std::uint32_t count, gfx::Effect* effect) {
    for (const SpriteBatch& mesh : meshes) {
        if (count == 0)
            return;
        const std::uint32_t sprites = std::min(mesh.sprite_count, count);
        RenderMesh part = mesh;
        part.vertex_count = 4 * sprites;
        part.primitive_count = 2 * sprites;
        renderer.DrawIndexedWithEffectAt(part, effect);
        count -= sprites;
    }
}

}  // namespace vellumo
