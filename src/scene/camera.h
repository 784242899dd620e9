#pragma once

#include <cstdint>
#include <string_view>

#include "archive/item.h"
#include "params/media_param.h"
#include "params/scaled_param.h"
#include "resources/file_link.h"

namespace vellumo {

// The slow random pan and zoom over a slide's picture. Every image layer holds one, stored
// as a nested record inside the layer's own; its link names the picture-frame image that
// the layer draws around the picture.
class VLM_Camera : public VL_IOF_Item {
public:
    static constexpr std::u16string_view kClassName = u"VLM_Camera";
    static constexpr std::uint32_t kVersion = 2;

    VLM_Camera() = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    MediaParamT<std::int32_t> mode{0};                   // 0 off, anything else on
    UINTSclaleTo<float> zoom{0.01f, 0.0f, 120};          // zoom factor = value × 0.01
    MediaSpeedParam speed{0.02f, 0.0f, 50};              // time factor = value × 0.02
    VL_ImageFileLink frame_image{6, u"common_res.dll"};  // version 2 and later
};

}  // namespace vellumo
