#pragma once

#include <cstdint>
#include <string_view>

#include "brushes/brush_bases.h"

namespace vellumo {

// Shifts the picture back and forth along the direction, reaching the base amplitude on one
// side and the second amplitude on the other.
class VL_MoveFX : public VL_DirectionBased {
public:
    static constexpr std::u16string_view kClassName = u"VL_MoveFX";
    static constexpr std::uint32_t kVersion = 2;

    VL_MoveFX();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    MediaParamT<std::int32_t> mode{0};  // 0: sine motion; 1: noise motion
    UINTSclaleTo<float> second_amplitude{0.0002f, 0.0f, 0};
};

}  // namespace vellumo
