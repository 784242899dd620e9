/*
 * Reads and writes the water brush's record, takes the bump map's texture when device objects are
 * made, turns the bump map each frame, and in Render derives the light and flow values for the
 * program before drawing the picture area. Render sends the texture CreateDeviceObjects took and
 * the transform FrameMove last stored; before those run it sends an empty texture pointer and an
 * all-zero transform.
 */
#include "brushes/water_fx.h"

#include <cmath>

#include "platform/gfx/effect.h"
#include "resources/doc_res_manager.h"

namespace vellumo {

VL_WaterFX::VL_WaterFX() {
    effect_link = VL_HLSLEffectFile{90, u"common_res.dll"};
    speed.SetScaling(0.02f, 0.0f);
    speed.Set(50);
    scale.Set(30);
}

void VL_WaterFX::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    shape.ReadValue(ar, "shape");
    bump_scale.ReadValue(ar, "bump scale");
    drift.ReadValue(ar, "drift");
    wavelength.ReadValue(ar, "wavelength");
    angle.ReadValue(ar, "angle");
    shadows.ReadValue(ar, "shadows");
    light_height.ReadValue(ar, "light height");
    colour.ReadValue(ar, "colour");
    bump_map.ReadValue(ar, "bump map");
    ReadKnownRecord(ar, static_cast<VL_FX_Constructor&>(*this));
}

void VL_WaterFX::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    shape.WriteValue(ar, "shape");
    bump_scale.WriteValue(ar, "bump scale");
    drift.WriteValue(ar, "drift");
    wavelength.WriteValue(ar, "wavelength");
    angle.WriteValue(ar, "angle");
    shadows.WriteValue(ar, "shadows");
    light_height.WriteValue(ar, "light height");
    colour.WriteValue(ar, "colour");
    bump_map.WriteValue(ar, "bump map");
    VL_FX_Constructor::WriteRecord(ar);
}

void VL_WaterFX::CreateDeviceObjects(const std::shared_ptr<gfx::Texture>& mask) {
    // Cleared first, so a removed bump map or a missing manager leaves no texture from an earlier
    // load.
    bump_texture_.reset();
    if (VL_DocResManager* manager = CurrentDocResManager(); manager && !bump_map.IsEmpty()) {
        const VL_TextureSet& set = manager->GetTextureSet(bump_map);
        // Only the set's current frame is used; an index past the textures, as in an empty set,
        // leaves the texture unset.
        if (set.frame_index < set.textures.size())
            bump_texture_ = set.textures[set.frame_index];
    }
    VL_FX_Constructor::CreateDeviceObjects(mask);
}

void VL_WaterFX::FrameMove(float time) {
    VL_FX_Constructor::FrameMove(time);
    const float y = static_cast<float>(Phase() * 0.5f) * 9.0f;
    const float b = bump_scale.Result();
    // A rotation by y scaled by b: with a bump scale of 0.02 at phase 0 it is {0.02, 0, 0, 0.02}.
    bump_transform_ = {b * std::cos(y), -b * std::sin(y), b * std::sin(y), b * std::cos(y)};
}

std::array<float, 2> VL_WaterFX::FlowDirection() const {
    const float radians = static_cast<float>(angle.Value()) * 3.1415927f / 180.0f;
    return {std::cos(radians), std::sin(radians)};
}

void VL_WaterFX::Render(VL_ABRender& renderer) {
    if (gfx::Effect* effect = BrushEffect()) {
        const auto [dx, dy] = FlowDirection();
        const float w = wavelength.Result();
        const float r = drift.Result();
        // Direction1 runs against the flow, faster for shorter waves: angle 0 and wavelength 0.5
        // give (−1, 0); Direction2 scales the same reversed direction by the drift instead.
        const std::array<float, 2> direction1 = {-dx * 0.5f / w, -dy * 0.5f / w};
        const std::array<float, 2> direction2 = {-dx * 0.5f * r, -dy * 0.5f * r};
        const float sigma = shape.Result();
        // Worked for σ = 0.5: f = 3, λ = (3 + √3) / 2 ≈ 2.37, P1 = (−0.5, −1, −0.5), P2 = (1,
        // 2.37, 1).
        const float f = 2.0f / sigma - 1.0f;
        const float lambda = (f + std::sqrt(f)) / (f - 1.0f);
        const std::array<float, 3> p1 = {sigma - 1.0f, -1.0f, sigma - 1.0f};
        const std::array<float, 3> p2 = {1.0f, lambda, 1.0f};
        const float h = light_height.Result();
        // The half vector is (1, 2, h) normalised: h = 2 gives length 3 and Vhalf = (1/3, 2/3,
        // 2/3).
        const float length = std::sqrt(1.0f + 4.0f + h * h);
        const std::array<float, 3> vhalf = {1.0f / length, 2.0f / length, h / length};
        // Each 0–255 channel is mapped to 0–1.
        const std::array<float, 3> water_colour = {static_cast<float>(colour.Red()) / 255.0f,
                                                   static_cast<float>(colour.Green()) / 255.0f,
                                                   static_cast<float>(colour.Blue()) / 255.0f};
        effect->SetTexture("BumpMap", bump_texture_);
        effect->SetFloatArray("BampTrans", bump_transform_);
        effect->SetFloatArray("P1", p1);
        effect->SetFloatArray("P2", p2);
        effect->SetFloat("Time", 2.0f * Phase());
        effect->SetFloatArray("Direction1", direction1);
        effect->SetFloatArray("Direction2", direction2);
        effect->SetFloat("Shadows", shadows.Result());
        effect->SetFloatArray("Vhalf", vhalf);
        effect->SetFloatArray("Color", water_colour);
    }
    // The area is drawn whether or not a program was found; only the sending of values depends on
    // it.
    DrawOverImage(renderer);
}

}  // namespace vellumo
