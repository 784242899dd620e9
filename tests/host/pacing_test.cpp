// Frame deadlines and the adaptive render scale, on a clock the test moves.

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "host/frame_pacer.h"
#include "host/render_scale.h"

namespace vellumo {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const Clock::time_point kStart{std::chrono::seconds(1000)};

TEST(FramePacer, DeadlinesStayOnTheirGridWhateverTheFramesCost) {
    FramePacer pacer(milliseconds(40), kStart);
    // Frames starting a little late (waking takes a moment) keep the grid: no drift.
    const std::vector<int> start_ms = {0, 41, 83, 121, 169};
    for (std::size_t k = 0; k < start_ms.size(); ++k) {
        EXPECT_EQ(pacer.Deadline(), kStart + milliseconds(40 * int(k))) << k;
        pacer.Started(kStart + milliseconds(start_ms[k]));
    }
    EXPECT_EQ(pacer.Deadline(), kStart + milliseconds(200));
}

TEST(FramePacer, ALateFrameMovesTheGridInsteadOfHurryingTheNext) {
    FramePacer pacer(milliseconds(40), kStart);
    pacer.Started(kStart);
    // 30 ms past its deadline of 40: the next frame is a full period after it, not 10 ms.
    pacer.Started(kStart + milliseconds(70));
    EXPECT_EQ(pacer.Deadline(), kStart + milliseconds(110));
    // A stall of seconds leaves no backlog of frames to catch up.
    pacer.Started(kStart + milliseconds(5000));
    EXPECT_EQ(pacer.Deadline(), kStart + milliseconds(5040));
}

TEST(FramePacer, PeriodOfARate) {
    EXPECT_EQ(FramePacer::PeriodOf(25), milliseconds(40));
    EXPECT_NEAR(std::chrono::duration<double>(FramePacer::PeriodOf(30)).count(), 1.0 / 30, 1e-9);
}

struct Change {
    double at;  // seconds from the start of the test
    double scale;
    bool operator==(const Change&) const = default;
};

// Frames at `fps` for `seconds`, each drawing for `busy_ms`, from `t` on (t moves along);
// every change of the scale on the way.
std::vector<Change> Play(RenderScale& scale, Clock::time_point& t, double fps, double busy_ms,
                         double seconds) {
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    const auto busy = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(busy_ms));
    const Clock::time_point end =
        t + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<Change> changes;
    for (; t <= end; t += period) {
        if (scale.OnFrame(t, busy))
            changes.push_back({std::chrono::duration<double>(t - kStart).count(), scale.Scale()});
    }
    return changes;
}

TEST(RenderScale, FallsAtOnceToTheSizeTheDrawingTimeFitsAndAtMostOnceASecond) {
    // A frame's drawing time at full size, and the changes that follow while every frame takes
    // that long whatever the size (the worst case: nothing gets cheaper).
    struct Case {
        double fps, busy_ms;
        std::vector<Change> changes;
    };
    const Case cases[] = {
        // 36 ms: just over the 33 ms period; 0.875 is the step that fits 90 % of it.
        {25, 36, {{1, 0.875}, {2, 0.75}, {3, 0.625}, {4, 0.5}}},
        // 50 ms: 0.775 would fit, so 0.75 at once; then 0.58 of that, 0.5.
        {20, 50, {{1, 0.75}, {2, 0.5}}},
        // 200 ms: far over; the floor at once.
        {5, 200, {{1, 0.5}}},
    };
    for (const Case& c : cases) {
        RenderScale scale = RenderScale::Adaptive(30);
        Clock::time_point t = kStart;
        EXPECT_EQ(Play(scale, t, c.fps, c.busy_ms, 6), c.changes) << c.busy_ms << " ms";
    }
}

TEST(RenderScale, AHeavySlideStartingWithinTheSecondIsJudgedByItsOwnFrames) {
    // Light frames for half a second, then 80 ms frames: the second's mean (37 ms) would
    // say 0.875, the heavy frames need 0.61 of each side, so the scale falls to 0.5 at once.
    RenderScale scale = RenderScale::Adaptive(30);
    Clock::time_point t = kStart;
    EXPECT_TRUE(Play(scale, t, 30, 10, 0.5).empty());
    const auto changes = Play(scale, t, 12, 80, 1.5);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.front().scale, 0.5);
}

TEST(RenderScale, AShortfallThatIsNotDrawingChangesNothing) {
    RenderScale scale = RenderScale::Adaptive(30);
    Clock::time_point t = kStart;
    // 20 frames a second but each draws in 5 ms: the loop was held up elsewhere.
    EXPECT_TRUE(Play(scale, t, 20, 5, 4).empty());
}

TEST(RenderScale, StepsUpOnlyWithHeadroomAtTheLargerSize) {
    RenderScale scale = RenderScale::Adaptive(30);
    Clock::time_point t = kStart;
    Play(scale, t, 20, 50, 1);
    ASSERT_EQ(scale.Scale(), 0.75);
    // 20 ms at 0.75 would be 27 ms at 0.875: more than three quarters of 33 ms, so it stays.
    Play(scale, t, 30, 20, 3);
    EXPECT_EQ(scale.Scale(), 0.75);
    // 10 ms leaves room: back up to full size a step at a time, a second apart.
    const auto up = Play(scale, t, 30, 10, 4);
    ASSERT_EQ(up.size(), 2u);
    EXPECT_EQ(up[0].scale, 0.875);
    EXPECT_EQ(up[1].scale, 1.0);
    EXPECT_GE(up[1].at - up[0].at, 1.0);
    EXPECT_EQ(scale.Scale(), 1.0);
}

TEST(RenderScale, AFixedScaleNeverChanges) {
    RenderScale scale = RenderScale::Fixed(0.5);
    Clock::time_point t = kStart;
    EXPECT_TRUE(Play(scale, t, 5, 200, 3).empty());
    EXPECT_EQ(scale.Scale(), 0.5);
    EXPECT_FALSE(scale.IsAdaptive());
}

TEST(RenderScale, SidesStayEvenAndAtLeastOnePixel) {
    struct Case {
        double scale;
        std::uint32_t size, expected;
    };
    const Case cases[] = {
        {1.0, 1081, 1081}, {0.75, 1920, 1440}, {0.875, 1080, 944}, {0.5, 3, 2}, {0.1, 4, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RenderScale::Fixed(c.scale).Apply(c.size), c.expected)
            << c.scale << " " << c.size;
}

}  // namespace
}  // namespace vellumo
