#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "brushes/fx_constructor.h"
#include "params/media_color.h"

namespace vellumo {

// A lit water surface drawn from a scrolling, rotating bump map. Drives the water program
// (effects/water_fire_effects.cpp, "common_res.dll" 90, "Main" and "MainFX"); "BampTrans" is
// the program's own spelling of the bump transform.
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

    // Takes the bump map's texture (none when it has no image), then the base's.
    void CreateDeviceObjects(const std::shared_ptr<gfx::Texture>& mask) override;
    // The phase, then the bump transform: a turn by 4.5 × phase scaled by the bump scale.
    void FrameMove(float time) override;
    // "BumpMap", "BampTrans", "P1", "P2", "Time", "Direction1", "Direction2", "Shadows",
    // "Vhalf" and "Color", then the picture area. A shape σ the light law cannot use (0, 1
    // or above 2) gives non-finite "P1" or "P2", sent as they come; the program then shows
    // the picture undisturbed.
    void Render(VL_ABRender& renderer) override;
    bool Draws() const override { return true; }

    // d = (cos angle, sin angle): the angle is not taken from 360 here.
    std::array<float, 2> FlowDirection() const;
    const std::array<float, 4>& BumpTransform() const { return bump_transform_; }
    const std::shared_ptr<gfx::Texture>& BumpTexture() const { return bump_texture_; }

private:
    std::shared_ptr<gfx::Texture> bump_texture_;
    std::array<float, 4> bump_transform_{};
};

}  // namespace vellumo
