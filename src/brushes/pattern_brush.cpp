/*
 * Reads and writes the pattern brush's record, copies its pattern into a private texture set when
 * device objects are made, steps through the frames of a sequence as the phase moves, and in
 * Render sends the tiling values to the program and draws the picture area. Until
 * CreateDeviceObjects has run, the set is empty, so Draws is false and Render sets only
 * "mix_color". VL_PatternBrushC adds only its own header around a full pattern-brush record.
 */
#include "brushes/pattern_brush.h"

#include <cmath>

#include "platform/gfx/effect.h"
#include "platform/math/matrix.h"

namespace vellumo {

VL_PatternBrush::VL_PatternBrush() {
    effect_link = VL_HLSLEffectFile{78, u"common_res.dll"};
    speed.SetScaling(0.02f, 0.0f);
    speed.Set(50);
    // The pattern fades with the timeline's opacity.
    timeline.time_mode.Set(1);
}

void VL_PatternBrush::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    pattern_link.ReadValue(ar, "pattern");
    mirror_y.ReadValue(ar, "mirror y");
    mirror_x.ReadValue(ar, "mirror x");
    angle.ReadValue(ar, "angle");
    size.ReadValue(ar, "size");
    offset_x.ReadValue(ar, "offset x");
    offset_y.ReadValue(ar, "offset y");
    // The base record follows the pattern fields, in the order WriteRecord writes them; the
    // version is not consulted.
    ReadKnownRecord(ar, static_cast<VL_FX_Constructor&>(*this));
}

void VL_PatternBrush::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    pattern_link.WriteValue(ar, "pattern");
    mirror_y.WriteValue(ar, "mirror y");
    mirror_x.WriteValue(ar, "mirror x");
    angle.WriteValue(ar, "angle");
    size.WriteValue(ar, "size");
    offset_x.WriteValue(ar, "offset x");
    offset_y.WriteValue(ar, "offset y");
    VL_FX_Constructor::WriteRecord(ar);
}

void VL_PatternBrush::CreateDeviceObjects(const std::shared_ptr<gfx::Texture>& mask) {
    VL_FX_Constructor::CreateDeviceObjects(mask);
    // Reset first, so a cleared link or a missing manager leaves no pattern from an earlier load,
    // and frame stepping restarts at frame 0.
    pattern_set_ = VL_TextureSet{};
    frame_index_ = 0;
    VL_DocResManager* manager = CurrentDocResManager();
    if (manager == nullptr || pattern_link.IsEmpty())
        return;
    const bool sequence = pattern_link.Key().name.ends_with(u".dll");
    pattern_set_ = sequence ? manager->GetSequenceTextureSet(pattern_link)
                            : manager->GetTextureSet(pattern_link);
    // A module may hold a plain picture under the id (our built-in pack holds only those):
    // it tiles as a sequence of one frame.
    if (sequence && pattern_set_.Empty())
        pattern_set_ = manager->GetTextureSet(pattern_link);
    // The copy's own frame counters are zeroed; this brush steps frames with frame_index_ and
    // last_switch_ instead.
    pattern_set_.frame_index = 0;
    pattern_set_.last_switch_time = 0;
}

void VL_PatternBrush::FrameMove(float time) {
    VL_FX_Constructor::FrameMove(time);
    const float p = Phase();
    // If the phase has gone back, the switch point moves back with it, so the time shown so far
    // never goes negative.
    if (p - last_switch_ < 0)
        last_switch_ = p;
    const FrameTimeList& times = pattern_set_.frame_times;
    // Worked for frame times {2, 3} from a switch at 0: at phase 2.5, frame 0 has run 2.5 > 2, so
    // frame 1 starts and the switch moves to 2.5; it stays until the phase passes 5.5. At most one
    // frame advances per call.
    if (!times.empty() && times[frame_index_] < p - last_switch_) {
        last_switch_ = p;
        frame_index_ = static_cast<std::uint32_t>((frame_index_ + 1) % times.size());
    }
}

std::array<float, 4> VL_PatternBrush::CoordTransform(float image_width, float image_height) const {
    const float sz = size.Result();
    // x and y are tile counts: a 1000-wide picture over a 100-wide pattern at size 1 gives x = 10.
    float x = image_width / (static_cast<float>(pattern_set_.width) * sz);
    float y = image_height / (static_cast<float>(pattern_set_.height) * sz);
    if (mirror_x.Value() != 0)
        x = -x;
    if (mirror_y.Value() != 0)
        y = -y;
    const float radians =
        static_cast<float>(static_cast<double>(angle.Value()) * 3.1415927 / 180.0);
    // Scaling times rotation; the reverse product gives a different matrix whenever x and y
    // differ.
    const Mat4 m = Scaling(x, y, 1) * RotationZ(radians);
    return {m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1]};
}

bool VL_PatternBrush::Draws() const {
    return pattern_set_.height != 0 && pattern_set_.width != 0 && size.Result() > 0;
}

void VL_PatternBrush::Render(VL_ABRender& renderer) {
    gfx::Effect* effect = BrushEffect();
    if (effect == nullptr)
        return;
    // Under time mode 1, set by the constructor, the timeline's intensity becomes the alpha of
    // "mix_color"; any other mode keeps it at 1.
    const float a = timeline.time_mode.Value() == 1 ? Intensity() : 1.0f;
    const std::array<float, 4> mix_color = {1.0f, 1.0f, 1.0f, a};
    effect->SetFloatArray("mix_color", mix_color);
    // A size of 0 would ask for infinitely many tiles: nothing is drawn, as without a pattern.
    if (!Draws())
        return;
    const std::vector<std::shared_ptr<gfx::Texture>>& textures = pattern_set_.textures;
    // With no textures no "Pattern" is set, but the other values are still sent and the area is
    // drawn.
    if (!textures.empty()) {
        // A sequence may have more frame times than frames: those show its last frame.
        const std::size_t frame = std::min<std::size_t>(frame_index_, textures.size() - 1);
        effect->SetTexture("Pattern", textures[frame]);
    }
    // One tile's width over its height; the height is not 0 here because Draws passed.
    const std::array<float, 2> pattern_scale = {
        static_cast<float>(pattern_set_.width) / static_cast<float>(pattern_set_.height), 1.0f};
    const std::array<float, 2> offset = {offset_x.Result(), offset_y.Result()};
    effect->SetFloatArray("scale", pattern_scale);
    effect->SetFloatArray("offset", offset);
    effect->SetFloatArray("coord_transf",
                          CoordTransform(static_cast<float>(renderer.ImageWidth()),
                                         static_cast<float>(renderer.ImageHeight())));
    DrawOverImage(renderer);
}

void VL_PatternBrushC::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    // The wrapper has no fields of its own: its body is one nested pattern-brush record.
    ReadKnownRecord(ar, static_cast<VL_PatternBrush&>(*this));
}

void VL_PatternBrushC::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    VL_PatternBrush::WriteRecord(ar);
}

}  // namespace vellumo
