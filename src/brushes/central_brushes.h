#pragma once

#include <cstdint>
#include <string_view>

#include "brushes/brush_bases.h"

namespace vellumo {

// Swells or shrinks the picture around the centre, between amplitude a and −b.
class VL_ExpandFX : public VL_CentralBased {
public:
    static constexpr std::u16string_view kClassName = u"VL_ExpandFX";
    static constexpr std::uint32_t kVersion = 1;

    VL_ExpandFX();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    UINTSclaleTo<float> amplitude_a{0.005f, 0.0f, 50};
    UINTSclaleTo<float> amplitude_b{0.005f, 0.0f, 0};
    MediaParamT<std::int32_t> mode{0};  // 0: triangle wave; otherwise sine
};

// Circular ripples running out from, or in towards, the centre ("Radial wave brush").
class VL_RadialWaveFX : public VL_CentralBased {
public:
    static constexpr std::u16string_view kClassName = u"VL_RadialWaveFX";
    static constexpr std::uint32_t kVersion = 2;

    VL_RadialWaveFX();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    UINTSclaleTo<float> amplitude{0.00025f, 0.0f, 50};
    UINTSclaleTo<float> frequency{0.0001f, 0.001f, 50};
    UINTSclaleTo<float> width{1.0f, 25.0f, 50};
    MediaParamT<std::int32_t> direction{0};  // 0: the ripples' time runs negative
};

// Turns the picture about the centre on an ellipse.
class VL_RotationFX : public VL_CentralBased {
public:
    static constexpr std::u16string_view kClassName = u"VL_RotationFX";
    static constexpr std::uint32_t kVersion = 1;

    VL_RotationFX();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    UINTSclaleTo<float> ellipse_ratio{0.001f, 0.0f, 0};
    MediaParamT<std::uint32_t> axis_angle{0};  // degrees
    MediaParamT<std::int32_t> direction{0};    // 0: the angle grows with the phase
};

// Swirls the picture about the centre by an oscillating angle.
class VL_BendFX : public VL_CentralBased {
public:
    static constexpr std::u16string_view kClassName = u"VL_BendFX";
    static constexpr std::uint32_t kVersion = 1;

    VL_BendFX();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    UINTSclaleTo<float> amplitude_a{0.002f, 0.0f, 0};
    UINTSclaleTo<float> amplitude_b{0.002f, 0.0f, 0};
    UINTSclaleTo<float> bend{0.02f, 0.0f, 0};
    MediaParamT<std::int32_t> mode{0};  // 1: the angle is modulated by fractal noise
};

}  // namespace vellumo
