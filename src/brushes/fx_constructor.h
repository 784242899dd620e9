#pragma once

#include <cstdint>
#include <string_view>

#include "archive/guid.h"
#include "params/media_param.h"
#include "params/media_rectangle.h"
#include "params/scaled_param.h"
#include "resources/file_link.h"
#include "scene/item_base.h"

namespace vellumo {

// A fresh random key, as a newly made brush gives its mask: a version-4 GUID.
Guid NewMaskKey();

// The base of every brush: a full-screen effect that redraws the picture inside a quad and a
// painted mask. Holds what all brushes share: the speed that drives the animation phase, the
// plain or FX mode, the effect, the texture-lookup scale, the region and the mask's key.
class VL_FX_Constructor : public VL_ABObj_Constructor {
public:
    static constexpr std::u16string_view kClassName = u"VL_FX_Constructor";
    static constexpr std::uint32_t kVersion = 3;

    VL_FX_Constructor();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // A new random mask key, no mask name, mask flag set: the brush forgets its painted mask.
    void ResetMask();

    MediaSpeedParam speed{1.0f, 0.0f, 0};
    MediaParamT<std::int32_t> fx_mode{0};  // 0: technique "Main"; otherwise "MainFX"
    VL_HLSLEffectFile effect_link;
    UINTSclaleTo<float> scale{0.02f, 0.0f, 50};
    MediaQuad quad;
    MediaParamTB<std::int32_t> spare_integer{0};  // kept and written back; no behaviour
    Guid mask_key;
    vl_string mask_name;
    bool mask_flag = true;
};

}  // namespace vellumo
