#pragma once

#include <cstdint>
#include <string_view>

#include "archive/guid.h"
#include "lights/image_layer.h"
#include "params/media_color.h"
#include "params/media_param.h"
#include "params/scaled_param.h"

namespace vellumo {

// An image layer that turns the lower part of its picture into a lake mirroring the band
// above the shoreline, rippled by a bump map kept among the resource manager's GUID images.
class FakeLake2D : public VL_2D_Light {
public:
    static constexpr std::u16string_view kClassName = u"FakeLake2D";
    static constexpr std::uint32_t kVersion = 2;

    // The bump key starts as a fresh random GUID, as a new lake gets its own bump map.
    FakeLake2D();

    // Version 1 stores only the bump key, name and flag.
    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    MediaSpeedParam speed{0.02f, 0.0f, 50};
    UINTSclaleTo<float> bump_tiling{0.01f, 0.0f, 100};
    UINTSclaleTo<float> lake_size{-0.005f, 0.5f, 25};   // fraction of the picture height
    UINTSclaleTo<float> spare_scale{0.01f, 0.0f, 100};  // stored, no behaviour
    UINTSclaleTo<float> tint_strength{0.008f, 0.0f, 31};
    UINTSclaleTo<float> tint_fade{0.01f, 0.0f, 58};
    MediaParamT<std::uint32_t> bump_height{25};  // stored, used by the authoring side only
    MediaParamT<std::uint32_t> haze_height{7};
    MediaParamT<std::int32_t> copy_size{1};  // the picture copy is 128 << copy_size square
    MediaColor tint_colour{0x00408000};
    Guid bump_key;
    vl_string bump_name;
    bool bump_flag = true;
};

}  // namespace vellumo
