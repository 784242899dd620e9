#pragma once

#include <cstdint>
#include <string_view>

#include "brushes/brush_bases.h"
#include "params/media_color.h"

namespace vellumo {

// Flowing water ("Stream brush"): a scrolling noise distortion and colour waves that travel
// along the direction and fade in and out.
class VL_WaterfallFX : public VL_DirectionBased {
public:
    static constexpr std::u16string_view kClassName = u"VL_WaterfallFX";
    static constexpr std::uint32_t kVersion = 1;

    VL_WaterfallFX();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    UINTSclaleTo<float> translucency{-0.01f, 1.0f, 0};  // peak opacity of the waves
    MediaParamT<std::uint32_t> wave_count{0};
    UINTSclaleTo<float> noise_amplitude{0.0001f, 0.0f, 0};  // 0 switches the noise pass off
    UINTSclaleTo<float> spare{1.0f, 0.0f, 0};               // kept and written back; no behaviour
    UINTSclaleTo<float> threshold{-0.001f, 1.0f, 0};
    VL_ImageFileLink noise_map;
    MediaColor base_colour;
    MediaParamT<std::int32_t> disabled{0};
};

}  // namespace vellumo
