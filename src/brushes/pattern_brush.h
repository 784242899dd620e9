#pragma once

#include <cstdint>
#include <string_view>

#include "brushes/fx_constructor.h"

namespace vellumo {

// Lays a tiled, rotatable, mirrorable and scrollable pattern (an image or an image
// sequence) over the picture inside the mask.
class VL_PatternBrush : public VL_FX_Constructor {
public:
    static constexpr std::u16string_view kClassName = u"VL_PatternBrush";
    static constexpr std::uint32_t kVersion = 1;

    VL_PatternBrush();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    VL_ImageFileLink pattern_link;
    MediaParamT<std::int32_t> mirror_y{0};
    MediaParamT<std::int32_t> mirror_x{0};
    MediaParamT<std::uint32_t> angle{0};  // degrees
    UINTSclaleTo<float> size{0.01f, 0.0f, 100};
    UINTSclaleTo<float> offset_x{-0.01f, 0.0f, 0};
    UINTSclaleTo<float> offset_y{0.01f, 0.0f, 0};
};

// The same brush under a second class name: its record wraps a complete pattern-brush
// record.
class VL_PatternBrushC : public VL_PatternBrush {
public:
    static constexpr std::u16string_view kClassName = u"VL_PatternBrushC";
    static constexpr std::uint32_t kVersion = 1;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;
};

}  // namespace vellumo
