#pragma once

#include <cstdint>
#include <string_view>

#include "lights/image_layer.h"
#include "params/media_color.h"
#include "params/media_param.h"
#include "params/scaled_param.h"
#include "resources/file_link.h"

namespace vellumo {

// An image layer that covers its picture with columns of falling glyphs.
class VL_MatrixCodeLight : public VL_2D_Light {
public:
    static constexpr std::u16string_view kClassName = u"VL_MatrixCodeLight";
    static constexpr std::uint32_t kVersion = 2;

    enum BackgroundMode : std::int32_t {
        kPicture = 0,
        kPictureAsBrightness = 1,
        kNoBackground = 2
    };
    enum ColumnStartMode : std::int32_t { kScrollFromTop = 0, kRandomRow = 1, kEither = 2 };

    VL_MatrixCodeLight() = default;

    // Version 2 adds the glyph link; version 1 keeps the default glyph sheet.
    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    MediaParamT<std::uint32_t> cell_size{16};  // image pixels; 0 counts as 1
    MediaParamT<std::uint32_t> density{20};
    MediaParamT<std::uint32_t> spinner_count{50};
    MediaParamT<std::int32_t> sparkle{0};
    MediaParamT<std::int32_t> background_mode{kPicture};
    MediaParamT<std::int32_t> column_start_mode{kEither};
    MediaColor colour1{0};  // ordinary glyphs
    MediaColor colour2{0};  // glowing glyphs and spinners
    UINTSclaleTo<float> brightness{-0.01f, 1.0f, 0};
    VL_ImageFileLink glyphs{40, u"common_res.dll"};
};

}  // namespace vellumo
