#pragma once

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
    };

    // The fire keeps the brush's defaults but for its pattern (resource 7) and noise
    // (resource 8) images.
    VL_FlameLight();

    // Version 1 stores the fire's speed and two image links that later versions dropped;
    // version 2 stores the whole fire brush record instead.
    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    MediaParamT<std::int32_t> flames_on{1};
    MediaParamT<std::int32_t> heat_on{1};  // 1: the slide needs the offscreen pair for the haze
    MediaParamT<std::uint32_t> flame_offset{0};  // moves the band down by 0.5 % of H per unit
    // Held by the light alone, never null. A stored fire record replaces it whole, so the
    // fields its version lacks take the brush's own defaults.
    std::unique_ptr<VL_FireFX> fire;
    HeatHaze heat;
};

}  // namespace vellumo
