#pragma once

#include <cstdint>
#include <string_view>

#include "lights/image_layer.h"
#include "params/media_color.h"
#include "params/media_param.h"
#include "params/scaled_param.h"
#include "resources/file_link.h"

namespace vellumo {

// An image layer that shows its whole slide inside a glass ball over a gradient or a second
// picture, with highlights, an optional stand, and a still, scrolling or swaying view.
class VL_GlassBallLight : public VL_2D_Light {
public:
    static constexpr std::u16string_view kClassName = u"VL_GlassBallLight";
    static constexpr std::uint32_t kVersion = 1;

    enum Motion : std::int32_t { kStill = 0, kScroll = 1, kScrollBack = 2, kSway = 3 };

    VL_GlassBallLight() = default;

    // The only version there is; the reader does not look at it.
    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    VL_ImageFileLink highlight1{58, u"common_res.dll"};
    VL_ImageFileLink highlight2{59, u"common_res.dll"};
    VL_ImageFileLink stand{60, u"common_res.dll"};
    VL_ImageFileLink background{5, u"common_res.dll"};
    UINTSclaleTo<float> speed{0.02f, 1.0f, 0};
    MediaParamTB<Point> position;
    MediaParamT<std::uint32_t> size{100};  // percent
    MediaParamT<std::uint32_t> zoom{0};
    MediaParamT<std::int32_t> highlight1_on{1};
    MediaParamT<std::int32_t> highlight2_on{1};
    MediaParamT<std::int32_t> stand_on{0};
    MediaParamT<std::int32_t> picture_background{0};  // 1: the background link's picture
    MediaParamT<std::int32_t> motion{kSway};
    MediaColor colour1{0};  // gradient top
    MediaColor colour2{0};  // gradient bottom
};

}  // namespace vellumo
