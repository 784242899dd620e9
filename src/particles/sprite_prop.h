#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "archive/values.h"
#include "params/media_color.h"
#include "params/media_param.h"
#include "params/scaled_param.h"
#include "resources/file_link.h"
#include "scene/item_base.h"

namespace vellumo {

struct Particle;

// The look of one sprite and the number of sprites to show: the shared part of every
// sprite-based item. Its record is the one that differs from all others: the complete
// VL_ViewObjCtrl record comes right after its own class name and version, and the sprite
// fields follow it.
class VL_BaseSpriteProp : public VL_ViewObjCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_BaseSpriteProp";
    static constexpr std::uint32_t kVersion = 7;

    VL_BaseSpriteProp() = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // Whether a version-1 record left frames that still await conversion into a sprite link.
    bool HasLegacyFrames() const {
        return !legacy_frame_files.empty() || legacy_overlay_file.resource_id != 0;
    }

    // Family birth of one particle: placement, velocity, family fields. The base places
    // nothing.
    virtual void InitParticle(Particle& /*particle*/) {}
    // Family step of one particle for the current frame (FrameStep, ItemClock, FrameTime).
    virtual void UpdateParticle(Particle& /*particle*/) {}
    // The strip frame after `index`.
    virtual std::uint32_t NextFrame(std::uint32_t index) const;
    // Sprites drawn: the particle count, bounded against the particle ceiling.
    virtual std::uint32_t ParticleCount() const { return BoundedParticleCount(); }
    // Sprites born and written: the stored count, bounded against the particle ceiling.
    std::uint32_t BoundedParticleCount() const;
    // The opacity the vertex colours are shaded with: the timeline's current opacity.
    virtual float ShadeOpacity() const { return timeline.Opacity(); }
    // The colour with its alpha scaled by ShadeOpacity, truncated.
    std::uint32_t ShadeColor(std::uint32_t colour) const;
    static std::uint32_t ShadeColor(std::uint32_t colour, float opacity);

    // Frames laid side by side in a strip picture: the stored count, bounded, and 1 for a
    // stored 0 (the strip arithmetic divides by it).
    std::uint32_t StripFrameCount() const;

    // The first two steps of every frame: the item clock and the picture-animation clock
    // advance to `time`, which the families then read as FrameTime.
    void AdvanceFrame(float time);
    float FrameStep() const { return ScaledStep(); }  // dt: the scaled, capped step
    float ItemClock() const { return ScaledTime(); }  // the sum of the scaled steps
    float FrameTime() const { return frame_time_; }   // the item's local time

    MediaParamT<std::uint32_t> particle_count{1};
    MediaParamT<std::uint32_t> sprite_size{0};
    // Percent; the byte is the sprite alpha, 255 at 0 % and 0 at 100 %.
    UINTSclaleTo<std::uint8_t> transparency{-2.55f, 255.0f, 0};
    MediaParamT<std::int32_t> blend_mode{0};  // 0 alpha blending, 1 additive
    MediaColor tint{0xFFFFFF};
    float pulse_rate = 0;
    float pulse_min = 0;
    float pulse_max = 1.0f;
    float scale_min = 1.0f;
    float scale_max = 1.0f;
    VL_ImageFileLink sprite_image;
    VL_ImageFileLink overlay_image;
    std::uint32_t reserved_count = 1;  // kept and written back; no behaviour
    float reserved_value = 0;          // kept and written back; no behaviour
    std::uint32_t frame_count = 1;     // frames side by side in a strip picture
    float frame_rate = 0;
    bool strip_animated = false;
    std::int32_t image_mode = 0;  // 1: the sprite link names an image sequence
    MediaParamT<std::int32_t> flip_vertical{0};
    MediaParamT<std::int32_t> flip_horizontal{0};
    MediaParamT<std::int32_t> frozen_geometry{0};
    // Version-1 records carried their frames as embedded files; they are kept until the
    // render hand-off turns them into a sprite link through the resource manager.
    std::vector<float> legacy_frame_durations;
    std::vector<VL_ResourceFile> legacy_frame_files;
    VL_ResourceFile legacy_overlay_file;
    // Percent speed of the picture-animation clock; 100 is real time.
    MediaSpeedParam animation_speed{0.01f, 0.0f, 100};

private:
    float frame_time_ = 0;
};

// The abstract layer between the sprite properties and the particle families. It adds no
// field and has no record: a family's record is followed directly by the sprite record.
class VL_ParticleSystemCtrl : public VL_BaseSpriteProp {
public:
    VL_ParticleSystemCtrl() = default;

protected:
    // The render hand-off of the plain sprite families: frames embedded by a version-1
    // record become links of the current resource manager, and a VL_SpriteArrayObj plays a
    // Clone of the item.
    std::unique_ptr<VL_ABObj> CreateSpriteArrayObject() const;

private:
    // The links the embedded frames became, kept so that the next render object of this
    // item reuses the textures instead of decoding the frames again.
    struct ConvertedLinks {
        VL_LinkKey sprite;
        VL_LinkKey overlay;
    };
    mutable std::optional<ConvertedLinks> converted_links_;
};

}  // namespace vellumo
