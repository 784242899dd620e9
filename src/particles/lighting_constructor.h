#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "particles/particle.h"
#include "particles/sprite_prop.h"
#include "scene/render_object.h"

namespace vellumo {

// Lightning flashes: a sprite lights up at a random place and angle, flickers, dies away and
// waits a random time, bounded by the timeline's invisible minimum and maximum.
class VL_LightingConstructor : public VL_ParticleSystemCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_LightingConstructor";
    static constexpr std::uint32_t kVersion = 1;

    VL_LightingConstructor();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    std::unique_ptr<VL_ABObj> CreateRenderObject() const override {
        return CreateSpriteArrayObject();
    }
    // A dark flash at a random place wholly inside the area, tilted up to 22.5° either way
    // and mirrored at random.
    void InitParticle(Particle& particle) override;
    // A lit flash dies away within a sixth of a second and may flicker back to full every
    // 0.15 s of item clock; a dark one waits its pause, then lights up somewhere new.
    void UpdateParticle(Particle& particle) override;
    // Flashes are as bright as their pulse, whatever the timeline's opacity.
    float ShadeOpacity() const override { return 1.0f; }

    // Seconds a dark flash waits for the drawn value `r`: between the timeline's invisible
    // minimum and maximum in hundredths of a second, or the minimum when the maximum is
    // below it.
    float FlashPause(int r) const;
};

}  // namespace vellumo
