#pragma once

#include <array>
#include <cstdint>
#include <memory>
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

    // value runs between −b and a by a triangle wave of the phase (a sine in mode non-zero),
    // times the timeline's intensity.
    void FrameMove(float time) override;
    // "amplitude" = (value, 0) while swelling, (0, −value) while shrinking; "center".
    void Render(VL_ABRender& renderer) override;
    bool Draws() const override { return true; }
    float Value() const { return value_; }

    UINTSclaleTo<float> amplitude_a{0.005f, 0.0f, 50};
    UINTSclaleTo<float> amplitude_b{0.005f, 0.0f, 0};
    MediaParamT<std::int32_t> mode{0};  // 0: triangle wave; otherwise sine

private:
    float value_ = 0;
};

// Circular ripples running out from, or in towards, the centre ("Radial wave brush").
class VL_RadialWaveFX : public VL_CentralBased {
public:
    static constexpr std::u16string_view kClassName = u"VL_RadialWaveFX";
    static constexpr std::uint32_t kVersion = 2;

    VL_RadialWaveFX();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // The ripples' frequency, strength, ring width and time over the picture area.
    void Render(VL_ABRender& renderer) override;
    bool Draws() const override { return true; }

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

    // The angle is the phase, or minus the phase when the direction is set.
    void FrameMove(float time) override;
    // "coord_transf" = Rz(−α) · S · Rz(α), S the turn by the angle squeezed by the ellipse
    // ratio; "offset" = minus the centre; "mix_color".
    void Render(VL_ABRender& renderer) override;
    bool Draws() const override { return true; }
    float Angle() const { return angle_; }
    // The 2 × 2 part of the turn, row by row, for the angle and the current settings.
    std::array<float, 4> CoordTransform() const;

    UINTSclaleTo<float> ellipse_ratio{0.001f, 0.0f, 0};
    MediaParamT<std::uint32_t> axis_angle{0};  // degrees
    MediaParamT<std::int32_t> direction{0};    // 0: the angle grows with the phase

private:
    float angle_ = 0;
};

// Swirls the picture about the centre by an oscillating angle.
class VL_BendFX : public VL_CentralBased {
public:
    static constexpr std::u16string_view kClassName = u"VL_BendFX";
    static constexpr std::uint32_t kVersion = 1;

    VL_BendFX();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // Lays a 2 × 2 grid over the quad for plain mode.
    void CreateDeviceObjects(const std::shared_ptr<gfx::Texture>& mask) override;
    // e swings between −b and a by a sine of the phase; in mode 1 fractal noise modulates it.
    void FrameMove(float time) override;
    void Render(VL_ABRender& renderer) override;
    bool Draws() const override { return true; }
    float Angle() const { return angle_; }

    UINTSclaleTo<float> amplitude_a{0.002f, 0.0f, 0};
    UINTSclaleTo<float> amplitude_b{0.002f, 0.0f, 0};
    UINTSclaleTo<float> bend{0.02f, 0.0f, 0};
    MediaParamT<std::int32_t> mode{0};  // 1: the angle is modulated by fractal noise

private:
    float angle_ = 0;
};

}  // namespace vellumo
