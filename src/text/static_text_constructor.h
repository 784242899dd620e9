#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "archive/guid.h"
#include "params/media_param.h"
#include "particles/fx_particle_system.h"
#include "text/font_param.h"

namespace vellumo {

class TextFont;
class VL_TargetPair;

// One line or block of text, rasterised into a texture and drawn as the single sprite of a
// static effect item, through the item's effect (technique "Common", the text as
// "Texture1"; see effects/text_effects.cpp). The base's first and second values are the
// texture's height and width in pixels. The text is drawn white on transparent white, its
// coverage in the alpha, so that the sprite colour tints it.
class VL_StaticTextConstructor : public VL_StatBaseFXCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_StaticTextConstructor";
    static constexpr std::uint32_t kVersion = 2;

    enum VerticalAlignment : int { kTop = 0, kMiddle = 1, kBottom = 2 };
    enum HorizontalAlignment : int { kLeft = 0, kCentre = 1, kRight = 2 };

    VL_StaticTextConstructor();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // A copy that keeps the key, so copies share one font and one target pair.
    std::unique_ptr<VL_ABObj_Constructor> Clone() const override;
    // The effect, then the target pair of the key made anew at the texture size, the font
    // of the key and the draw flags.
    void LoadEffect() override;
    // The sprite covers the texture size around the position, its texels on pixels; nothing
    // shows without a target texture or a font.
    void UpdateParticle(Particle& particle) override;
    // Rasterises the text into the pair's texture when the text, font or size changed or
    // the texture was made anew, and draws the sprite with it.
    void PrepareEffect(gfx::Effect& effect, VL_ABRender& renderer) override;

    // Text placement from the two alignments: left 0, centre 1, right 2 (others left), then
    // vertical centre 4 or bottom 8.
    static std::uint32_t DrawFlagsOf(std::int32_t horizontal, std::int32_t vertical);

    std::uint32_t TextureHeight() const { return first_value.Value(); }
    std::uint32_t TextureWidth() const { return second_value.Value(); }
    std::uint32_t DrawFlags() const { return draw_flags_; }
    const Guid& Key() const { return key_; }
    VL_TargetPair* TargetPair() const { return target_pair_; }
    const TextFont* LoadedFont() const { return font_.get(); }
    // How many times the text was rasterised into a texture.
    std::uint32_t Rasterisations() const { return rasterisations_; }

    MediaParamT<std::int32_t> vertical_alignment{kTop};
    MediaParamT<std::int32_t> horizontal_alignment{kLeft};
    MediaParamT<vl_string> text;
    FontMediaParam font;

private:
    bool CanDraw() const;

    // Not stored: every item read gets a fresh key.
    Guid key_;
    std::shared_ptr<TextFont> font_;
    VL_TargetPair* target_pair_ = nullptr;  // the resource manager's
    std::uint32_t draw_flags_ = 0;
    std::uint32_t width_ = 0, height_ = 0;  // the texture size, bounded

    // What the texture now holds, to rasterise only when something changed. A texture or
    // font made anew (a device reset, another copy's load) is a different object.
    struct Rasterised {
        std::weak_ptr<gfx::Texture> texture;
        std::weak_ptr<TextFont> font;
        vl_string text;
        std::uint32_t width = 0, height = 0, flags = 0;
    };
    Rasterised rasterised_;
    std::uint32_t rasterisations_ = 0;
    std::vector<std::uint8_t> coverage_;
    std::vector<std::uint8_t> texels_;
};

}  // namespace vellumo
