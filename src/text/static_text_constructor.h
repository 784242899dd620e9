#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "params/media_param.h"
#include "particles/fx_particle_system.h"
#include "text/font_param.h"

namespace vellumo {

// One line or block of text, rasterised into a texture and drawn as the single sprite of a
// static effect item. The base's first and second values are the texture's height and
// width in pixels.
class VL_StaticTextConstructor : public VL_StatBaseFXCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_StaticTextConstructor";
    static constexpr std::uint32_t kVersion = 2;

    enum VerticalAlignment : int { kTop = 0, kMiddle = 1, kBottom = 2 };
    enum HorizontalAlignment : int { kLeft = 0, kCentre = 1, kRight = 2 };

    VL_StaticTextConstructor();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // Not drawn yet: the item keeps the inert render object of items that do not play, and
    // sets nothing on an effect.
    std::unique_ptr<VL_ABObj> CreateRenderObject() const override;
    void PrepareEffect(gfx::Effect& /*effect*/, VL_ABRender& /*renderer*/) override {}

    std::uint32_t TextureHeight() const { return first_value.Value(); }
    std::uint32_t TextureWidth() const { return second_value.Value(); }

    MediaParamT<std::int32_t> vertical_alignment{kTop};
    MediaParamT<std::int32_t> horizontal_alignment{kLeft};
    MediaParamT<vl_string> text;
    FontMediaParam font;
};

}  // namespace vellumo
