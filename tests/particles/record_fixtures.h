#pragma once

// Hand-made records of the item bases and of the sprite properties, written value by value
// from the record layouts (never through our writer), and the read/write helpers the
// particle, generator and text tests share.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_reader.h"
#include "archive/archive_writer.h"
#include "archive/class_registry.h"
#include "archive/item.h"
#include "archive/resource_buffer.h"
#include "scene/item_base.h"
#include "support/fixture_bytes.h"

namespace vellumo::testing {

// The nine values and the window count of a timeline record.
struct TimelineValues {
    std::int32_t mode = 0;
    std::int32_t time_mode = 0;
    std::uint32_t invisible_min = 100;
    std::uint32_t invisible_max = 100;
    std::uint32_t visible_min = 100;
    std::uint32_t visible_max = 100;
    std::uint32_t fade_in = 50;
    std::uint32_t fade_out = 50;
};

inline FixtureBytes& AppendTimeline(FixtureBytes& b, const TimelineValues& t) {
    return b.Record(u"VL_TimeLineControl", 1)
        .I32(t.mode)
        .I32(t.time_mode)
        .U32(t.invisible_min)
        .U32(t.invisible_max)
        .U32(t.visible_min)
        .U32(t.visible_max)
        .U32(t.fade_in)
        .U32(t.fade_out)
        .U32(0);  // no time windows
}

// "VL_ABObj_Constructor" version 2: the name, then the timeline.
inline FixtureBytes& AppendItemBase(FixtureBytes& b, std::u16string_view name,
                                    const TimelineValues& t) {
    b.Record(u"VL_ABObj_Constructor", 2).Str(name);
    return AppendTimeline(b, t);
}

// The values of an area item ("VL_ViewObjCtrl" version 2) and of its item base.
struct AreaValues {
    std::int32_t left = 10, right = 20, top = 30, bottom = 40, x = 5, y = 6;
    float fraction_left = 0.125f, fraction_right = 0.75f;
    float fraction_top = 0.25f, fraction_bottom = 0.5f;
    bool flag = true;
    std::uint32_t speed = 70;
    std::u16string name = u"Sprite item";
    TimelineValues timeline;
};

inline FixtureBytes& AppendArea(FixtureBytes& b, const AreaValues& a) {
    b.Record(u"VL_ViewObjCtrl", 2)
        .I32(a.left)
        .I32(a.right)
        .I32(a.top)
        .I32(a.bottom)
        .I32(a.x)
        .I32(a.y)
        .F32(a.fraction_left)
        .F32(a.fraction_right)
        .F32(a.fraction_top)
        .F32(a.fraction_bottom)
        .Bool(a.flag)
        .U32(a.speed);
    return AppendItemBase(b, a.name, a.timeline);
}

// An embedded file as version-1 sprite records hold it: id, module, byte count, bytes, name.
struct FileValues {
    std::int32_t resource_id = 0;
    std::u16string module;
    std::vector<std::uint8_t> data;
    std::u16string name;
};

inline FixtureBytes& AppendFile(FixtureBytes& b, const FileValues& f) {
    b.I32(f.resource_id).Str(f.module).U32(static_cast<std::uint32_t>(f.data.size()));
    return b.Raw(f.data).Str(f.name);
}

// Every stored value of "VL_BaseSpriteProp", with distinct non-default values.
struct SpriteValues {
    AreaValues area;
    std::uint32_t particle_count = 12;
    std::uint32_t item_speed = 90;  // versions 1 and 2 only
    std::uint32_t sprite_size = 48;
    std::uint32_t transparency = 20;
    std::int32_t blend_mode = 1;
    std::uint32_t tint = 0x00336699;
    float pulse_rate = 0.5f, pulse_min = 0.25f, pulse_max = 0.875f;
    float scale_min = 0.75f, scale_max = 1.5f;
    std::vector<FileValues> legacy_frames;  // version 1 only
    FileValues legacy_overlay;              // version 1 only
    std::u16string sprite_link = u"common_res.dll";
    std::int64_t sprite_value = 105;
    std::u16string overlay_link = u"overlay.png";
    std::int64_t overlay_value = 0x1D5A0B3C4E5F6071;
    std::uint32_t reserved_count = 3;
    float reserved_value = 2.5f;
    std::uint32_t frame_count = 4;
    float frame_rate = 12.0f;
    bool strip_animated = true;
    std::vector<float> legacy_durations;  // version 1 only
    std::int32_t image_mode = 1;
    std::int32_t flip_vertical = 1;
    std::int32_t flip_horizontal = 1;
    std::int32_t frozen_geometry = 1;
    std::uint32_t animation_speed = 150;
};

// The sprite record at any version, laid out as that version stores it.
inline FixtureBytes& AppendSprite(FixtureBytes& b, const SpriteValues& s,
                                  std::uint32_t version = 7) {
    b.Record(u"VL_BaseSpriteProp", version);
    AppendArea(b, s.area);
    b.U32(s.particle_count);
    if (version <= 2)
        b.U32(s.item_speed);
    b.U32(s.sprite_size).U32(s.transparency).I32(s.blend_mode).U32(s.tint);
    b.F32(s.pulse_rate).F32(s.pulse_min).F32(s.pulse_max).F32(s.scale_min).F32(s.scale_max);
    if (version == 1) {
        b.U32(static_cast<std::uint32_t>(s.legacy_frames.size()));
        for (const auto& file : s.legacy_frames)
            AppendFile(b, file);
        AppendFile(b, s.legacy_overlay);
    } else {
        b.Link(s.sprite_link, s.sprite_value).Link(s.overlay_link, s.overlay_value);
    }
    b.U32(s.reserved_count).F32(s.reserved_value).U32(s.frame_count).F32(s.frame_rate);
    b.Bool(s.strip_animated);
    if (version == 1) {
        b.U32(static_cast<std::uint32_t>(s.legacy_durations.size()));
        for (float d : s.legacy_durations)
            b.F32(d);
        return b;
    }
    if (version >= 4)
        b.I32(s.image_mode);
    if (version >= 5)
        b.I32(s.flip_vertical).I32(s.flip_horizontal);
    if (version >= 6)
        b.I32(s.frozen_geometry);
    if (version >= 7)
        b.U32(s.animation_speed);
    return b;
}

// The bytes of an object's record as our writer makes them.
template <class T>
std::vector<std::uint8_t> WrittenBytes(const T& object) {
    VL_IOF_W writer;
    object.WriteRecord(writer);
    return writer.TakeBytes();
}

// Reads a record whose class is known in advance; every byte must be consumed.
template <class T>
std::unique_ptr<T> ReadKnown(std::span<const std::uint8_t> bytes) {
    ResourceBuffer buffer(bytes);
    VL_IOF_R<ResourceBuffer> reader(buffer);
    auto object = std::make_unique<T>();
    ReadKnownRecord(reader, *object);
    EXPECT_TRUE(buffer.AtEnd()) << buffer.Remaining() << " bytes left unread";
    return object;
}

// Reads an item through the class registry, as a slide reads its items; the object must be
// of class T and every byte must be consumed.
template <class T>
std::unique_ptr<T> ReadItem(std::span<const std::uint8_t> bytes) {
    ResourceBuffer buffer(bytes);
    VL_IOF_R<ResourceBuffer> reader(buffer);
    auto item = ReadObject<VL_ABObj_Constructor>(reader);
    EXPECT_TRUE(buffer.AtEnd()) << buffer.Remaining() << " bytes left unread";
    auto* typed = dynamic_cast<T*>(item.get());
    EXPECT_NE(typed, nullptr) << "the registry created another class";
    if (typed == nullptr)
        return nullptr;
    item.release();
    return std::unique_ptr<T>(typed);
}

// Reads the bytes through the registry and expects the reader to stop with damage.
inline DamagedDocument ReadDamagedItem(std::span<const std::uint8_t> bytes) {
    ResourceBuffer buffer(bytes);
    VL_IOF_R<ResourceBuffer> reader(buffer);
    try {
        ReadObject<VL_ABObj_Constructor>(reader);
    } catch (const DamagedDocument& damage) {
        return damage;
    }
    ADD_FAILURE() << "the damaged record was read without complaint";
    return DamagedDocument("nothing", 0, "");
}

inline void ExpectTimeline(const VL_TimeLineControl& t, const TimelineValues& expected) {
    EXPECT_EQ(t.mode.Value(), expected.mode);
    EXPECT_EQ(t.time_mode.Value(), expected.time_mode);
    EXPECT_EQ(t.invisible_min.Value(), expected.invisible_min);
    EXPECT_EQ(t.invisible_max.Value(), expected.invisible_max);
    EXPECT_EQ(t.visible_min.Value(), expected.visible_min);
    EXPECT_EQ(t.visible_max.Value(), expected.visible_max);
    EXPECT_EQ(t.fade_in.Value(), expected.fade_in);
    EXPECT_EQ(t.fade_out.Value(), expected.fade_out);
}

}  // namespace vellumo::testing
