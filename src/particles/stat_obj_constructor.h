#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "params/media_rectangle.h"
#include "particles/particle.h"
#include "particles/sprite_prop.h"
#include "scene/render_object.h"

namespace vellumo {

// A picture standing at a point of the scene, turned by an angle, possibly strip-animated.
// The placement's centre is where the sprite stands; its edges become the sprite's bounding
// box at every birth.
class VL_StatObjConstructor : public VL_ParticleSystemCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_StatObjConstructor";
    static constexpr std::uint32_t kVersion = 2;

    VL_StatObjConstructor() = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    std::unique_ptr<VL_ABObj> CreateRenderObject() const override {
        return CreateSpriteArrayObject();
    }
    // Stands at the placement's centre, turned by the rotation; the placement's edges become
    // the sprite's bounding box.
    void InitParticle(Particle& particle) override;
    // The bounding box of the sprite rather than the item's area.
    std::array<Vec3, 4> GetAreaQuad() const override;
    bool HitTest(float x, float y) const override;

    MediaRectangle placement;
    MediaParamT<std::uint32_t> rotation{0};  // counter-clockwise on screen, degrees

protected:
    // The turn of the last birth in radians, clockwise on screen (negative for a
    // counter-clockwise rotation).
    float Turn() const { return turn_; }

private:
    float turn_ = 0;
};

// A static object that sways about its foot.
class VL_FlowerConstructor : public VL_StatObjConstructor {
public:
    static constexpr std::u16string_view kClassName = u"VL_FlowerConstructor";
    static constexpr std::uint32_t kVersion = 1;

    VL_FlowerConstructor();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // Leans with the item clock about the middle of its bottom edge, which stays put.
    void UpdateParticle(Particle& particle) override;
    // The timeline's opacity only in time mode 1; otherwise the fading timeline slows the
    // sway instead.
    float ShadeOpacity() const override;

    float sway_amplitude = 1.5f;  // degrees each way
    float unused_value = 0;       // copied with the item, never stored, no behaviour
};

// A static object whose strip frames are picked at random: a flickering discharge.
class VL_DischargeConstructor : public VL_StatObjConstructor {
public:
    static constexpr std::u16string_view kClassName = u"VL_DischargeConstructor";
    static constexpr std::uint32_t kVersion = 1;

    VL_DischargeConstructor() = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // A random strip frame other than `index`; a strip of one frame stays on it.
    std::uint32_t NextFrame(std::uint32_t index) const override;
};

}  // namespace vellumo
