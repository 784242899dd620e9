/*
 * Builds the single quad of a rectangle generator and draws it through an effect, for the base
 * class and for the plant and animation pictures derived from it. InitRenderObject writes sprite 0
 * of mesh 0 from ShapeQuad once. The subclasses' steps advance only their speed clock, and for the
 * animation picture 0's frame; their draws set effect parameters and draw that same mesh. Each
 * WriteRecord puts its header and its own fields before the base record, and each ReadFields reads
 * its own fields before the base record, so the two orders must change together.
 */
#include "generators/single_rect_gn.h"

#include <array>

#include "generators/particles_obj.h"
#include "platform/gfx/effect.h"
#include "scene/render_services.h"

namespace vellumo {

// [SECTION] One quad

GeneratorQuad VL_SingleRectGN::ShapeQuad() const {
    // The shape's corners run top-left, bottom-left, top-right, bottom-right.
    const auto corner = [this](std::size_t i) { return shape.corners[i].Value(); };
    GeneratorQuad quad = UprightQuad({}, 0, 0);
    // Quad vertex k takes shape corner 1, 0, 3, 2, that is bottom-left, top-left, bottom-right,
    // top-right: each pair of the shape's order is swapped.
    const Vec3 positions[4] = {corner(1), corner(0), corner(3), corner(2)};
    for (std::size_t k = 0; k < 4; ++k) {
        quad[k].x = positions[k].x;
        quad[k].y = positions[k].y;
        quad[k].z = positions[k].z;
    }
    FlipQuad(quad, flip_horizontal.Value() != 0, flip_vertical.Value() != 0);
    // Opacity is stored from 0 to 255; 255 gives alpha 1.0 and 128 about 0.5.
    SetQuadColour(quad, ColourToArgb(primary_colour, primary_opacity.Result() / 255.0f));
    return quad;
}

void VL_SingleRectGN::InitRenderObject(VL_ParticlesObj& object) {
    VL_StaticGenerator::InitRenderObject(object);
    object.SetMeshCount(1);
    object.ReserveSprites(0, 1);
    const std::span<SpriteVertex> vertices = object.LockMesh(0);
    if (vertices.empty())
        return;
    // The quad is written only here, so a change to the shape, flips or colour shows only after
    // the render object is initialised again.
    VL_ParticlesObj::WriteQuad(vertices, 0, ShapeQuad());
    object.UnlockMesh(0);
}

// [SECTION] Plant

void VL_Plant::StepGenerator(float time, VL_ParticlesObj& /*object*/) {
    speed.Advance(time);
}

void VL_Plant::DrawGenerator(VL_ABRender& renderer, VL_ParticlesObj& object) {
    gfx::Effect* effect = LoadedEffect();
    std::shared_ptr<gfx::Texture> picture = PictureTexture(0);
    // Without its effect or its picture a plant would be a plain quad: nothing is drawn.
    if (effect == nullptr || picture == nullptr)
        return;
    // Only time mode 1 takes the timeline's opacity; any other mode draws fully opaque, and the
    // tint is white rather than the primary colour.
    const float a = timeline.time_mode.Value() == 1 ? timeline.Opacity() : 1.0f;
    effect->SetTechnique("Main");
    effect->SetTexture("Texture", std::move(picture));
    effect->SetFloat("Time", speed.Clock());
    effect->SetFloat("Frequency", frequency.Result());
    effect->SetFloat("WMagnitude", wave_magnitude.Result());
    effect->SetFloat("BMagnitude", bend_magnitude.Result());
    effect->SetFloatArray("color", std::array<float, 4>{1, 1, 1, a});
    object.DrawMesh(renderer, 0, effect);
}

// [SECTION] Animation

void VL_StaticAnimation::StepGenerator(float time, VL_ParticlesObj& /*object*/) {
    const float tau = speed.Advance(time);
    VL_TextureSet* set = LoadedPicture(0);
    if (set == nullptr || set->frame_times.empty())
        return;
    // If the clock went back, tau would be below the last switch and the elapsed time negative, so
    // the frame would never change; resetting makes it zero.
    if (tau < set->last_switch_time)
        set->last_switch_time = tau;
    const auto frames = static_cast<std::uint32_t>(set->frame_times.size());
    // An index past the frames (a set changed under it) counts from the first frame.
    const std::uint32_t current = set->frame_index < frames ? set->frame_index : 0;
    // At most one frame changes per step. Example: frame time 0.1, last switch 2.0, tau 2.15: 0.15
    // exceeds 0.1, so the frame moves on and the last switch becomes 2.15.
    if (set->frame_times[current] < tau - set->last_switch_time) {
        set->last_switch_time = tau;
        // Adding frames - 1 before the modulo steps back without going below zero: with 4 frames,
        // backwards from 0 gives 3, and forwards from 3 gives 0.
        set->frame_index =
            reverse.Value() != 0 ? (current + frames - 1) % frames : (current + 1) % frames;
    }
}

void VL_StaticAnimation::DrawGenerator(VL_ABRender& renderer, VL_ParticlesObj& object) {
    gfx::Effect* effect = LoadedEffect();
    std::shared_ptr<gfx::Texture> picture = PictureTexture(0);
    if (effect == nullptr || picture == nullptr)
        return;
    const std::array<float, 4> colour = {
        primary_colour.Red() / 255.0f, primary_colour.Green() / 255.0f,
        primary_colour.Blue() / 255.0f, timeline.Opacity() * primary_opacity.Result() / 255.0f};
    effect->SetTechnique("Blend_Normal");
    effect->SetTexture("Texture", std::move(picture));
    effect->SetFloatArray("Color", colour);
    object.DrawMesh(renderer, 0, effect);
}

// [SECTION] Records

void VL_SingleRectGN::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    shape.ReadValue(ar, "shape");
    // Version 1 records hold two floats after the shape; they are read to keep the stream in step
    // and then dropped, and WriteRecord never writes them.
    if (version < 2) {
        // Two values of the first version that nothing uses any more.
        float discarded_first = 0, discarded_second = 0;
        ar.Read(discarded_first, "legacy first value");
        ar.Read(discarded_second, "legacy second value");
    }
    ReadKnownRecord(ar, static_cast<VL_StaticGenerator&>(*this));
}

void VL_SingleRectGN::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    shape.WriteValue(ar, "shape");
    VL_StaticGenerator::WriteRecord(ar);
}

void VL_Plant::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    speed.ReadValue(ar, "speed");
    frequency.ReadValue(ar, "frequency");
    wave_magnitude.ReadValue(ar, "wave magnitude");
    bend_magnitude.ReadValue(ar, "bend magnitude");
    ReadKnownRecord(ar, static_cast<VL_SingleRectGN&>(*this));
}

void VL_Plant::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    speed.WriteValue(ar, "speed");
    frequency.WriteValue(ar, "frequency");
    wave_magnitude.WriteValue(ar, "wave magnitude");
    bend_magnitude.WriteValue(ar, "bend magnitude");
    VL_SingleRectGN::WriteRecord(ar);
}

VL_StaticAnimation::VL_StaticAnimation() {
    effect.Set({u"common_res.dll", 116});
}

void VL_StaticAnimation::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    speed.ReadValue(ar, "speed");
    reverse.ReadValue(ar, "reverse");
    ReadKnownRecord(ar, static_cast<VL_SingleRectGN&>(*this));
}

void VL_StaticAnimation::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    speed.WriteValue(ar, "speed");
    reverse.WriteValue(ar, "reverse");
    VL_SingleRectGN::WriteRecord(ar);
}

}  // namespace vellumo
