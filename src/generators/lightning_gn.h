#pragma once

#include <cstdint>
#include <string_view>

#include "generators/particle_generator.h"
#include "params/media_direction.h"
#include "params/media_param.h"
#include "params/scaled_param.h"
#include "platform/math/vector.h"

namespace vellumo {

// A textured generator with a start and an end point.
class VL_StringGenerator : public VL_TexParticleGenerator {
public:
    static constexpr std::u16string_view kClassName = u"VL_StringGenerator";
    static constexpr std::uint32_t kVersion = 1;

    VL_StringGenerator() = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    MediaParamT<Vec3> start_point;  // scene pixels
    MediaParamT<Vec3> end_point;
};

// A branching lightning bolt between the two points: a jagged main bolt with up to three
// levels of branches, a textured core and a wider halo.
class VL_LightningGN : public VL_StringGenerator {
public:
    static constexpr std::u16string_view kClassName = u"VL_LightningGN";
    static constexpr std::uint32_t kVersion = 2;

    VL_LightningGN() = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    MediaParamT<std::uint32_t> core_width{0};  // pixels at full node width
    MediaParamT<std::uint32_t> detail{0};      // subdivision passes of the main bolt
    // Largest sideways displacement of a new midpoint, as a fraction of its segment.
    UINTSclaleTo<float> roughness{0.004f, 0.0f, 0};
    MediaParamT<std::uint32_t> seed{0};
    UINTSclaleTo<float> branch_length{0.01f, 0.0f, 0};        // fraction of the distance to the end
    UINTSclaleTo<float> branch_angle{kPi / 200.0f, 0.0f, 0};  // radians; 100 is a right angle
    UINTSclaleTo<float> taper{-0.01f, 1.0f, 0};  // node width at a bolt's start, as a fraction
    MediaParamT<std::uint32_t> branches{0};
    MediaParamT<std::uint32_t> sub_branches{0};
    MediaParamT<std::uint32_t> twigs{0};
    UINTSclaleTo<float> flicker{0.01f, 0.0f, 0};
    MediaParamT<std::uint32_t> halo_width{0};  // pixels at full node width
    MediaParamT<std::int32_t> free_random{0};  // nonzero: no reseeding with the seed
};

}  // namespace vellumo
