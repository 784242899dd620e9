/*
 * Static sprite items. A sprite stands at its placement's centre, turned by the rotation, and each
 * birth writes the sprite's axis-aligned bounding box back into the placement's edges, which
 * GetAreaQuad then reports. The flower re-aims its down axis on every update so it leans about the
 * middle of its bottom edge. It does this with the turn stored at the last birth, so InitParticle
 * has to run before UpdateParticle. The discharge changes only how strip frames are picked. Each
 * class writes its own header and fields, then its base's record.
 */
#include "particles/stat_obj_constructor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "params/random.h"

namespace vellumo {

void VL_StatObjConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    placement.ReadValue(ar, "placement");
    rotation.ReadValue(ar, "rotation");
    if (version < 2) {
        // The flips lived here before the sprite record took them over; a sprite record new
        // enough to hold them overrides these.
        flip_vertical.ReadValue(ar, "flip vertical");
        flip_horizontal.ReadValue(ar, "flip horizontal");
    }
    // The sprite record is read last, after placement and rotation, in the same order WriteRecord
    // writes them.
    ReadKnownRecord(ar, static_cast<VL_BaseSpriteProp&>(*this));
}

void VL_StatObjConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    placement.WriteValue(ar, "placement");
    rotation.WriteValue(ar, "rotation");
    VL_BaseSpriteProp::WriteRecord(ar);
}

namespace {

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;

// A pixel edge of the bounding box: truncated toward zero, bounded so that a damaged size
// cannot overflow the integer.
std::int32_t TruncatedPixel(float value) {
    // The value 2^30 lies well inside the int32 range, so the cast after clamping is defined. NaN
    // is caught first because std::clamp would pass it through unchanged.
    constexpr float kFar = 1 << 30;
    return std::isnan(value) ? 0 : static_cast<std::int32_t>(std::clamp(value, -kFar, kFar));
}

}  // namespace

void VL_StatObjConstructor::InitParticle(Particle& particle) {
    const float x = static_cast<float>(placement.x.Value());
    const float y = static_cast<float>(placement.y.Value());
    particle.position = {x, y, 0};
    SizeParticle(sprite_size.Value(), particle);
    ColorParticle(*this, particle);
    // The sign is flipped so that a counter-clockwise rotation in degrees becomes a negative turn;
    // 90 degrees gives about -1.5708 radians.
    turn_ = -static_cast<float>(rotation.Value()) * kRadiansPerDegree;
    particle.right_axis = TurnAboutZ({1, 0, 0}, turn_);
    particle.down_axis = TurnAboutZ({0, 1, 0}, turn_);

    const Vec3 right = particle.right_axis, down = particle.down_axis;
    const float hw = particle.half_width, hh = particle.half_height;
    // These are the half extents of the turned rectangle's axis-aligned box, each summing both
    // half sizes projected on that axis. Take half width 10 and half height 5, turned a quarter
    // turn: hx = 5 and hy = 10, so a sprite at (100, 50) gets left 95, right 105, top 40, bottom
    // 60.
    const float hx = std::fabs(right.x * hw) + std::fabs(down.x * hh);
    const float hy = std::fabs(down.y * hh) + std::fabs(right.y * hw);
    // The placement's edges are overwritten here, so GetAreaQuad describes the box of the last
    // birth.
    placement.left.Set(TruncatedPixel(x - hx));
    placement.right.Set(TruncatedPixel(x + hx));
    placement.top.Set(TruncatedPixel(y - hy));
    placement.bottom.Set(TruncatedPixel(y + hy));
}

std::array<Vec3, 4> VL_StatObjConstructor::GetAreaQuad() const {
    const auto left = static_cast<float>(placement.left.Value());
    const auto right = static_cast<float>(placement.right.Value());
    const auto top = static_cast<float>(placement.top.Value());
    const auto bottom = static_cast<float>(placement.bottom.Value());
    // The corners come in the order top-left, top-right, bottom-left, bottom-right, all on the z =
    // 0 plane.
    return {Vec3{left, top, 0}, Vec3{right, top, 0}, Vec3{left, bottom, 0}, Vec3{right, bottom, 0}};
}

bool VL_StatObjConstructor::HitTest(float x, float y) const {
    return placement.Contains(x, y);
}

VL_FlowerConstructor::VL_FlowerConstructor() {
    // This is the default time mode for a new flower; ShadeOpacity uses the timeline's opacity
    // only when the mode is 1.
    timeline.time_mode.Set(VL_TimeLineControl::kTimeFollowsOpacity);
}

void VL_FlowerConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    ar.Read(sway_amplitude, "sway amplitude");
    // The flower's own field is read first, then the base record, the same order WriteRecord uses.
    ReadKnownRecord(ar, static_cast<VL_StatObjConstructor&>(*this));
}

void VL_FlowerConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    ar.Write(sway_amplitude, "sway amplitude");
    VL_StatObjConstructor::WriteRecord(ar);
}

void VL_FlowerConstructor::UpdateParticle(Particle& particle) {
    const float phase = particle.velocity.y;  // stays 0: every flower of an item sways alike
    // The argument swings between 90 - sway_amplitude and 90 + sway_amplitude with the item clock;
    // the default of 1.5 gives 88.5 to 91.5.
    const float slant = SlantOfLean(std::sin(ItemClock() + phase) * sway_amplitude + 90);
    // Turn() is the angle from the last InitParticle, so the leaning down axis keeps the sprite's
    // rotation.
    particle.down_axis = TurnAboutZ({slant, 1, 0}, Turn());
    // The centre moves against the right axis by slant times half height, so the middle of the
    // bottom edge stays in place while the top swings.
    const float shift = slant * particle.half_height;
    particle.position.x = static_cast<float>(placement.x.Value()) - shift * particle.right_axis.x;
    particle.position.y = static_cast<float>(placement.y.Value()) - shift * particle.right_axis.y;
}

float VL_FlowerConstructor::ShadeOpacity() const {
    return timeline.time_mode.Value() == 1 ? timeline.Opacity() : 1.0f;
}

std::uint32_t VL_DischargeConstructor::NextFrame(std::uint32_t index) const {
    const std::uint32_t frames = StripFrameCount();
    if (frames < 2)
        return 0;  // no other frame to pick
    // Starting from index forces at least one draw. An index outside the strip is left behind on
    // the first draw, because every draw lies below frames.
    std::uint32_t frame = index;
    while (frame == index)
        frame = static_cast<std::uint32_t>(Rand()) % frames;
    return frame;
}

void VL_DischargeConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    // Only the base record is read, because the discharge stores no fields of its own.
    ReadKnownRecord(ar, static_cast<VL_StatObjConstructor&>(*this));
}

void VL_DischargeConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    VL_StatObjConstructor::WriteRecord(ar);
}

}  // namespace vellumo
