#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "particles/particle.h"
#include "particles/sprite_prop.h"
#include "scene/render_object.h"

namespace vellumo {

// Twinkling points that drift slowly and are born again elsewhere when they fade out.
class VL_SparkleConstructor : public VL_ParticleSystemCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_SparkleConstructor";
    static constexpr std::uint32_t kVersion = 1;

    VL_SparkleConstructor() = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    std::unique_ptr<VL_ABObj> CreateRenderObject() const override {
        return CreateSpriteArrayObject();
    }
    // A slow random drift (x drawn first), a random point of the area, a random pulse.
    void InitParticle(Particle& particle) override;
    // Drifts, twinkles (born again elsewhere once faded out) and grows with its pulse.
    void UpdateParticle(Particle& particle) override;
};

}  // namespace vellumo
