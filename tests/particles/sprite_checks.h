/*
 * Checks, field by field, that an area item and a sprite item read back hold the values their
 * hand-made records were built from. ExpectSprite runs ExpectArea on the area and item-base part,
 * which in turn checks the timeline through ExpectTimeline, then compares the sprite's own fields.
 * The fields SpriteValues marks as version 1 or 2 only (item_speed and the legacy frames, overlay
 * and durations) are not compared.
 */
#pragma once

// Compares a read sprite item with the values its hand-made record was built from.

#include <gtest/gtest.h>

#include "particles/record_fixtures.h"
#include "particles/sprite_prop.h"

namespace vellumo::testing {

inline void ExpectArea(const VL_ViewObjCtrl& item, const AreaValues& a) {
    EXPECT_EQ(item.area.left.Value(), a.left);
    EXPECT_EQ(item.area.right.Value(), a.right);
    EXPECT_EQ(item.area.top.Value(), a.top);
    EXPECT_EQ(item.area.bottom.Value(), a.bottom);
    EXPECT_EQ(item.area.x.Value(), a.x);
    EXPECT_EQ(item.area.y.Value(), a.y);
    // Floats are compared exactly, which holds only if reading returns the stored bits. The
    // fixture's float defaults are all exact binary fractions, such as 0.125 and 0.875.
    EXPECT_EQ(item.fraction_left, a.fraction_left);
    EXPECT_EQ(item.fraction_right, a.fraction_right);
    EXPECT_EQ(item.fraction_top, a.fraction_top);
    EXPECT_EQ(item.fraction_bottom, a.fraction_bottom);
    EXPECT_EQ(item.stored_flag, a.flag);
    EXPECT_EQ(item.speed.Value(), a.speed);
    EXPECT_EQ(item.name, a.name);
    ExpectTimeline(item.timeline, a.timeline);
}

inline void ExpectSprite(const VL_BaseSpriteProp& item, const SpriteValues& s) {
    ExpectArea(item, s.area);
    EXPECT_EQ(item.particle_count.Value(), s.particle_count);
    EXPECT_EQ(item.sprite_size.Value(), s.sprite_size);
    EXPECT_EQ(item.transparency.Value(), s.transparency);
    EXPECT_EQ(item.blend_mode.Value(), s.blend_mode);
    EXPECT_EQ(item.tint.Value(), s.tint);
    EXPECT_EQ(item.pulse_rate, s.pulse_rate);
    EXPECT_EQ(item.pulse_min, s.pulse_min);
    EXPECT_EQ(item.pulse_max, s.pulse_max);
    EXPECT_EQ(item.scale_min, s.scale_min);
    EXPECT_EQ(item.scale_max, s.scale_max);
    // Links are checked by both name and value; overlay_value needs all 64 bits to match.
    EXPECT_EQ(item.sprite_image.Name(), s.sprite_link);
    EXPECT_EQ(item.sprite_image.Value(), s.sprite_value);
    EXPECT_EQ(item.overlay_image.Name(), s.overlay_link);
    EXPECT_EQ(item.overlay_image.Value(), s.overlay_value);
    EXPECT_EQ(item.reserved_count, s.reserved_count);
    EXPECT_EQ(item.reserved_value, s.reserved_value);
    EXPECT_EQ(item.frame_count, s.frame_count);
    EXPECT_EQ(item.frame_rate, s.frame_rate);
    EXPECT_EQ(item.strip_animated, s.strip_animated);
    EXPECT_EQ(item.image_mode, s.image_mode);
    EXPECT_EQ(item.flip_vertical.Value(), s.flip_vertical);
    EXPECT_EQ(item.flip_horizontal.Value(), s.flip_horizontal);
    EXPECT_EQ(item.frozen_geometry.Value(), s.frozen_geometry);
    EXPECT_EQ(item.animation_speed.Value(), s.animation_speed);
}

}  // namespace vellumo::testing
