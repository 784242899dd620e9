/*
 * Tests for VL_ViewObjCtrl against the process-wide image metrics: area pixels and fractions stay
 * in step either way, a copy rebuilds its area from its fractions and starts a fresh clock, clock
 * steps are clamped then scaled by speed, and both record versions are read while writing gives
 * version 2.
 */
#include <gtest/gtest.h>

#include "archive/archive_reader.h"
#include "archive/archive_writer.h"
#include "scene/image_metrics.h"
#include "scene/item_base.h"
#include "support/fixture_bytes.h"

namespace vellumo {
namespace {

using testing::FixtureBytes;

class ItemBaseTest : public ::testing::Test {
protected:
    // The metrics are global, so the fixture saves them and its destructor restores them; 800×600
    // keeps the expected pixels round.
    ItemBaseTest() {
        saved_ = CurrentImageMetrics();
        CurrentImageMetrics().image_width = 800;
        CurrentImageMetrics().image_height = 600;
    }
    ~ItemBaseTest() override { CurrentImageMetrics() = saved_; }

private:
    ImageMetrics saved_;
};

TEST_F(ItemBaseTest, AreaPixelsFollowTheFractionsOfTheImage) {
    VL_ViewObjCtrl item;
    item.fraction_left = 0.25f;
    item.fraction_right = 0.75f;
    item.ApplyFractions();
    // Left 0.25 × 800 = 200 and right 0.75 × 800 = 600; the unset top and bottom span the whole
    // 600-pixel height.
    EXPECT_EQ(item.area.left.Value(), 200);
    EXPECT_EQ(item.area.right.Value(), 600);
    EXPECT_EQ(item.area.top.Value(), 0);
    EXPECT_EQ(item.area.bottom.Value(), 600);
}

TEST_F(ItemBaseTest, FractionsFollowTheAreaPixels) {
    VL_ViewObjCtrl item;
    item.area.left.Set(400);
    item.area.bottom.Set(150);
    // 400 / 800 = 0.5 and 150 / 600 = 0.25.
    EXPECT_FLOAT_EQ(item.fraction_left, 0.5f);
    EXPECT_FLOAT_EQ(item.fraction_bottom, 0.25f);
}

TEST_F(ItemBaseTest, CopyRecomputesItsAreaFromTheFractionsAndStartsItsClock) {
    VL_ViewObjCtrl item;
    item.fraction_left = 0.5f;
    item.speed.Set(100);
    item.AdvanceClock(0.1f);
    // The width changes before copying, so the copy's left of 0.5 × 1000 = 500 shows it was
    // recomputed rather than carried over.
    CurrentImageMetrics().image_width = 1000;
    VL_ViewObjCtrl copy(item);
    EXPECT_EQ(copy.area.left.Value(), 500);
    EXPECT_EQ(copy.speed.Value(), 100u);
    EXPECT_EQ(copy.ScaledTime(), 0.0f);
    copy.area.left.Set(250);  // the copy's own controllers keep its own fractions
    EXPECT_FLOAT_EQ(copy.fraction_left, 0.25f);
    EXPECT_FLOAT_EQ(item.fraction_left, 0.5f);
}

TEST_F(ItemBaseTest, ClockStepIsClampedAndScaledBySpeed) {
    VL_ViewObjCtrl item;  // speed 50: real time
    item.AdvanceClock(0.1f);
    EXPECT_FLOAT_EQ(item.ScaledStep(), 0.1f);
    // The 1.0 s step is clamped to 0.1 s; the running time sums the scaled steps, 0.1 + 0.2 = 0.3.
    item.AdvanceClock(1.0f);
    EXPECT_FLOAT_EQ(item.ClampedStep(), 0.1f);
    EXPECT_FLOAT_EQ(item.ScaledStep(), 0.2f);
    EXPECT_FLOAT_EQ(item.ScaledTime(), 0.3f);
}

TEST_F(ItemBaseTest, ReadsTheBothVersionsOfTheItemBaseRecords) {
    FixtureBytes bytes;
    bytes.Record(u"VL_ViewObjCtrl", 1)
        .I32(80)
        .I32(720)
        .I32(60)
        .I32(540)
        .I32(0)
        .I32(0)
        .F32(0.1f)
        .F32(0.9f)
        .F32(0.1f)
        .F32(0.9f)
        .Bool(true)
        .Record(u"VL_ABObj_Constructor", 1)
        .Str(u"Fish");
    ResourceBuffer buffer(bytes.Data());
    VL_IOF_R<ResourceBuffer> reader(buffer);
    VL_ViewObjCtrl item;
    // The whole buffer must be consumed: the version 1 constructor record holds only the name.
    ReadKnownRecord(reader, item);
    EXPECT_TRUE(buffer.AtEnd());
    EXPECT_EQ(item.name, u"Fish");
    EXPECT_EQ(item.area.right.Value(), 720);
    EXPECT_FLOAT_EQ(item.fraction_right, 0.9f);
    EXPECT_TRUE(item.stored_flag);
    EXPECT_EQ(item.speed.Value(), 50u);                  // version 1 stores no speed
    EXPECT_EQ(item.timeline.visible_min.Value(), 100u);  // nor a timeline

    FixtureBytes newest;
    newest.Record(u"VL_ViewObjCtrl", 2)
        .I32(80)
        .I32(720)
        .I32(60)
        .I32(540)
        .I32(0)
        .I32(0)
        .F32(0.1f)
        .F32(0.9f)
        .F32(0.1f)
        .F32(0.9f)
        .Bool(true)
        .U32(50)
        .Record(u"VL_ABObj_Constructor", 2)
        .Str(u"Fish")
        .Record(u"VL_TimeLineControl", 1)
        .I32(0)
        .I32(0)
        .U32(100)
        .U32(100)
        .U32(100)
        .U32(100)
        .U32(50)
        .U32(50)
        .U32(0);
    // An item read from version 1 still writes version 2, with speed 50 and a default timeline
    // record.
    VL_IOF_W writer;
    item.WriteRecord(writer);
    EXPECT_EQ(writer.Bytes(), newest.Data());
}

}  // namespace
}  // namespace vellumo
