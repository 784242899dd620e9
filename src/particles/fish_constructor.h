#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "particles/particle.h"
#include "particles/sprite_prop.h"
#include "scene/render_object.h"

namespace vellumo {

// Sprites that drift around the item's area like fish, bouncing off the top and bottom
// and turning round once they have left it sideways. A fish faces the way it swims: one
// moving left has a negative half width and is drawn mirrored. About every other second
// half of them pick a new speed. Drawn by VL_SpriteArrayObj.
class VL_FishConstructor : public VL_ParticleSystemCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_FishConstructor";
    static constexpr std::uint32_t kVersion = 1;

    VL_FishConstructor() = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    std::unique_ptr<VL_ABObj> CreateRenderObject() const override {
        return CreateSpriteArrayObject();
    }
    // A random speed (x drawn first), a random point of the area, size and colour.
    void InitParticle(Particle& particle) override;
    // Swims, turns once wholly outside sideways, bounces off the top and bottom, and more
    // than a second after the last draw may change course.
    void UpdateParticle(Particle& particle) override;

    float horizontal_speed = 80;  // largest horizontal speed, pixels per second
    float vertical_speed = 50;    // largest vertical speed, pixels per second
};

// A fish whose speeds stay high, so its sprites fly rather than drift: after each fish step
// a slow vertical speed is pushed down the screen to between 0.4 and 1 of the largest, and a
// slow horizontal one is drawn afresh from 0.7 to 1 of the largest, same direction.
class VL_BirdConstructor : public VL_FishConstructor {
public:
    static constexpr std::u16string_view kClassName = u"VL_BirdConstructor";
    static constexpr std::uint32_t kVersion = 1;

    VL_BirdConstructor() = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    void UpdateParticle(Particle& particle) override;
};

// Fish-like sprites that fade with the item's timeline and are scattered afresh while it
// is hidden. The fade reaches the vertices twice (the ghost's colour, then the render
// object's shading), so a ghost's alpha is the transparency byte times the opacity squared.
class VL_GhostConstructor : public VL_FishConstructor {
public:
    static constexpr std::u16string_view kClassName = u"VL_GhostConstructor";
    static constexpr std::uint32_t kVersion = 2;

    VL_GhostConstructor();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // The fish birth, then a random pulse (its colour waits for the first step).
    void InitParticle(Particle& particle) override;
    void UpdateParticle(Particle& particle) override;
};

}  // namespace vellumo
