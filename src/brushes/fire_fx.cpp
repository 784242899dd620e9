/*
 * Renders animated flames over a brush's quad. ReadFields and WriteRecord put the fire's own
 * fields ahead of the base record. CreateDeviceObjects extends the base's loading with the pattern
 * and noise textures and an 8 × 8 grid whose corners come from this class's GridCorners. Render
 * calls BindFireAnimation for the matrices, textures and scroll offsets, then BindFireLook for
 * colours, brightness and density, and then draws the grid. The flame light calls the two Bind
 * methods on its own.
 */
#include "brushes/fire_fx.h"

#include <cmath>

#include "platform/gfx/effect.h"
#include "resources/doc_res_manager.h"
#include "scene/screen_context.h"

namespace vellumo {

VL_FireFX::VL_FireFX() {
    // Points the base at the fire program and gives the speed its own scaling and a starting value
    // of 50 in place of the base's defaults.
    effect_link = VL_HLSLEffectFile{92, u"common_res.dll"};
    speed.SetScaling(0.02f, 0.0f);
    speed.Set(50);
}

void VL_FireFX::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    // Version 1 records hold none of the fire's fields, so a fire read from one keeps the
    // constructor's defaults and reads only the base record.
    if (version > 1) {
        // Version 2 kept the region and the base's spare integer here; from version 3 on the
        // base record carries both.
        if (version == 2)
            quad.ReadValue(ar, "quad");
        colour1.ReadValue(ar, "colour 1");
        colour2.ReadValue(ar, "colour 2");
        fire_spare.ReadValue(ar, "spare integer");
        pattern_link.ReadValue(ar, "pattern");
        noise_link.ReadValue(ar, "noise");
        if (version == 2)
            spare_integer.ReadValue(ar, "base spare integer");
        density.ReadValue(ar, "density");
        brightness.ReadValue(ar, "brightness");
        repeat.ReadValue(ar, "repeat");
    }
    // The base record follows the fire's fields, in the same order WriteRecord puts them.
    ReadKnownRecord(ar, static_cast<VL_FX_Constructor&>(*this));
}

void VL_FireFX::WriteRecord(VL_IOF_Virtual& ar) const {
    // Always the version-3 layout: no quad or base spare integer here, since the base record
    // written last carries them.
    WriteRecordHeader(ar, kClassName, kVersion);
    colour1.WriteValue(ar, "colour 1");
    colour2.WriteValue(ar, "colour 2");
    fire_spare.WriteValue(ar, "spare integer");
    pattern_link.WriteValue(ar, "pattern");
    noise_link.WriteValue(ar, "noise");
    density.WriteValue(ar, "density");
    brightness.WriteValue(ar, "brightness");
    repeat.WriteValue(ar, "repeat");
    VL_FX_Constructor::WriteRecord(ar);
}

namespace {

std::shared_ptr<gfx::Texture> LinkTexture(VL_DocResManager* manager, const VL_ImageFileLink& link) {
    // Null when there is no resource manager, when the link is empty, or when the set's frame
    // index is past its textures.
    if (manager == nullptr || link.IsEmpty())
        return nullptr;
    const VL_TextureSet& set = manager->GetTextureSet(link);
    return set.frame_index < set.textures.size() ? set.textures[set.frame_index] : nullptr;
}

std::array<float, 3> ColourOf(const MediaColor& colour) {
    // Bytes 0 to 255 map to 0.0 to 1.0; for example a red of 255 gives 1.0 and 51 gives 0.2.
    return {static_cast<float>(colour.Red()) / 255.0f, static_cast<float>(colour.Green()) / 255.0f,
            static_cast<float>(colour.Blue()) / 255.0f};
}

}  // namespace

void VL_FireFX::CreateDeviceObjects(const std::shared_ptr<gfx::Texture>& mask) {
    // The base goes first so that the effect and the mask exist. CreateGrid then sizes the buffers
    // and fills them through this class's GridCorners override.
    VL_FX_Constructor::CreateDeviceObjects(mask);
    VL_DocResManager* manager = CurrentDocResManager();
    pattern_texture_ = LinkTexture(manager, pattern_link);
    noise_texture_ = LinkTexture(manager, noise_link);
    CreateGrid(8, 8);
}

std::array<PosTexVertex, 4> VL_FireFX::GridCorners() const {
    // A repeat of 0 has no span to divide by: the pattern is laid once.
    const float r = repeat.Result();
    // For example a repeat result of 2 gives a span of 0.5, so u runs from 0 to 0.5 and half the
    // pattern's width covers the quad.
    const float span = r > 0 ? 1.0f / r : 1.0f;
    const float u[4] = {0, 0, span, span};
    const float v[4] = {0, 1, 0, 1};
    std::array<PosTexVertex, 4> corners;
    for (std::size_t k = 0; k < 4; ++k) {
        const Vec3 p = quad.corners[k].Value();
        corners[k] = {p.x, p.y, p.z, u[k], v[k]};
    }
    return corners;
}

void VL_FireFX::BindFireAnimation(const RenderMesh& mesh) {
    gfx::Effect* effect = BrushEffect();
    if (effect == nullptr)
        return;
    const ScreenContext& context = CurrentScreenContext();
    // The mesh's local transform and the item's world chain come ahead of view and projection in
    // the product, so mesh.local is applied first.
    const Mat4 view_projection = context.view * context.projection;
    const Mat4 placement =
        context.picture_position == kPictureOffscreen ? context.PlacementChain() : context.fit;
    effect->SetMatrix("WorldViewProj", mesh.local * context.WorldChain() * view_projection);
    effect->SetMatrix("ViewProj", placement * view_projection);
    effect->SetTexture("Noise", noise_texture_);
    effect->SetTexture("Pattern", pattern_texture_);
    // The three layers scroll along v only, at 1.3, 2.1 and 2.3 times the phase; at phase 10 their
    // offsets are 13, 21 and 23.
    const float phase = Phase();
    const std::array<float, 2> c11 = {0.0f, phase * 1.3f};
    const std::array<float, 2> c12 = {0.0f, phase * 2.1f};
    const std::array<float, 2> c13 = {0.0f, phase * 2.3f};
    effect->SetFloatArray("c11", c11);
    effect->SetFloatArray("c12", c12);
    effect->SetFloatArray("c13", c13);
}

void VL_FireFX::BindFireLook() {
    gfx::Effect* effect = BrushEffect();
    if (effect == nullptr)
        return;
    const std::array<float, 3> c1 = ColourOf(colour1);
    const std::array<float, 3> c2 = ColourOf(colour2);
    // "ColorK1" is colour 2 and "ColorK2" is the step from it to colour 1, so ColorK1 + ColorK2
    // equals colour 1.
    const std::array<float, 3> difference = {c1[0] - c2[0], c1[1] - c2[1], c1[2] - c2[2]};
    effect->SetFloatArray("ColorK1", c2);
    effect->SetFloatArray("ColorK2", difference);
    // Brightness falls with the square of the intensity, and density moves toward -1. Intensity 1
    // leaves the density as set; 0.5 with a density of 1 gives 0; 0 gives -1 for any density.
    const float intensity = Intensity();
    effect->SetFloat("Brightness", intensity * intensity * brightness.Result());
    effect->SetFloat("Density", intensity * (density.Result() + 1.0f) - 1.0f);
}

void VL_FireFX::Render(VL_ABRender& renderer) {
    gfx::Effect* effect = BrushEffect();
    if (effect == nullptr)
        return;
    BindFireAnimation(Grid());
    const ScreenContext& context = CurrentScreenContext();
    // (1, 1) when the picture is offscreen, the context's fill ratios otherwise.
    const std::array<float, 2> bg_scale_factor =
        context.picture_position == kPictureOffscreen
            ? std::array<float, 2>{1.0f, 1.0f}
            : std::array<float, 2>{context.fill_ratio_x, context.fill_ratio_y};
    BindFireLook();
    effect->SetFloatArray("bg_scale_factor", bg_scale_factor);
    effect->SetTexture("Mask", MaskTexture());
    effect->SetTexture("Background", renderer.BackgroundTexture());
    // The background pass uses the picture quad and the unindexed draw. The flames then follow
    // through "Main" on the indexed grid in both modes.
    if (fx_mode.Value() != 0) {
        effect->SetTechnique("DrawBackground");
        renderer.DrawWithEffect(renderer.ImageQuad(), effect);
    }
    effect->SetTechnique("Main");
    renderer.DrawIndexedWithEffect(Grid(), effect);
}

}  // namespace vellumo
