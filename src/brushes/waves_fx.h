#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "brushes/fx_constructor.h"

namespace vellumo {

// Ripples the picture with plane waves travelling in the direction of an angle. Drives the
// waves program (effects/water_fire_effects.cpp, "common_res.dll" 77, "Main" and "MainFX").
class VL_WavesFX : public VL_FX_Constructor {
public:
    static constexpr std::u16string_view kClassName = u"VL_WavesFX";
    static constexpr std::uint32_t kVersion = 1;

    VL_WavesFX();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    UINTSclaleTo<float> amplitude{0.00025f, 0.0f, 50};
    UINTSclaleTo<float> wavelength{0.0005f, 0.001f, 50};
    MediaParamT<std::uint32_t> angle{0};     // degrees
    MediaParamT<std::int32_t> wave_kind{0};  // 0: normal across the direction; else along it

    // "direction" (reversed), "direction_n", "frequency", "amplitude" × intensity and
    // "time", then the picture area through the program.
    void Render(VL_ABRender& renderer) override;
    bool Draws() const override { return true; }

    // The travel direction u: (1, 0) turned by 360 − angle degrees, y down.
    std::array<float, 2> Direction() const;
    // The wave normal: u turned a quarter (wave kind 0) or u reversed (otherwise).
    std::array<float, 2> Normal() const;

private:
    // θ = (360 − angle) degrees in radians, in single precision.
    float Theta() const;
};

}  // namespace vellumo
