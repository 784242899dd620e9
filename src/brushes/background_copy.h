#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "brushes/fx_constructor.h"

namespace vellumo {

// Draws a shifted copy of the background inside the mask. Of the rectangle only the further
// point (x, y) is used: the shift in picture pixels. Drives the copy program
// (effects/overlay_brush_effects.cpp, "common_res.dll" 75, techniques "Main" and "MainFX"),
// whose picture lookups mirror at the edges: a flag's whole picture turns the copy over.
class VL_BackgroundCopy : public VL_FX_Constructor {
public:
    static constexpr std::u16string_view kClassName = u"VL_BackgroundCopy";
    static constexpr std::uint32_t kVersion = 1;

    VL_BackgroundCopy();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    MediaRectangle rectangle;
    MediaParamT<std::int32_t> vertical_flag{0};    // adds one picture height to the shift
    MediaParamT<std::int32_t> horizontal_flag{0};  // adds one picture width to the shift

    // "offset" = (x ÷ width + h, y ÷ height + v), h and v 1 with their flags; then the
    // picture area through the program.
    void Render(VL_ABRender& renderer) override;
    bool Draws() const override { return true; }
    std::array<float, 2> Offset(float image_width, float image_height) const;
};

}  // namespace vellumo
