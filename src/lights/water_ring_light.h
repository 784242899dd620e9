#pragma once

#include <cstdint>
#include <string_view>

#include "lights/image_layer.h"
#include "params/media_param.h"
#include "params/scaled_param.h"

namespace vellumo {

// An image layer that shows its picture, or in slide mode the whole slide, as the bottom of
// a pool under a rippling water surface with falling drops.
class VL_WaterRingLight : public VL_2D_Light {
public:
    static constexpr std::u16string_view kClassName = u"VL_WaterRingLight";
    static constexpr std::uint32_t kVersion = 2;

    VL_WaterRingLight() = default;

    // Version 1 stores only the slide mode; version 2 puts the water settings before it.
    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    MediaParamT<std::int32_t> slide_mode{0};  // 1: the whole slide is under the water
    MediaParamT<std::uint32_t> wave_speed{0};
    MediaParamT<std::uint32_t> row_density{0};
    MediaParamT<std::uint32_t> column_resolution{0};
    MediaParamT<std::uint32_t> drop_strength{50};
    MediaParamT<std::uint32_t> damping{50};
    MediaParamT<std::uint32_t> bottom_depth{20};
    UINTSclaleTo<float> drop_rate{0.016666668f, 0.0f, 30};  // drops per second
    UINTSclaleTo<float> specular{0.01f, 0.0f, 90};
    UINTSclaleTo<float> specular_power{0.79999995f, 0.0f, 50};
};

}  // namespace vellumo
