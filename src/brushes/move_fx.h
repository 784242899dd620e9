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

    // The motion e runs between −a (the base amplitude) and b (the second), by a sine of
    // the phase or, in mode 1, by noise; "Direction" is e along the direction, times the
    // timeline's intensity.
    void FrameMove(float time) override;
    void Render(VL_ABRender& renderer) override;
    bool Draws() const override { return true; }

    const std::array<float, 2>& DirectionOutput() const { return direction_output_; }

    MediaParamT<std::int32_t> mode{0};  // 0: sine motion; 1: noise motion
    UINTSclaleTo<float> second_amplitude{0.0002f, 0.0f, 0};

private:
    std::array<float, 2> direction_output_{};
};

}  // namespace vellumo
