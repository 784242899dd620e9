#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "particles/particle.h"
#include "particles/sprite_prop.h"
#include "scene/render_object.h"

namespace vellumo {

// Slanted light shafts of full scene height that drift sideways and pulse.
class VL_GodRayConstructor : public VL_ParticleSystemCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_GodRayConstructor";
    static constexpr std::uint32_t kVersion = 1;

    VL_GodRayConstructor() = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    std::unique_ptr<VL_ABObj> CreateRenderObject() const override {
        return CreateSpriteArrayObject();
    }
    // A shaft at a random x of the area, as tall as the picture and centred on the area's
    // middle row, slanted by the ray angle, with a slow sideways drift and a random pulse.
    void InitParticle(Particle& particle) override;
    // Every quarter second of item clock half the shafts pick a new drift; the shaft pulses
    // and is born again elsewhere once faded out.
    void UpdateParticle(Particle& particle) override;

    MediaParamT<std::uint32_t> ray_angle{80};  // degrees; 90 is a vertical shaft
};

}  // namespace vellumo
