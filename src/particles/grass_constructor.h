#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "particles/particle.h"
#include "particles/sprite_prop.h"
#include "scene/render_object.h"

namespace vellumo {

// Blades standing on the bottom edge of the area, swaying about their foot.
class VL_GrassConstructor : public VL_ParticleSystemCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_GrassConstructor";
    static constexpr std::uint32_t kVersion = 1;

    VL_GrassConstructor();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    std::unique_ptr<VL_ABObj> CreateRenderObject() const override {
        return CreateSpriteArrayObject();
    }
    // A blade standing on the area's bottom edge at a random x, with a random sway phase,
    // mirrored at random.
    void InitParticle(Particle& particle) override;
    // Leans with the item clock, a wave running along the picture's width; the blade's
    // bottom edge stays where it was born.
    void UpdateParticle(Particle& particle) override;
    // The timeline's opacity only in time mode 1; otherwise the blades stay as they are and
    // the fading timeline slows their sway instead.
    float ShadeOpacity() const override;

    float sway_amplitude = 3.0f;  // largest lean from upright, degrees
};

}  // namespace vellumo
