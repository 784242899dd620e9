#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "support/record_checks.h"

namespace vellumo::testing {

inline constexpr std::u16string_view kMaskKey = u"{F616CD65-B669-4EC4-8636-267E9D1AF3F0}";

// The embedded document's first stream brush region.
inline constexpr std::array<float, 12> kStreamQuad = {623.03f,  -105.92f, 0, 623.03f,  609.24f, 0,
                                                      1292.38f, -105.92f, 0, 1292.38f, 609.24f, 0};

// The values of one "VL_FX_Constructor" record, defaulting to those of the embedded document's
// first stream brush.
struct FxBaseValues {
    std::uint32_t speed = 50;
    std::int32_t fx_mode = 0;
    std::u16string_view mask_key = kMaskKey;
    std::u16string_view mask_name = u"";
    bool mask_flag = true;
    std::u16string_view effect_module = u"common_res.dll";
    std::int64_t effect_id = 105;
    std::uint32_t scale = 0;
    std::array<float, 12> quad = kStreamQuad;
    std::int32_t spare = 1;
    std::u16string_view name = u"Stream brush";
};

// "VL_FX_Constructor" at `version` (fields that version lacks left out), then the item base.
inline FixtureBytes& AppendFxBase(FixtureBytes& bytes, const FxBaseValues& v = {},
                                  std::uint32_t version = 3) {
    bytes.Record(u"VL_FX_Constructor", version)
        .U32(v.speed)
        .I32(v.fx_mode)
        .Str(v.mask_key)
        .Str(v.mask_name)
        .Bool(v.mask_flag)
        .Link(v.effect_module, v.effect_id);
    if (version > 1)
        bytes.U32(v.scale);
    if (version > 2)
        AppendQuad(bytes, v.quad).I32(v.spare);
    return AppendItemBase(bytes, v.name);
}

}  // namespace vellumo::testing
