/*
 * Tests VL_TimeLineControl. Each frame it takes the absolute frame time in AdvanceLocalTime and
 * yields a phase, an opacity and a local time. The default mode stays visible. Random cycle draws
 * durations and walks from fading in to visible to fading out to invisible, moving at most one
 * state per frame. Window mode follows a list of time windows with a ramped envelope. The record
 * layout, damaged counts and copies are checked too.
 */
#include <gtest/gtest.h>

#include "archive/archive_reader.h"
#include "archive/archive_writer.h"
#include "archive/damaged_document.h"
#include "params/random.h"
#include "params/timeline.h"
#include "support/fixture_bytes.h"

namespace vellumo {
namespace {

using testing::FixtureBytes;

struct Frame {
    float time;
    int phase;
    float opacity;
    float local_time;
};

// The same timeline advances through every frame, so state carries from one entry to the next and
// their order matters.
void ExpectFrames(VL_TimeLineControl& timeline, std::initializer_list<Frame> frames) {
    for (const auto& frame : frames) {
        SCOPED_TRACE(::testing::Message() << "t = " << frame.time);
        const float local = timeline.AdvanceLocalTime(frame.time);
        EXPECT_EQ(timeline.Phase(), frame.phase);
        EXPECT_NEAR(timeline.Opacity(), frame.opacity, 1e-5f);
        EXPECT_NEAR(local, frame.local_time, 1e-5f);
    }
}

TEST(Timeline, AlwaysVisibleModeAddsUpFrameSteps) {
    VL_TimeLineControl timeline;
    // In this mode the local time is simply the frame time and may go backwards.
    ExpectFrames(timeline, {{0.5f, kPhaseVisible, 1, 0.5f},
                            {0.75f, kPhaseVisible, 1, 0.75f},
                            {0.7f, kPhaseVisible, 1, 0.7f}});  // a step back goes back
}

TEST(Timeline, RandomCycleRunsInvisibleFadeInVisibleFadeOut) {
    VL_TimeLineControl timeline;
    timeline.mode.Set(VL_TimeLineControl::kRandomCycle);
    timeline.invisible_min.Set(100);
    timeline.invisible_max.Set(300);
    ScopedRandomScript script({999, 150});  // visible draw (modulus 1), invisible draw
    timeline.ResetStates();
    // A phase changes at the first frame after its period ends, and the next period is timed from
    // that frame. The fade in runs from 0.1 to 0.6, so visible starts at 0.7 and ends at 1.7. The
    // fade out runs from 1.8 to 2.3. Invisible starts at 2.4 and ends at 4.9.
    ExpectFrames(timeline, {
                               {0.1f, kPhaseFadingIn, 0.0f, 0.1f},    // first frame after reset
                               {0.35f, kPhaseFadingIn, 0.5f, 0.35f},  // a quarter second into 0.5 s
                               {0.7f, kPhaseVisible, 1.0f, 0.7f},     // visible for exactly 1 s
                               {1.65f, kPhaseVisible, 1.0f, 1.65f},
                               {1.8f, kPhaseFadingOut, 1.0f, 1.8f},
                               {2.05f, kPhaseFadingOut, 0.5f, 2.05f},
                               {2.4f, kPhaseInvisible, 0.0f, 2.4f},  // 100 + 150 mod 201: 2.5 s
                               {4.85f, kPhaseInvisible, 0.0f, 4.85f},
                               {4.95f, kPhaseFadingIn, 0.0f, 4.95f},
                           });
}

TEST(Timeline, AJumpPastSeveralEndsAdvancesOneStatePerFrame) {
    VL_TimeLineControl timeline;
    timeline.mode.Set(VL_TimeLineControl::kRandomCycle);
    // With default limits, jumping straight to 100 only starts the fade in; 200 and 300 each move
    // one phase on, however much time passed.
    ExpectFrames(timeline, {{100.0f, kPhaseFadingIn, 0.0f, 100.0f},
                            {100.25f, kPhaseFadingIn, 0.5f, 100.25f},
                            {200.0f, kPhaseVisible, 1.0f, 200.0f},
                            {300.0f, kPhaseFadingOut, 1.0f, 300.0f}});
}

TEST(Timeline, LocalTimeFollowsOpacityInTimeModeTwo) {
    VL_TimeLineControl timeline;
    timeline.mode.Set(VL_TimeLineControl::kRandomCycle);
    timeline.time_mode.Set(VL_TimeLineControl::kTimeFollowsOpacity);
    // Local time grows by frame step × opacity. 0.25 × 0.5 = 0.125, then + 0.25 × 1 = 0.375, then
    // + 0.1 × 1 = 0.475.
    ExpectFrames(timeline, {{0.1f, kPhaseFadingIn, 0.0f, 0.0f},
                            {0.35f, kPhaseFadingIn, 0.5f, 0.125f},
                            {0.6f, kPhaseFadingIn, 1.0f, 0.375f},
                            {0.7f, kPhaseVisible, 1.0f, 0.475f}});
}

TEST(Timeline, WindowEnvelopeAndPhaseFollowTheFrameTime) {
    VL_TimeLineControl timeline;
    timeline.mode.Set(VL_TimeLineControl::kWindows);
    // The fields are start, end, full-opacity start and full-opacity end. 2.5 is halfway up the
    // ramp from 2 to 3, and 5.5 is halfway down from 5 to 6.
    timeline.AddWindow({2, 6, 3, 5});
    ExpectFrames(timeline, {{1.9f, kPhaseInvisible, 0.0f, 1.9f},
                            {2.5f, kPhaseFadingIn, 0.5f, 2.5f},
                            {4.0f, kPhaseVisible, 1.0f, 4.0f},
                            {5.5f, kPhaseFadingOut, 0.5f, 5.5f},
                            {6.1f, kPhaseInvisible, 0.0f, 6.1f}});
    // WindowTime keeps the last frame time it was given.
    EXPECT_FLOAT_EQ(timeline.WindowTime(), 6.1f);
}

TEST(Timeline, WindowsFurtherThanThreeSecondsAheadAreNotFound) {
    VL_TimeLineControl timeline;
    timeline.AddWindow({10, 12, 10.5f, 11.5f});
    // A window starting at 10 is found from 7.0, exactly three seconds ahead, and not from 6.9.
    // Past its end at 12 it is not found.
    EXPECT_EQ(timeline.FindWindow(6.9f), nullptr);
    EXPECT_NE(timeline.FindWindow(7.0f), nullptr);
    EXPECT_EQ(timeline.FindWindow(12.5f), nullptr);
}

TEST(Timeline, LocalTimeFollowsTheWindowEnvelopeInTimeModeTwo) {
    VL_TimeLineControl timeline;
    timeline.mode.Set(VL_TimeLineControl::kWindows);
    timeline.time_mode.Set(VL_TimeLineControl::kTimeFollowsOpacity);
    timeline.AddWindow({0, 10, 1, 9});
    ExpectFrames(timeline,
                 {{0.5f, kPhaseFadingIn, 0.5f, 0.25f}, {4.5f, kPhaseVisible, 1.0f, 4.25f}});
}

struct DurationCase {
    const char* name;
    std::uint32_t minimum, maximum;
    int random;
    double seconds;
};

// Durations are in hundredths: minimum + draw mod (maximum − minimum + 1). For example 100 + 200
// mod 201 = 300 gives 3.0, and equal limits give modulus 1 and so the minimum.
TEST(Timeline, RandomDurationsBetweenMinimumAndMaximum) {
    const DurationCase cases[] = {
        {"equal limits", 100, 100, 12345, 1.0},
        {"modulus 0 uses the minimum", 100, 99, 12345, 1.0},
        {"inclusive maximum", 100, 300, 200, 3.0},
        {"maximum below minimum counts up", 300, 100, 250, 3.51},  // 250 mod 199
        {"never past minimum + 32767", 0, 4000000000u, 32767, 327.67},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedRandomScript script({c.random});
        EXPECT_NEAR(RandomDuration(c.minimum, c.maximum), c.seconds, 1e-9);
    }
}

TEST(Timeline, FadesOfZeroLengthChangeAtOnce) {
    VL_TimeLineControl timeline;
    timeline.mode.Set(VL_TimeLineControl::kRandomCycle);
    timeline.fade_in.Set(0);
    timeline.fade_out.Set(0);
    // With zero fades the fading-in frame already shows opacity 1 and the fading-out frame shows
    // 0. Visible lasts from 0.2 to 1.2, so the fade out comes at 1.3.
    ExpectFrames(timeline, {{0.1f, kPhaseFadingIn, 1.0f, 0.1f},
                            {0.2f, kPhaseVisible, 1.0f, 0.2f},
                            {1.3f, kPhaseFadingOut, 0.0f, 1.3f}});

    VL_TimeLineControl windows;
    windows.mode.Set(VL_TimeLineControl::kWindows);
    // A window whose ramps have no length is fully visible at its start and gone at its end.
    windows.AddWindow({1, 2, 1, 2});
    ExpectFrames(windows, {{1.0f, kPhaseVisible, 1.0f, 1.0f}, {2.0f, kPhaseFadingOut, 0.0f, 2.0f}});
}

TEST(Timeline, RecordWithoutWindowsHoldsThirtySixBytesAfterItsVersion) {
    FixtureBytes expected;
    expected.Record(u"VL_TimeLineControl", 1);
    const std::size_t header = expected.Size();
    // Nine 4-byte fields: mode, time mode, four duration limits, two fades and the window count.
    expected.I32(0).I32(0).U32(100).U32(100).U32(100).U32(100).U32(50).U32(50).U32(0);

    VL_TimeLineControl timeline;
    VL_IOF_W writer;
    timeline.WriteRecord(writer);
    EXPECT_EQ(writer.Bytes(), expected.Data());
    EXPECT_EQ(writer.Bytes().size() - header, 36u);
}

TEST(Timeline, ReadsItsRecordAndKeepsOverlappingWindows) {
    FixtureBytes bytes;
    // Three windows are stored as {5,8,6,7}, {2,6,3,5}, {4,7,5,6}. The asserts see {2,6,3,5} first
    // and {5,8,6,7} last, so reading orders them by start and keeps all three despite the
    // overlaps.
    bytes.Record(u"VL_TimeLineControl", 1)
        .I32(2)
        .I32(2)
        .U32(10)
        .U32(20)
        .U32(30)
        .U32(40)
        .U32(25)
        .U32(75)
        .U32(3)
        .F32(5)
        .F32(8)
        .F32(6)
        .F32(7)
        .F32(2)
        .F32(6)
        .F32(3)
        .F32(5)
        .F32(4)
        .F32(7)
        .F32(5)
        .F32(6);  // overlaps both others
    ResourceBuffer buffer(bytes.Data());
    VL_IOF_R<ResourceBuffer> reader(buffer);
    VL_TimeLineControl timeline;
    ReadKnownRecord(reader, timeline);
    EXPECT_TRUE(buffer.AtEnd());
    EXPECT_EQ(timeline.mode.Value(), 2);
    EXPECT_EQ(timeline.time_mode.Value(), 2);
    EXPECT_EQ(timeline.invisible_min.Value(), 10u);
    EXPECT_EQ(timeline.visible_max.Value(), 40u);
    EXPECT_FLOAT_EQ(timeline.fade_in.Result(), 0.25f);
    EXPECT_FLOAT_EQ(timeline.fade_out.Result(), 0.75f);
    ASSERT_EQ(timeline.Windows().size(), 3u);
    EXPECT_EQ(timeline.Windows()[0], (TimeWindow{2, 6, 3, 5}));
    EXPECT_EQ(timeline.Windows()[2], (TimeWindow{5, 8, 6, 7}));

    VL_IOF_W writer;
    timeline.WriteRecord(writer);
    // Writing back gives the same size, and reading that again yields equal windows.
    EXPECT_EQ(writer.Bytes().size(), bytes.Size());
    ResourceBuffer again(writer.Bytes());
    VL_IOF_R<ResourceBuffer> rereader(again);
    VL_TimeLineControl copy;
    ReadKnownRecord(rereader, copy);
    EXPECT_EQ(copy.Windows(), timeline.Windows());
}

TEST(Timeline, ADamagedWindowCountFailsAtTheEndOfTheBytes) {
    FixtureBytes bytes;
    // The count claims 0xFFFFFFFF windows but the bytes hold only one. Reading goes on until the
    // bytes run out, and the damage names the end offset and the second window's "start".
    bytes.Record(u"VL_TimeLineControl", 1)
        .I32(0)
        .I32(0)
        .U32(100)
        .U32(100)
        .U32(100)
        .U32(100)
        .U32(50)
        .U32(50)
        .U32(0xFFFFFFFF)
        .F32(1)
        .F32(2)
        .F32(1)
        .F32(2);
    ResourceBuffer buffer(bytes.Data());
    VL_IOF_R<ResourceBuffer> reader(buffer);
    VL_TimeLineControl timeline;
    try {
        ReadKnownRecord(reader, timeline);
        FAIL() << "no damage reported";
    } catch (const DamagedDocument& damage) {
        EXPECT_EQ(damage.Offset(), bytes.Size());
        EXPECT_EQ(damage.WhatWasRead(), "float \"start\"");
    }
}

TEST(Timeline, ACopyKeepsParametersAndWindowsAndStartsAfresh) {
    VL_TimeLineControl timeline;
    timeline.mode.Set(VL_TimeLineControl::kRandomCycle);
    timeline.fade_in.Set(120);
    timeline.AddWindow({1, 2, 1.5f, 1.5f});
    // These advances set local time, window time and phase, which the copy must not inherit.
    timeline.AdvanceLocalTime(3.0f);
    timeline.AdvanceLocalTime(3.5f);

    VL_TimeLineControl copy(timeline);
    EXPECT_EQ(copy.mode.Value(), VL_TimeLineControl::kRandomCycle);
    // 120 hundredths gives 1.2 seconds.
    EXPECT_FLOAT_EQ(copy.fade_in.Result(), 1.2f);
    EXPECT_EQ(copy.Windows(), timeline.Windows());
    EXPECT_EQ(copy.LocalTime(), 0.0f);
    EXPECT_EQ(copy.WindowTime(), 0.0f);
    EXPECT_EQ(copy.Phase(), kPhaseInvisible);
}

}  // namespace
}  // namespace vellumo
