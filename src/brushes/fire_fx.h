#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "brushes/fx_constructor.h"
#include "params/media_color.h"

namespace vellumo {

// Flames over the brush region: a pattern and a noise texture scrolled at three rates, a
// colour gradient, a brightness and a density. The flame light embeds one by value. Drives
// the fire program (effects/water_fire_effects.cpp, "common_res.dll" 92): "Main" on the
// brush's own 8 × 8 grid, which carries its own vertex stage and matrices; "AsEffect" for
// the flame light.
class VL_FireFX : public VL_FX_Constructor {
public:
    static constexpr std::u16string_view kClassName = u"VL_FireFX";
    static constexpr std::uint32_t kVersion = 3;

    VL_FireFX();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    MediaColor colour1{0x0000FFFF};
    MediaColor colour2{0x000000FF};
    MediaParamT<std::int32_t> fire_spare{0};  // kept and written back; no behaviour
    VL_ImageFileLink pattern_link{93, u"common_res.dll"};
    VL_ImageFileLink noise_link{8, u"common_res.dll"};
    UINTSclaleTo<float> density{0.01f, -1.0f, 100};
    UINTSclaleTo<float> brightness{0.02f, 0.0f, 15};
    UINTSclaleTo<float> repeat{0.01f, 0.0f, 100};  // the pattern spans u = 0 .. 1 / repeat

    // The base's, the pattern and noise textures, and the 8 × 8 grid over the quad.
    void CreateDeviceObjects(const std::shared_ptr<gfx::Texture>& mask) override;
    // The quad's corners with the flames' own texture coordinates: u from 0 to 1 ÷ repeat
    // across (once when the repeat is 0), v from 0 at the top to 1 at the bottom.
    std::array<PosTexVertex, 4> GridCorners() const override;
    // The matrices, the textures and the three scroll offsets on the effect; shared with the
    // flame light, which draws its own quad.
    void BindFireAnimation(const RenderMesh& mesh);
    // The fire's own colours, "Brightness" and "Density" on the effect, which brushes of the
    // same link share: the flame light sets them before its band so that no other fire's
    // values show in it.
    void BindFireLook();
    // The animation, the colours, "bg_scale_factor", "Mask", "Background", "Brightness" and
    // "Density", then the grid through "Main". In FX mode the picture so far is laid under
    // the flames first: the target the layer hands a reader starts empty.
    void Render(VL_ABRender& renderer) override;
    bool Draws() const override { return true; }

    const std::shared_ptr<gfx::Texture>& PatternTexture() const { return pattern_texture_; }
    const std::shared_ptr<gfx::Texture>& NoiseTexture() const { return noise_texture_; }

private:
    std::shared_ptr<gfx::Texture> pattern_texture_;
    std::shared_ptr<gfx::Texture> noise_texture_;
};

}  // namespace vellumo
