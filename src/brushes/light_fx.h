#pragma once

#include <cstdint>
#include <string_view>

#include "brushes/fx_constructor.h"
#include "params/media_color.h"

namespace vellumo {

// Brightens the picture by a multiplier that pulses, blinks or flickers.
class VL_LightFX : public VL_FX_Constructor {
public:
    static constexpr std::u16string_view kClassName = u"VL_LightFX";
    static constexpr std::uint32_t kVersion = 1;

    VL_LightFX();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    UINTSclaleTo<float> amplitude{0.01f, 0.0f, 40};
    MediaParamT<std::int32_t> mode{0};  // 1: blink; 2 or more: flicker; otherwise pulse
};

// Blends a colour over the picture with one of four blend techniques, its strength constant,
// pulsing, blinking or flickering.
class VL_LightFX_II : public VL_FX_Constructor {
public:
    static constexpr std::u16string_view kClassName = u"VL_LightFX_II";
    static constexpr std::uint32_t kVersion = 1;

    VL_LightFX_II();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    UINTSclaleTo<float> amplitude{0.01f, 0.0f, 0};
    MediaParamT<std::int32_t> mode{0};  // 1: pulse; 2: blink; 3: flicker; otherwise constant
    MediaParamT<std::int32_t> blend_mode{0};
    MediaColor colour{0x00000000};
};

}  // namespace vellumo
