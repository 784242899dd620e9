#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "brushes/fx_constructor.h"
#include "platform/math/vector.h"

namespace vellumo {

// Brushes that act along a direction: an amplitude and an angle in degrees. Each family sets
// the amplitude's scale.
class VL_DirectionBased : public VL_FX_Constructor {
public:
    static constexpr std::u16string_view kClassName = u"VL_DirectionBased";
    static constexpr std::uint32_t kVersion = 1;

    VL_DirectionBased() = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // The unit vector of the angle: (1, 0) turned by 360 − angle degrees, so that with y
    // down 90 points up and 270 down.
    std::array<float, 2> Direction() const;

    UINTSclaleTo<float> amplitude{1.0f, 0.0f, 0};
    MediaParamT<std::uint32_t> angle{0};
};

// Brushes that act about a centre in image pixels; a new one starts at the centre of the
// picture last placed.
class VL_CentralBased : public VL_FX_Constructor {
public:
    static constexpr std::u16string_view kClassName = u"VL_CentralBased";
    static constexpr std::uint32_t kVersion = 1;

    VL_CentralBased();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    MediaParamT<Vec3> centre;

protected:
    // The centre in texture coordinates of the picture.
    std::array<float, 2> NormalisedCentre() const;
    // The common parameters, then "Center" = the centre in texture coordinates.
    void BindCentre(VL_ABRender& renderer);
};

}  // namespace vellumo
