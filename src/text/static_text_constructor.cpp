/*
 * Implements the static text item. Its record holds the alignments, text and font before the base
 * record, and version 1 timing is converted on reading. LoadEffect uses the item's random key to
 * fetch a target pair and a TextFont from the current resource manager, and fixes the texture size
 * and draw flags. UpdateParticle then sizes the one sprite, and PrepareEffect rasterises into the
 * pair's texture only when the cached Rasterised state has changed. Until a manager, a texture and
 * a font are all found, CanDraw is false and nothing shows.
 */
#include "text/static_text_constructor.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "params/count_limits.h"
#include "particles/particle.h"
#include "platform/gfx/effect.h"
#include "platform/gfx/resources.h"
#include "platform/log/warn.h"
#include "resources/doc_res_manager.h"
#include "text/text_font.h"

namespace vellumo {

namespace {

// Each random_device draw fills four key bytes, lowest byte first, so the loop steps by four. The
// version and variant bits are then forced over the random ones.
Guid NewKey() {
    // Not the scene's generator: a new text must not shift the random sequence items play.
    std::random_device device;
    Guid key;
    for (std::size_t i = 0; i < key.bytes.size(); i += 4) {
        const std::uint32_t word = device();
        for (std::size_t k = 0; k < 4; ++k)
            key.bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
    }
    key.bytes[7] = static_cast<std::uint8_t>((key.bytes[7] & 0x0F) | 0x40);  // version 4
    key.bytes[8] = static_cast<std::uint8_t>((key.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return key;
}

}  // namespace

// Every item built gets a fresh key, including each one read from a document; only Clone hands an
// existing key on.
VL_StaticTextConstructor::VL_StaticTextConstructor() : key_(NewKey()) {
    tint.Set(0x0000FF);  // red
    timeline.time_mode.Set(1);
}

// Must read in the order WriteRecord writes: alignments, text, font, then the base record. Version
// 1 records also hold four timing values between the font and the base record.
void VL_StaticTextConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    vertical_alignment.ReadValue(ar, "vertical alignment");
    horizontal_alignment.ReadValue(ar, "horizontal alignment");
    text.ReadValue(ar, "text");
    font.ReadValue(ar, "font");
    // Version 1 kept its own visibility timing, in milliseconds; it becomes the timeline's.
    std::uint32_t fade_in_ms = 0, fade_out_ms = 0, visible_ms = 0, invisible_ms = 0;
    if (version < 2) {
        ar.Read(fade_in_ms, "legacy fade-in time");
        ar.Read(fade_out_ms, "legacy fade-out time");
        ar.Read(visible_ms, "legacy visible time");
        ar.Read(invisible_ms, "legacy invisible time");
    }
    // The base record is read before the legacy conversion, so the converted timing replaces
    // whatever timeline values it brought.
    ReadKnownRecord(ar, static_cast<VL_StatBaseFXCtrl&>(*this));

    if (version < 2) {
        if (visible_ms != 0) {
            // Dividing by 10 keeps tens of milliseconds and truncates: a legacy visible time of
            // 1505 ms becomes 150. Minimum and maximum get the same value, so the old fixed times
            // stay fixed.
            timeline.invisible_min.Set(invisible_ms / 10);
            timeline.invisible_max.Set(invisible_ms / 10);
            timeline.visible_min.Set(visible_ms / 10);
            timeline.visible_max.Set(visible_ms / 10);
            timeline.fade_in.Set(fade_in_ms / 10);
            timeline.fade_out.Set(fade_out_ms / 10);
        } else {
            // A text without a visible time was always shown.
            timeline.mode.Set(VL_TimeLineControl::kAlways);
        }
    }
}

void VL_StaticTextConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    vertical_alignment.WriteValue(ar, "vertical alignment");
    horizontal_alignment.WriteValue(ar, "horizontal alignment");
    text.WriteValue(ar, "text");
    font.WriteValue(ar, "font");
    VL_StatBaseFXCtrl::WriteRecord(ar);
}

// The base copy carries the parameters, and the loaded state is copied here by hand. Because the
// copy shares the key and gets rasterised_, it finds the same texture already holding its text and
// skips rasterising it again.
std::unique_ptr<VL_ABObj_Constructor> VL_StaticTextConstructor::Clone() const {
    std::unique_ptr<VL_ABObj_Constructor> copy = VL_StatBaseFXCtrl::Clone();
    auto& text_copy = static_cast<VL_StaticTextConstructor&>(*copy);
    text_copy.key_ = key_;
    text_copy.font_ = font_;
    text_copy.target_pair_ = target_pair_;
    text_copy.draw_flags_ = draw_flags_;
    text_copy.width_ = width_;
    text_copy.height_ = height_;
    text_copy.rasterised_ = rasterised_;
    return copy;
}

// Horizontal picks the base flag and vertical adds to it. kRight with kMiddle gives font::kRight |
// font::kVerticalCentre, while kTop or any unknown vertical value adds nothing.
std::uint32_t VL_StaticTextConstructor::DrawFlagsOf(std::int32_t horizontal,
                                                    std::int32_t vertical) {
    std::uint32_t flags = font::kLeft;
    if (horizontal == kCentre)
        flags = font::kCentre;
    else if (horizontal == kRight)
        flags = font::kRight;
    if (vertical == kMiddle)
        flags |= font::kVerticalCentre;
    else if (vertical == kBottom)
        flags |= font::kBottom;
    return flags;
}

// Clears the previous pair and font first, so a load that finds no manager leaves CanDraw false
// rather than keeping earlier resources.
void VL_StaticTextConstructor::LoadEffect() {
    VL_StatBaseFXCtrl::LoadEffect();
    target_pair_ = nullptr;
    font_.reset();
    width_ = BoundedCount(TextureWidth(), limits::kTextTextureSide, "text texture width");
    height_ = BoundedCount(TextureHeight(), limits::kTextTextureSide, "text texture height");
    draw_flags_ = DrawFlagsOf(horizontal_alignment.Value(), vertical_alignment.Value());
    VL_DocResManager* manager = CurrentDocResManager();
    if (manager == nullptr)
        return;
    target_pair_ = &manager->GetTargetPair(key_);
    if (gfx::Device* device = gfx::CurrentDevice())
        target_pair_->Create(*device, width_, height_);
    // The cast yields null when the manager gives no font, or one that is not a TextFont; CanDraw
    // then stays false.
    font_ = std::dynamic_pointer_cast<TextFont>(
        manager->GetFont(key_, font.height, font.weight, font.italic != 0, font.face_name));
}

bool VL_StaticTextConstructor::CanDraw() const {
    return target_pair_ != nullptr && target_pair_->Current() != nullptr && font_ != nullptr;
}

void VL_StaticTextConstructor::UpdateParticle(Particle& particle) {
    // Without its own texture the sprite would show whatever "Texture1" held last.
    const bool shown = CanDraw();
    const float half_width = shown ? static_cast<float>(width_) / 2 : 0.0f;
    const float half_height = shown ? static_cast<float>(height_) / 2 : 0.0f;
    // Pixel centres sample half a pixel up and left of the quad's coordinates, which would
    // blur the text across four texels: the corner goes on a whole pixel, less that half.
    const Vec3 at = position.Value();
    // Take x 100.3 with half width 32: floor(68.8) is 68, the left edge is 67.5 and the centre
    // 99.5. With an odd width of 65 the half is 32.5 and the centre lands on 100.0.
    const float left = std::floor(at.x - half_width + 0.5f) - 0.5f;
    const float top = std::floor(at.y - half_height + 0.5f) - 0.5f;
    particle.position = {left + half_width, top + half_height, at.z};
    particle.half_width = half_width;
    particle.half_height = half_height;
}

void VL_StaticTextConstructor::PrepareEffect(gfx::Effect& effect, VL_ABRender& /*renderer*/) {
    effect.SetTechnique("Common");
    if (!CanDraw()) {
        effect.SetTexture("Texture1", nullptr);
        return;
    }
    const std::shared_ptr<gfx::Texture>& target = target_pair_->Current();
    // An expired weak pointer locks to null and so differs from the current texture or font. Any
    // change of text, size or flags also counts as a change.
    const bool unchanged = rasterised_.texture.lock() == target &&
                           rasterised_.font.lock() == font_ && rasterised_.text == text.Value() &&
                           rasterised_.width == width_ && rasterised_.height == height_ &&
                           rasterised_.flags == draw_flags_;
    if (!unchanged) {
        // White everywhere, the coverage in the alpha: a clear to transparent white with
        // the text drawn over it in opaque white.
        const std::uint32_t columns = target->width(), rows = target->height();
        // Rasterise gets the texture's own dimensions as stride and rows, which may exceed the
        // bounded width_ and height_. The text fills only the width_ by height_ rectangle at its
        // corner.
        font_->Rasterise(text.Value(), width_, height_, draw_flags_, coverage_, columns, rows);
        // Four bytes per coverage byte, all 0xFF, then each alpha is replaced: coverage 0x80 gives
        // the texel FF FF FF 80.
        texels_.assign(coverage_.size() * 4, 0xFF);
        for (std::size_t i = 0; i < coverage_.size(); ++i)
            texels_[4 * i + 3] = coverage_[i];  // B, G, R, A in memory
        target->Fill(texels_);
        rasterised_ = {target, font_, text.Value(), width_, height_, draw_flags_};
        ++rasterisations_;
    }
    effect.SetTexture("Texture1", target);
}

}  // namespace vellumo
