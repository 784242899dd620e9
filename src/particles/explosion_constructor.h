#pragma once

#include <cstdint>
#include <string_view>

#include "params/media_color.h"
#include "params/media_direction.h"
#include "params/media_param.h"
#include "params/scaled_param.h"
#include "particles/fx_particle_system.h"

namespace vellumo {

// A blast of drifting noise between two colours, drawn as one effect sprite.
class VL_ExplosionConstructor : public VL_StatBaseFXCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_ExplosionConstructor";
    static constexpr std::uint32_t kVersion = 2;

    VL_ExplosionConstructor();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // The three "noise_params" values.
    UINTSclaleTo<float> noise_threshold{-0.01f, 1.0f, 21};
    UINTSclaleTo<float> noise_scale{0.01f, 0.0f, 15};
    UINTSclaleTo<float> noise_contrast{0.01f, 0.0f, 42};
    MediaDirection drift_direction{0};
    MediaSpeedParam drift_speed{0.005f, 0.0f, 50};  // its clock is the drift distance
    MediaParamT<std::uint32_t> seed{0};
    MediaParamT<std::int32_t> free_random{0};  // nonzero: offsets from the running generator
    MediaColor second_colour{0};
};

}  // namespace vellumo
