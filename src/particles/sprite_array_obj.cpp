/*
 * Gives the plain sprite families a render object. The constructor takes over the item's copy,
 * loads the sprite picture and the overlay from the current document resource manager, and
 * subscribes to the particle count, which builds the buffers and births the particles. Update
 * steps the particles, moves the picture on and rewrites the quads when needed. Render then draws
 * the built batches with the picture's current texture.
 */
#include "particles/sprite_array_obj.h"

#include <algorithm>

#include "resources/doc_res_manager.h"
#include "scene/render_services.h"

namespace vellumo {

namespace {

// This cast holds because the constructor only ever receives a VL_ParticleSystemCtrl, which
// VL_ABObj then owns.
VL_ParticleSystemCtrl& AsSprites(VL_ABObj_Constructor& item) {
    return static_cast<VL_ParticleSystemCtrl&>(item);
}

}  // namespace

// Bases initialise in declaration order, so VL_ABObj owns the item before ParticleGeomArray and
// sprites_ take references to it.
VL_SpriteArrayObj::VL_SpriteArrayObj(std::unique_ptr<VL_ParticleSystemCtrl> item)
    : VL_ABObj(std::move(item)),
      ParticleGeomArray(AsSprites(VL_ABObj::Item())),
      sprites_(AsSprites(VL_ABObj::Item())) {
    if (VL_DocResManager* manager = CurrentDocResManager()) {
        if (!sprites_.sprite_image.IsEmpty()) {
            // An image_mode of 1 asks for the link as an image sequence. Any other value loads a
            // plain texture set.
            picture_.Load(sprites_.image_mode == 1
                              ? manager->GetSequenceTextureSet(sprites_.sprite_image)
                              : manager->GetTextureSet(sprites_.sprite_image));
        }
        if (!sprites_.overlay_image.IsEmpty()) {
            const VL_TextureSet& overlay = manager->GetTextureSet(sprites_.overlay_image);
            // The overlay is only taken when the set's frame index is in range. Otherwise overlay_
            // stays null.
            if (overlay.frame_index < overlay.textures.size())
                overlay_ = overlay.textures[overlay.frame_index];
        }
    }
    // Subscribing comes last. It builds the buffers and births particles for the current count
    // right away.
    SubscribeToCount();
}

void VL_SpriteArrayObj::Render(VL_ABRender& renderer) {
    const std::shared_ptr<gfx::Texture>& texture = picture_.CurrentTexture();
    if (!texture)
        return;
    // A family may draw fewer than it writes, never more.
    std::uint32_t remaining = std::min(sprites_.ParticleCount(), sprites_.BoundedParticleCount());
    // Each batch is copied, so the stored batch keeps its full size. With buffers for 20,000
    // sprites (16,383 plus 3,617) and a drawn count of 18,000, the draws are 16,383 and 1,617.
    for (const SpriteBatch& mesh : Batches()) {
        if (remaining == 0)
            break;
        SpriteBatch batch = mesh;
        batch.sprite_count = std::min(mesh.sprite_count, remaining);
        batch.texture = texture;
        batch.second_texture = overlay_;
        batch.blend_mode = static_cast<std::uint32_t>(sprites_.blend_mode.Value());
        renderer.DrawSprites(batch);
        remaining -= batch.sprite_count;
    }
}

void VL_SpriteArrayObj::OnAreaChanged() {
    sprites_.ApplyFractions();
}

bool VL_SpriteArrayObj::HitTest(Vec3 point) const {
    return sprites_.HitTest(point.x, point.y);
}

void VL_SpriteArrayObj::Update(float local_time) {
    StepParticles(local_time);
    // The picture steps on the animation-speed clock, which AdvanceFrame moved inside
    // StepParticles just before this call.
    const bool advanced = picture_.Advance(sprites_.animation_speed.Clock());
    // Frozen geometry is written when the picture moves on, and once after the buffers
    // were built, so that a picture which never moves still shows its sprites.
    if (sprites_.frozen_geometry.Value() == 0 || advanced || !VerticesWritten())
        RebuildVertices();
}

}  // namespace vellumo
