#pragma once

#include <cstdint>
#include <string_view>

#include "generators/generator_quad.h"
#include "generators/particle_generator.h"
#include "params/media_rectangle.h"
#include "params/scaled_param.h"

namespace vellumo {

// A generator that draws exactly one textured four-cornered shape through its effect.
class VL_SingleRectGN : public VL_StaticGenerator {
public:
    static constexpr std::u16string_view kClassName = u"VL_SingleRectGN";
    static constexpr std::uint32_t kVersion = 2;

    VL_SingleRectGN() = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    MediaQuad shape;  // four corners, scene pixels

    // One mesh of one quad on the shape's corners, flipped and coloured once.
    void InitRenderObject(VL_ParticlesObj& object) override;
    // The quad as built: the shape's corners in the sprite vertex order, whole picture,
    // flips applied, in the primary colour and opacity.
    GeneratorQuad ShapeQuad() const;
};

// A picture whose effect makes it wave and bend in the wind.
class VL_Plant : public VL_SingleRectGN {
public:
    static constexpr std::u16string_view kClassName = u"VL_Plant";
    static constexpr std::uint32_t kVersion = 1;

    VL_Plant() = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    MediaSpeedParam speed{0.02f, 0.0f, 0};                // its clock is "Time"
    UINTSclaleTo<float> frequency{0.1f, 0.0f, 0};         // "Frequency"
    UINTSclaleTo<float> wave_magnitude{0.002f, 0.0f, 0};  // "WMagnitude"
    UINTSclaleTo<float> bend_magnitude{0.002f, 0.0f, 0};  // "BMagnitude"

    void StepGenerator(float time, VL_ParticlesObj& object) override;
    void DrawGenerator(VL_ABRender& renderer, VL_ParticlesObj& object) override;
};

// An animated picture played forwards or backwards.
class VL_StaticAnimation : public VL_SingleRectGN {
public:
    static constexpr std::u16string_view kClassName = u"VL_StaticAnimation";
    static constexpr std::uint32_t kVersion = 1;

    // Draws with the built-in animation effect unless the document names another.
    VL_StaticAnimation();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    MediaSpeedParam speed{0.01f, 0.0f, 0};  // percent; 100 is real time
    MediaParamT<std::int32_t> reverse{0};   // nonzero plays the frames backwards

    // Advances the speed clock, then picture 0's frame once its frame time has passed.
    void StepGenerator(float time, VL_ParticlesObj& object) override;
    void DrawGenerator(VL_ABRender& renderer, VL_ParticlesObj& object) override;
};

}  // namespace vellumo
