#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "brushes/fx_constructor.h"
#include "params/media_color.h"

namespace vellumo {

// How the strength of the light brushes follows the phase: a sine between 0 and 1, the same
// cut to 0 or 1 at its middle, fractal noise between 0 and 1, or always 1.
enum class LightWave { Pulse, Blink, Flicker, Constant };
float LightStrength(LightWave wave, float phase);

// Brightens the picture by a multiplier that pulses, blinks or flickers. Drives the light
// program (effects/overlay_brush_effects.cpp, "common_res.dll" 76, "Main" and "MainFX").
class VL_LightFX : public VL_FX_Constructor {
public:
    static constexpr std::u16string_view kClassName = u"VL_LightFX";
    static constexpr std::uint32_t kVersion = 1;

    VL_LightFX();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    UINTSclaleTo<float> amplitude{0.01f, 0.0f, 40};
    MediaParamT<std::int32_t> mode{0};  // 1: blink; 2 or more: flicker; otherwise pulse

    // "multiplier" = intensity × amplitude × strength, then the picture area.
    void Render(VL_ABRender& renderer) override;
    bool Draws() const override { return true; }
    float Multiplier() const;
};

// Blends a colour over the picture with one of four blend techniques, its strength constant,
// pulsing, blinking or flickering. Drives the light program's blend techniques
// (effects/overlay_brush_effects.cpp, "common_res.dll" 76: "Blend_Normal", "Blend_Screen",
// "PS_ColorDodge", "Blend_Sum"), which read the picture as "Texture1" and the mask as
// "Texture2" and draw in plain and FX mode alike.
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

    // "BlendColor", "Texture2", "Texture1" and the technique of the blend mode (none for an
    // unknown mode: the effect's current one draws), then the picture area.
    void Render(VL_ABRender& renderer) override;
    bool Draws() const override { return true; }
    std::array<float, 4> BlendColor() const;
};

}  // namespace vellumo
