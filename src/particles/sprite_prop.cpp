/*
 * Reads and writes the sprite record and adds the run-time helpers used by the sprite families.
 * Reading accepts versions 1 to 7, with fields gated by version. Writing always produces the
 * version-7 layout. CreateSpriteArrayObject is the render hand-off: it clones the item, converts
 * any version-1 embedded frames once, and afterwards hands the links it made to every later copy.
 */
#include "particles/sprite_prop.h"

#include <algorithm>
#include <stdexcept>

#include "params/count_limits.h"
#include "particles/sprite_array_obj.h"
#include "particles/sprite_legacy.h"
#include "platform/log/warn.h"
#include "resources/doc_res_manager.h"

namespace vellumo {

void VL_BaseSpriteProp::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    // The complete VL_ViewObjCtrl record comes before any sprite field.
    ReadKnownRecord(ar, static_cast<VL_ViewObjCtrl&>(*this));

    particle_count.ReadValue(ar, "particle count");
    // Early versions kept the item speed here; it is the area item's speed.
    if (version < 3)
        speed.ReadValue(ar, "item speed");
    sprite_size.ReadValue(ar, "sprite size");
    transparency.ReadValue(ar, "transparency");
    blend_mode.ReadValue(ar, "blend mode");
    tint.ReadValue(ar, "tint colour");
    ar.Read(pulse_rate, "pulse rate");
    ar.Read(pulse_min, "pulse minimum");
    ar.Read(pulse_max, "pulse maximum");
    ar.Read(scale_min, "scale minimum");
    ar.Read(scale_max, "scale maximum");

    if (version < 2) {
        // One file at a time: a damaged count fails at the end of the bytes.
        std::uint32_t file_count = 0;
        // Version 1 embeds a counted list of frame files and then one overlay file where later
        // versions keep the two links.
        ar.Read(file_count, "legacy frame file count");
        legacy_frame_files.clear();
        for (std::uint32_t i = 0; i < file_count; ++i) {
            VL_ResourceFile file;
            ar.Read(file, "legacy frame file");
            legacy_frame_files.push_back(std::move(file));
        }
        VL_ResourceFile overlay;
        ar.Read(overlay, "legacy overlay file");
        legacy_overlay_file = std::move(overlay);
    } else {
        sprite_image.ReadValue(ar, "sprite image");
        overlay_image.ReadValue(ar, "overlay image");
    }

    // These reserved values are read and written back in every version, so they survive a round
    // trip.
    ar.Read(reserved_count, "reserved count");
    ar.Read(reserved_value, "reserved value");
    ar.Read(frame_count, "frame count");
    ar.Read(frame_rate, "frame rate");
    ar.Read(strip_animated, "strip animated");

    if (version < 2) {
        std::uint32_t duration_count = 0;
        ar.Read(duration_count, "legacy frame duration count");
        legacy_frame_durations.clear();
        for (std::uint32_t i = 0; i < duration_count; ++i) {
            float duration = 0;
            ar.Read(duration, "legacy frame duration");
            legacy_frame_durations.push_back(duration);
        }
        // Returning here leaves image mode, flips, frozen geometry and animation speed at their
        // defaults.
        return;  // a version-1 record ends here
    }

    // Each version adds fields: 4 adds image mode, 5 the flips, 6 frozen geometry and 7 animation
    // speed. A version-5 record therefore reads image mode and both flips, but not the last two.
    if (version > 3)
        ar.Read(image_mode, "image mode");
    if (version > 4) {
        flip_vertical.ReadValue(ar, "flip vertical");
        flip_horizontal.ReadValue(ar, "flip horizontal");
    }
    if (version > 5)
        frozen_geometry.ReadValue(ar, "frozen geometry");
    if (version > 6)
        animation_speed.ReadValue(ar, "animation speed");
}

void VL_BaseSpriteProp::WriteRecord(VL_IOF_Virtual& ar) const {
    // Writing always uses kVersion, so legacy lists and the old speed field are never written.
    // Pending legacy frames that were never converted are lost on save.
    WriteRecordHeader(ar, kClassName, kVersion);
    VL_ViewObjCtrl::WriteRecord(ar);

    particle_count.WriteValue(ar, "particle count");
    sprite_size.WriteValue(ar, "sprite size");
    transparency.WriteValue(ar, "transparency");
    blend_mode.WriteValue(ar, "blend mode");
    tint.WriteValue(ar, "tint colour");
    ar.Write(pulse_rate, "pulse rate");
    ar.Write(pulse_min, "pulse minimum");
    ar.Write(pulse_max, "pulse maximum");
    ar.Write(scale_min, "scale minimum");
    ar.Write(scale_max, "scale maximum");
    sprite_image.WriteValue(ar, "sprite image");
    overlay_image.WriteValue(ar, "overlay image");
    ar.Write(reserved_count, "reserved count");
    ar.Write(reserved_value, "reserved value");
    ar.Write(frame_count, "frame count");
    ar.Write(frame_rate, "frame rate");
    ar.Write(strip_animated, "strip animated");
    ar.Write(image_mode, "image mode");
    flip_vertical.WriteValue(ar, "flip vertical");
    flip_horizontal.WriteValue(ar, "flip horizontal");
    frozen_geometry.WriteValue(ar, "frozen geometry");
    animation_speed.WriteValue(ar, "animation speed");
}

// [SECTION] Run time

std::uint32_t VL_BaseSpriteProp::StripFrameCount() const {
    // The count is bounded against limits::kFrames and raised to 1, so a stored 0 gives one frame.
    return std::max<std::uint32_t>(1,
                                   BoundedCount(frame_count, limits::kFrames, "strip frame count"));
}

std::uint32_t VL_BaseSpriteProp::NextFrame(std::uint32_t index) const {
    // The index wraps: with 3 frames, index 2 gives 0.
    return (index + 1) % StripFrameCount();
}

std::uint32_t VL_BaseSpriteProp::BoundedParticleCount() const {
    return BoundedCount(particle_count.Value(), limits::kParticles, "particle count");
}

std::uint32_t VL_BaseSpriteProp::ShadeColor(std::uint32_t colour) const {
    return ShadeColor(colour, ShadeOpacity());
}

std::uint32_t VL_BaseSpriteProp::ShadeColor(std::uint32_t colour, float opacity) {
    // An alpha of 128 at opacity 0.5 gives 64, and fractions are truncated. A negative product or
    // NaN fails the test and gives 0, and anything above 255 is clamped to 255.
    const float alpha = static_cast<float>(colour >> 24) * opacity;
    // An opacity outside 0..1 (or NaN) never comes from a timeline; the byte stays a byte.
    const auto byte = alpha > 0 ? static_cast<std::uint32_t>(std::min(alpha, 255.0f)) : 0u;
    return byte << 24 | (colour & 0x00FFFFFFu);
}

void VL_BaseSpriteProp::AdvanceFrame(float time) {
    // The item clock moves first, then the animation clock, then the time the families read as
    // FrameTime.
    AdvanceClock(time);
    animation_speed.Advance(time);
    frame_time_ = time;
}

std::unique_ptr<VL_ABObj> VL_ParticleSystemCtrl::CreateSpriteArrayObject() const {
    // If the copy is of another class it is still owned by copy when the throw unwinds, so it is
    // freed.
    std::unique_ptr<VL_ABObj_Constructor> copy = Clone();
    auto* sprite = dynamic_cast<VL_ParticleSystemCtrl*>(copy.get());
    if (sprite == nullptr)
        throw std::logic_error("a particle system's copy is of another class");
    // A copy is made through the newest record, which carries no embedded frames: the
    // conversion runs once, and later copies take the links it made.
    if (HasLegacyFrames() && !converted_links_) {
        if (VL_DocResManager* manager = CurrentDocResManager()) {
            sprite->legacy_frame_files = legacy_frame_files;
            sprite->legacy_frame_durations = legacy_frame_durations;
            sprite->legacy_overlay_file = legacy_overlay_file;
            ConvertLegacySpriteFrames(*sprite, *manager);
            converted_links_ =
                ConvertedLinks{sprite->sprite_image.Key(), sprite->overlay_image.Key()};
        }
    } else if (converted_links_) {
        sprite->sprite_image.Set(converted_links_->sprite);
        sprite->overlay_image.Set(converted_links_->overlay);
    }
    // Ownership passes from copy to the new object as the derived type, without deleting the
    // object in between.
    copy.release();
    return std::make_unique<VL_SpriteArrayObj>(std::unique_ptr<VL_ParticleSystemCtrl>(sprite));
}

}  // namespace vellumo
