#pragma once

#include <cstdint>
#include <string_view>

#include "brushes/fx_constructor.h"

namespace vellumo {

// Wobbles the picture as if seen through moving water. Never created by name: the
// underwater light embeds one by value. Drives the underwater program
// (effects/water_fire_effects.cpp, "common_res.dll" 88, "Main" and "MainFX").
class VL_UnderwaterFX : public VL_FX_Constructor {
public:
    static constexpr std::u16string_view kClassName = u"VL_UnderwaterFX";
    static constexpr std::uint32_t kVersion = 1;

    VL_UnderwaterFX();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    UINTSclaleTo<float> amplitude{0.000125f, 0.0f, 50};
    UINTSclaleTo<float> wavelength{0.002f, 0.001f, 50};

    // "frequency" = (aspect, 1) ÷ wavelength, "amplitude" (not faded by the timeline) and
    // "time", then the picture area. With no picture to read it draws nothing.
    void Render(VL_ABRender& renderer) override;
    bool Draws() const override { return true; }
};

}  // namespace vellumo
