#pragma once

#include <cstdint>
#include <string_view>

#include "brushes/fx_constructor.h"

namespace vellumo {

// Draws a shifted copy of the background inside the mask. Of the rectangle only the further
// point (x, y) is used: the shift in picture pixels.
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
};

}  // namespace vellumo
