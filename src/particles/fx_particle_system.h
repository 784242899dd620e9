#pragma once

#include <cstdint>
#include <string_view>

#include "params/media_param.h"
#include "particles/sprite_prop.h"
#include "platform/math/vector.h"
#include "resources/file_link.h"

namespace vellumo {

// A particle system drawn through an effect file instead of fixed-function blending.
class VL_FXParticleSystemCtrl : public VL_ParticleSystemCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_FXParticleSystemCtrl";
    static constexpr std::uint32_t kVersion = 1;

    VL_FXParticleSystemCtrl() = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    VL_HLSLEffectFile effect;
};

// The base of the static effect family; it adds no field, only a record level.
class VL_BaseFXCtrl : public VL_FXParticleSystemCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_BaseFXCtrl";
    static constexpr std::uint32_t kVersion = 1;

    VL_BaseFXCtrl() = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;
};

// One effect sprite standing at a stored position, whose subclass sets the effect's
// parameters every frame.
class VL_StatBaseFXCtrl : public VL_BaseFXCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_StatBaseFXCtrl";
    static constexpr std::uint32_t kVersion = 2;

    // The position starts at the centre of the image size published at construction.
    VL_StatBaseFXCtrl();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    MediaParamT<Vec3> position;  // scene pixels
    // No behaviour of their own; the text item keeps its texture height and width here.
    MediaParamT<std::uint32_t> first_value{0};
    MediaParamT<std::uint32_t> second_value{0};
};

}  // namespace vellumo
