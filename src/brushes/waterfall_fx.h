#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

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

    // One colour wave: where it has slid to and how much of it shows.
    struct Wave {
        float shift_x = 0;
        float shift_y = 0;
        float transluency = 0;
    };

    // Sizes the waves to the wave count (once: a later count waits for the next time),
    // takes the noise map's texture and lays a 2 × 2 grid over the quad.
    void CreateDeviceObjects(const std::shared_ptr<gfx::Texture>& mask) override;
    // Wave i of n runs at phase + i/n: it slides from the region's origin back along the
    // direction by up to the amplitude and fades in and out once per unit of phase.
    void FrameMove(float time) override;
    // A noise pass when the noise amplitude is set, then one pass per wave, all on the grid.
    void Render(VL_ABRender& renderer) override;
    bool Draws() const override { return true; }

    const std::vector<Wave>& Waves() const { return waves_; }
    const std::array<float, 2>& NoiseShift() const { return noise_shift_; }
    const std::shared_ptr<gfx::Texture>& NoiseTexture() const { return noise_texture_; }

private:
    std::vector<Wave> waves_;
    std::shared_ptr<gfx::Texture> noise_texture_;
    std::array<float, 2> noise_shift_{};
};

}  // namespace vellumo
