#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "particles/particle.h"
#include "particles/sprite_prop.h"
#include "scene/render_object.h"

namespace vellumo {

// Large, slowly turning patches that drift and bounce inside the area and breathe between
// two opacities.
class VL_FogConstructor : public VL_ParticleSystemCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_FogConstructor";
    static constexpr std::uint32_t kVersion = 1;

    VL_FogConstructor();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    std::unique_ptr<VL_ABObj> CreateRenderObject() const override {
        return CreateSpriteArrayObject();
    }
    // A random point of the area, a random drift (x drawn first), a random pulse and a slow
    // spin of a few thousandths of a radian per frame either way.
    void InitParticle(Particle& particle) override;
    // Drifts, breathes between the pulse bounds, turns back once its centre leaves the area,
    // and turns by its spin.
    void UpdateParticle(Particle& particle) override;

    float horizontal_speed = 40;  // largest drift speeds, pixels per second
    float vertical_speed = 40;
};

}  // namespace vellumo
