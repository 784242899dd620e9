#pragma once

#include <cstdint>
#include <string_view>

#include "brushes/fx_constructor.h"
#include "params/media_color.h"

namespace vellumo {

// Flames over the brush region: a pattern and a noise texture scrolled at three rates, a
// colour gradient, a brightness and a density. The flame light embeds one by value.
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
};

}  // namespace vellumo
