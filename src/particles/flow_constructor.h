#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "params/controllers.h"
#include "params/scaled_param.h"
#include "particles/bound_control.h"
#include "particles/particle.h"
#include "particles/sprite_prop.h"
#include "scene/render_object.h"

namespace vellumo {

// All sprites move along one direction with a random sideways wobble; an edge control per
// edge of the area decides what a sprite does there.
class VL_FlowConstructor : public VL_ParticleSystemCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_FlowConstructor";
    static constexpr std::uint32_t kVersion = 4;

    enum Orientation : int { kUpright = 0, kAlongStream = 1, kMirrorByX = 2, kMirrorByY = 3 };

    VL_FlowConstructor();
    VL_FlowConstructor(const VL_FlowConstructor&) = delete;
    VL_FlowConstructor& operator=(const VL_FlowConstructor&) = delete;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    std::unique_ptr<VL_ABObj> CreateRenderObject() const override {
        return CreateSpriteArrayObject();
    }
    // A random wobble, a random point of the area, size, colour and the orientation.
    void InitParticle(Particle& particle) override;
    // Moves along the stream with its wobble (bigger sprites faster), is offered to the
    // edges, and now and then picks a new wobble.
    void UpdateParticle(Particle& particle) override;
    // A fading flow draws fewer sprites: from two sprites on, the count times the
    // timeline's opacity, truncated.
    std::uint32_t ParticleCount() const override;

    // Counter-clockwise on screen from the right: 90 is up, 270 down.
    MediaParamT<std::uint32_t> flow_angle{0};
    MediaFloat<std::uint32_t> wobble{3.0f, 0.0f, 0};        // percent; × 3 pixels per second
    MediaFloat<std::uint32_t> wobble_rate{0.25f, 0.0f, 0};  // percent; × 0.25 changes per second
    float flow_speed = 0;                                   // pixels per second
    MediaParamT<std::int32_t> orientation_mode{kUpright};
    // Top, bottom, left and right, in the order a sprite is offered to them.
    std::array<VL_BoundControl, 4> edges;

protected:
    // The turn of the stream, in radians: its direction is the x axis turned by it.
    float StreamTurn() const { return stream_turn_; }

private:
    void OnAngleChanged(std::uint32_t angle);

    // The stream's direction (length 1) and the sideways direction of the wobble, in
    // picture space, for the current flow angle.
    Vec3 stream_{1, 0, 0};
    Vec3 side_{0, 1, 0};
    float stream_turn_ = 0;
    // Declared after the angle it watches, so that it goes first.
    VL_ControlSet<VL_FlowConstructor> angle_link_{*this};
};

// A flow preset for falling drops that also twinkle and are born again by their pulse.
class VL_RainConstructor : public VL_FlowConstructor {
public:
    static constexpr std::u16string_view kClassName = u"VL_RainConstructor";
    static constexpr std::uint32_t kVersion = 1;

    VL_RainConstructor();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // The flow birth with a random pulse; drops turned to the stream stand upright again.
    void InitParticle(Particle& particle) override;
    // The flow step, then a twinkle that bears the drop again elsewhere once faded out.
    void UpdateParticle(Particle& particle) override;
};

}  // namespace vellumo
