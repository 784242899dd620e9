#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "brushes/fire_fx.h"
#include "lights/image_layer.h"
#include "params/media_param.h"
#include "params/scaled_param.h"
#include "resources/file_link.h"

namespace vellumo {

// An image layer with a band of flames along the bottom of its picture, drawn with the
// effect of an embedded fire brush, and a heat haze that distorts the whole slide.
class VL_FlameLight : public VL_2D_Light {
public:
    static constexpr std::u16string_view kClassName = u"VL_FlameLight";
    static constexpr std::uint32_t kVersion = 2;

    // The distortion pass over the finished slide.
    struct HeatHaze {
        VL_ImageFileLink bump_map{62, u"common_res.dll"};
        VL_HLSLEffectFile effect{63, u"common_res.dll"};
        MediaSpeedParam speed{0.001f, 0.0f, 50};
        UINTSclaleTo<float> strength{0.002f, 0.0f, 25};
        UINTSclaleTo<float> bump_scale{-0.009f, 1.0f, 88};

        // Run time: the picture area, the loaded effect and bump texture, H ÷ W.
        RenderMesh quad;
        std::shared_ptr<gfx::Effect> loaded_effect;
        std::shared_ptr<gfx::Texture> bump_texture;
        float aspect = 1.0f;
    };

    // The fire keeps the brush's defaults but for its pattern (resource 7) and noise
    // (resource 8) images.
    VL_FlameLight();

    // Version 1 stores the fire's speed and two image links that later versions dropped;
    // version 2 stores the whole fire brush record instead.
    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // --- Run time ---

    // The picture, the haze's quad, bump map and effect (heat goes off without the effect),
    // the band and the fire's own device objects.
    void CreateDeviceObjects() override;
    // The plain layer's states, then the flame's: no culling, clamped picture, blending on.
    void RestoreDeviceObjects() override;
    // The picture, then the haze quad and the band laid over it again.
    void ReloadImage() override;
    // The fire's phase, the camera and the haze's drift and strength.
    void FrameMove(float time) override;
    // The picture on white, then the flame band through the fire's "AsEffect".
    void RenderBackground(bool flag) override;
    // With heat on, ends the offscreen chain and draws the slide through the haze into the
    // real target; then the borders.
    void RenderOverlay(bool flag) override;
    bool NeedsOffscreen() const override { return heat_on.Value() == 1; }

    // The band's top and bottom edges in picture pixels: 0.65 H tall, its bottom moved down
    // by 0.5 % of H per unit of the offset.
    static std::array<float, 2> BandEdges(float height, std::uint32_t offset);
    const RenderMesh& FlameQuad() const { return flame_quad_; }

    MediaParamT<std::int32_t> flames_on{1};
    MediaParamT<std::int32_t> heat_on{1};  // 1: the slide needs the offscreen pair for the haze
    MediaParamT<std::uint32_t> flame_offset{0};  // moves the band down by 0.5 % of H per unit
    // Held by the light alone, never null. A stored fire record replaces it whole, so the
    // fields its version lacks take the brush's own defaults.
    std::unique_ptr<VL_FireFX> fire;
    HeatHaze heat;

private:
    void LayQuads();

    RenderMesh flame_quad_;
};

}  // namespace vellumo
