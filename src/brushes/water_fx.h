#pragma once

#include <cstdint>
#include <string_view>

#include "brushes/fx_constructor.h"
#include "params/media_color.h"

namespace vellumo {

// A lit water surface drawn from a scrolling, rotating bump map.
class VL_WaterFX : public VL_FX_Constructor {
public:
    static constexpr std::u16string_view kClassName = u"VL_WaterFX";
    static constexpr std::uint32_t kVersion = 1;

    VL_WaterFX();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    UINTSclaleTo<float> shape{0.0001f, 0.0f, 20};
    UINTSclaleTo<float> bump_scale{0.001f, 0.0f, 20};
    UINTSclaleTo<float> drift{0.00025f, 0.0f, 20};
    UINTSclaleTo<float> wavelength{0.0005f, 0.001f, 20};
    MediaParamT<std::uint32_t> angle{40};  // flow direction, degrees
    UINTSclaleTo<float> shadows{0.01f, 0.0f, 0};
    UINTSclaleTo<float> light_height{0.1f, 0.0f, 0};
    MediaColor colour{0x00FFFFFF};
    VL_ImageFileLink bump_map{89, u"common_res.dll"};
};

}  // namespace vellumo
