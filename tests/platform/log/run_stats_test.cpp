/*
 * Checks that run statistics split a run into report intervals plus a whole-run total, and that
 * process usage reads real CPU time and peak memory. Each Report gives one line per screen and
 * starts the next interval afresh; the exit report, chosen by the last argument, covers everything
 * since construction.
 */
#include "platform/log/run_stats.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vellumo {
namespace {

using ::testing::ElementsAre;
using Clock = RunStats::Clock;
using std::chrono::milliseconds;

const Clock::time_point kStart{std::chrono::seconds(50)};

// Peak memory is given in megabytes and stored as bytes, so 150 becomes 157286400 and comes back
// as 150 MB.
ProcessUsage Usage(double cpu, std::uint64_t peak_mb) {
    return {cpu, peak_mb * 1024 * 1024};
}

TEST(RunStats, ReportsEachScreenForTheIntervalAndTheWholeRun) {
    RunStats stats(kStart, Usage(10, 0));
    // Two seconds: 30 frames 40 ms apart with one of 180 ms among them.
    Clock::time_point t = kStart;
    for (int k = 0; k < 50; ++k) {
        stats.OnFrame(t);
        t += milliseconds(k == 10 ? 180 : 40);
    }
    const std::vector<ScreenStats> screens = {{1, 1440, 810, 0.75}, {2, 1280, 1024, 1}};
    const Clock::time_point first = kStart + milliseconds(2000);
    // Fifty frames over 2.0 s give 25.0 frames/s, and CPU going from 10 to 11.5 s gives 0.75 CPU
    // s/s; the 180 ms gap is the slowest. Each screen gets its own line with the same figures.
    EXPECT_THAT(stats.Report(first, Usage(11.5, 150), screens, false),
                ElementsAre("stats: screen 1: 25.0 frames/s, 0.75 CPU s/s, peak memory 150 MB, "
                            "render scale 0.75 (1440x810), slowest frame 180 ms over 2.0 s",
                            "stats: screen 2: 25.0 frames/s, 0.75 CPU s/s, peak memory 150 MB, "
                            "render scale 1 (1280x1024), slowest frame 180 ms over 2.0 s"));

    // The next interval starts afresh; the total still holds the slow frame.
    for (int k = 0; k < 10; ++k) {
        stats.OnFrame(t);
        t += milliseconds(100);
    }
    const Clock::time_point second = first + milliseconds(1000);
    // Ten frames in 1.0 s give 10.0, and CPU from 11.5 to 12 gives 0.50.
    EXPECT_THAT(stats.Report(second, Usage(12, 160), {screens[1]}, false),
                ElementsAre("stats: screen 2: 10.0 frames/s, 0.50 CPU s/s, peak memory 160 MB, "
                            "render scale 1 (1280x1024), slowest frame 100 ms over 1.0 s"));
    // For the whole run, 60 frames and 2 CPU seconds over 3.0 s give 20.0 and 0.67.
    EXPECT_THAT(
        stats.Report(second, Usage(12, 160), {screens[1]}, true),
        ElementsAre("stats at exit: screen 2: 20.0 frames/s, 0.67 CPU s/s, peak memory 160 MB, "
                    "render scale 1 (1280x1024), slowest frame 180 ms over 3.0 s"));
}

TEST(ProcessUsage, CountsThisProcess) {
    const ProcessUsage before = ProcessUsage::Now();
    // The volatile keeps the loop from being optimised away, so CPU time must grow.
    volatile double sink = 0;
    for (int i = 0; i < 20'000'000; ++i)
        sink = sink + i * 0.5;
    const ProcessUsage after = ProcessUsage::Now();
    EXPECT_GT(after.cpu_seconds, before.cpu_seconds);
    EXPECT_GT(after.peak_resident_bytes, 1024u * 1024u);
}

}  // namespace
}  // namespace vellumo
