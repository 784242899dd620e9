#pragma once

#include <cstdint>
#include <string_view>

#include "particles/sprite_prop.h"

namespace vellumo {

// Twinkling points that drift slowly and are born again elsewhere when they fade out.
class VL_SparkleConstructor : public VL_ParticleSystemCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_SparkleConstructor";
    static constexpr std::uint32_t kVersion = 1;

    VL_SparkleConstructor() = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;
};

}  // namespace vellumo
