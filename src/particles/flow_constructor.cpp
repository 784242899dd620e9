/*
 * Implements the flow family. Every sprite moves along one stream direction plus a sideways wobble
 * of its own, and is then handed to the four edge controls in turn. The stream direction is
 * derived from the flow angle and cached each time the angle changes. Records are read and written
 * field by field in one fixed order, and older record versions are mapped onto the current fields.
 * The rain preset reuses the flow step but swaps its edge fade into the pulse slot around it.
 * Whatever the flow step and the edges do to the pulse therefore lands on the edge fade, while the
 * drop's own pulse drives its twinkle and rebirth.
 */
#include "particles/flow_constructor.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "params/random.h"

namespace vellumo {

VL_FlowConstructor::VL_FlowConstructor() {
    // Edge i gets the id kTop + i, so the array order alone fixes which edge each control serves
    // and in what order a sprite is offered to them.
    for (int i = 0; i < 4; ++i)
        edges[i].edge = VL_BoundControl::kTop + i;
    // Later changes of flow_angle call OnAngleChanged. The default stream_ and side_ already
    // describe angle 0, so they are right before any change.
    angle_link_.Attach(flow_angle, &VL_FlowConstructor::OnAngleChanged);
}

// Fields are read in the order WriteRecord writes them; each version only decides which of them
// are present.
void VL_FlowConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    flow_angle.ReadValue(ar, "flow angle");
    wobble.ReadValue(ar, "wobble");
    wobble_rate.ReadValue(ar, "wobble rate");
    ar.Read(flow_speed, "flow speed");
    // A version 1 record stores no orientation, so the one set at construction stays (upright for
    // a flow, along the stream for rain).
    if (version == 2) {
        // Version 2 knew only upright sprites and sprites turned to the stream.
        std::int32_t turned = 0;
        ar.Read(turned, "turned to stream");
        orientation_mode.Set(turned != 0 ? kAlongStream : kUpright);
    } else if (version > 2) {
        orientation_mode.ReadValue(ar, "orientation mode");
    }
    // Edges are stored only from version 4 on; older records leave the edge controls as
    // constructed.
    if (version > 3) {
        for (auto& edge : edges)
            ReadKnownRecord(ar, edge);
    }
    ReadKnownRecord(ar, static_cast<VL_BaseSpriteProp&>(*this));
}

// Always writes the current layout with every field, so a record read from any older version is
// saved back as version 4.
void VL_FlowConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    flow_angle.WriteValue(ar, "flow angle");
    wobble.WriteValue(ar, "wobble");
    wobble_rate.WriteValue(ar, "wobble rate");
    ar.Write(flow_speed, "flow speed");
    orientation_mode.WriteValue(ar, "orientation mode");
    for (const auto& edge : edges)
        edge.WriteRecord(ar);
    VL_BaseSpriteProp::WriteRecord(ar);
}

// [SECTION] Run time

namespace {

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;

}  // namespace

void VL_FlowConstructor::OnAngleChanged(std::uint32_t angle) {
    // Counter-clockwise on screen is a turn against picture space's y-down sense.
    stream_turn_ = (360.0f - static_cast<float>(angle % 360)) * kRadiansPerDegree;
    stream_ = TurnAboutZ({1, 0, 0}, stream_turn_);
    side_ = TurnAboutZ({0, 1, 0}, stream_turn_);
}

void VL_FlowConstructor::InitParticle(Particle& particle) {
    // The wobble factor is kept in velocity.z, which is never added to the position; auxiliary
    // holds per-axis factors on the stream speed, 1 at birth.
    const float wobble_now = RandomUnit() * 2 - 1;
    particle.auxiliary = {1, 1, 0};
    particle.velocity = {0, 0, wobble_now};
    particle.position = RandomPoint();
    SizeParticle(sprite_size.Value(), particle);
    ColorParticle(*this, particle);
    // The mirror modes leave the axes alone here, because UpdateParticle sets them every step from
    // the direction of motion.
    switch (orientation_mode.Value()) {
        case kAlongStream:
            particle.right_axis = TurnAboutZ({1, 0, 0}, stream_turn_);
            particle.down_axis = TurnAboutZ({0, 1, 0}, stream_turn_);
            break;
        case kUpright:
            particle.right_axis = {1, 0, 0};
            particle.down_axis = {0, 1, 0};
            break;
        default:
            break;
    }
}

// The velocity is rebuilt each step rather than integrated. Example with the default stream
// (1,0,0) and side (0,1,0): flow_speed 100, scale 2, wobble result 3 and v.z 0.5 give v = (200,
// 3).
void VL_FlowConstructor::UpdateParticle(Particle& particle) {
    Vec3& v = particle.velocity;
    const float sideways = v.z * wobble.Result();
    v.x = particle.scale * (stream_.x * flow_speed * particle.auxiliary.x + side_.x * sideways);
    v.y = particle.scale * (stream_.y * flow_speed * particle.auxiliary.y + side_.y * sideways);
    const float dt = FrameStep();
    // A particle with a non-zero flag keeps its place. Its velocity is still computed and it is
    // still offered to the edges.
    if (particle.flag == 0) {
        particle.position.x += dt * v.x;
        particle.position.y += dt * v.y;
    }

    const EdgeOffer offer{CurrentItemRect(*this), dt, ItemClock()};
    // The first edge that takes the sprite ends the offer, so a sprite past a corner is handled by
    // top or bottom before left or right.
    for (const VL_BoundControl& edge : edges) {
        if (edge.Offer(particle, offer))
            break;
    }

    switch (orientation_mode.Value()) {
        // A sprite moving left gets a right axis of -1 and is drawn mirrored; a speed of exactly 0
        // counts as moving right or down.
        case kMirrorByX:
            particle.right_axis = {v.x < 0 ? -1.0f : 1.0f, 0, 0};
            particle.down_axis = {0, 1, 0};
            break;
        case kMirrorByY:
            particle.right_axis = {1, 0, 0};
            particle.down_axis = {0, v.y < 0 ? -1.0f : 1.0f, 0};
            break;
        default:
            break;
    }

    // A rate of 0 makes the wobble last for ever.
    const float clock = ItemClock(), rate = wobble_rate.Result();
    // Example: a rate of 0.25 allows a change only once more than 4 seconds have passed. The time
    // is reset whether or not the coin flip then picks a new wobble.
    if (rate > 0 && 1.0f / rate < clock - particle.last_turn_time) {
        particle.last_turn_time = clock;
        if ((Rand() & 1) != 0)
            v.z = RandomRange(-1, 1);
    }
    // Colours again after the edges, which may have changed the pulse or the place.
    ColorParticle(*this, particle);
}

std::uint32_t VL_FlowConstructor::ParticleCount() const {
    const std::uint32_t count = BoundedParticleCount();
    // Counts of 0 and 1 ignore the opacity.
    if (count < 2)
        return count;
    // Example: 10 sprites at opacity 0.35 give 3.5, truncated to 3. An opacity above 1 is capped
    // at the full count, and a NaN fails the test and gives 0.
    const float shown = static_cast<float>(count) * timeline.Opacity();
    return shown > 0 ? static_cast<std::uint32_t>(std::min(shown, static_cast<float>(count))) : 0;
}

VL_RainConstructor::VL_RainConstructor() {
    // Presets only: a stored flow record read later replaces each of them.
    flow_angle.Set(270);
    wobble.Set(0);
    flow_speed = 2000;
    scale_min = 0.5f;
    scale_max = 1.0f;
    orientation_mode.Set(kAlongStream);
}

void VL_RainConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    // Rain has no field of its own; everything lives in the nested flow record, so the version is
    // not needed.
    ReadKnownRecord(ar, static_cast<VL_FlowConstructor&>(*this));
}

namespace {

// A drop fades out and in at the edges with a value of its own, kept in the family scratch:
// its pulse is its twinkle.
constexpr std::size_t kEdgeFade = 0;
// Drops turned to a falling stream would lie on their side: turned a further 270°, they
// stand upright.
constexpr float kTilt = 3 * std::numbers::pi_v<float> / 2;

}  // namespace

// Size and colour are taken again after the flow birth, once the drop's own pulse is set.
void VL_RainConstructor::InitParticle(Particle& particle) {
    VL_FlowConstructor::InitParticle(particle);
    particle.pulse = RandomUnit();
    SizeParticle(sprite_size.Value(), particle);
    ColorParticle(*this, particle);
    if (orientation_mode.Value() == kAlongStream) {
        // At the default angle of 270 the stream turn is π/2, and adding kTilt makes a full 2π.
        particle.right_axis = TurnAboutZ(TurnAboutZ({1, 0, 0}, StreamTurn()), kTilt);
        particle.down_axis = TurnAboutZ(TurnAboutZ({0, 1, 0}, StreamTurn()), kTilt);
    }
    // A drop born again elsewhere is at no edge any more.
    particle.scratch[kEdgeFade] = 1;
    particle.index = VL_BoundControl::kNone;
    particle.counter = 0;
    // A zero flag lets the flow step move the drop again.
    particle.flag = 0;
}

void VL_RainConstructor::UpdateParticle(Particle& particle) {
    // During the flow step the pulse slot holds the edge fade, and the second swap puts the
    // twinkle back before the pulse advances.
    std::swap(particle.pulse, particle.scratch[kEdgeFade]);
    VL_FlowConstructor::UpdateParticle(particle);
    std::swap(particle.pulse, particle.scratch[kEdgeFade]);
    PulseParticle(*this, particle, PulseRebirth::Yes);
    ColorParticle(*this, particle);
}

// Writes its own header, then the complete flow record nested inside it; ReadFields reads that
// nested record back.
void VL_RainConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    VL_FlowConstructor::WriteRecord(ar);
}

}  // namespace vellumo
