#include "player/soak_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellumo {
namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

// The first quarter of the run (at least its first minute) is warm-up and the next quarter
// the base; any later minute more than 2 % above the base's highest is not flat. A slide
// that holds more than the others lifts some minutes and not others: that is no growth.
TEST(SoakReport, GrowthPastTheBaseBeyondTwoPercentIsNotFlat) {
    struct Case {
        const char* what;
        std::vector<SoakSample> samples;
        bool flat;
        const char* says;
    };
    const auto steady_after = [](std::uint64_t warm_mib, std::uint64_t mib, int minutes) {
        std::vector<SoakSample> samples;
        for (int m = 1; m <= minutes; ++m)
            samples.push_back({std::uint32_t(m), (m < minutes / 4 ? warm_mib : mib) * kMiB, 300});
        return samples;
    };
    // A mebibyte more every minute.
    const auto rising = [](int minutes) {
        std::vector<SoakSample> samples;
        for (int m = 1; m <= minutes; ++m)
            samples.push_back({std::uint32_t(m), std::uint64_t(100 + m) * kMiB, 10});
        return samples;
    };
    // A light and a heavy slide in turn, then the same with a leak of a mebibyte a minute.
    const auto swinging = [](int minutes, int leak_mib) {
        std::vector<SoakSample> samples;
        for (int m = 1; m <= minutes; ++m) {
            const std::uint64_t heavy = m % 2 == 0 ? 20 : 0;
            samples.push_back({std::uint32_t(m), (200 + heavy + std::uint64_t(leak_mib * m)) * kMiB,
                               280 + heavy, heavy / 2});
        }
        return samples;
    };
    // clang-format off
    const Case cases[] = {
        {"steady",                 {{1, 40 * kMiB, 200}, {2, 40 * kMiB, 200}, {3, 40 * kMiB, 200}}, true,
         "soak: flat after minute 1: resident memory +0.0%, GL objects +0.0% at most (limit 2%)"},
        {"within the tolerance",   {{1, 90 * kMiB, 90}, {2, 100 * kMiB, 100}, {3, 102 * kMiB, 102}}, true,  "+2.0%"},
        {"memory creeps",          {{1, 100 * kMiB, 100}, {2, 100 * kMiB, 100}, {3, 103 * kMiB, 100}}, false,
         "soak: GREW after minute 1: resident memory +3.0%"},
        {"a GL object per minute", {{1, 50 * kMiB, 100}, {2, 50 * kMiB, 101}, {3, 50 * kMiB, 102}, {4, 50 * kMiB, 103}, {5, 50 * kMiB, 104}},
                                                                                                    false, "GL objects +3.0%"},
        {"shrinking is flat",      {{1, 60 * kMiB, 300}, {2, 50 * kMiB, 250}, {3, 45 * kMiB, 240}}, true,  "+0.0%"},
        {"objects from none",      {{1, 10 * kMiB, 0}, {2, 10 * kMiB, 0}, {3, 10 * kMiB, 1}},       false, "+100.0%"},
        {"warm-up of an hour",     steady_after(200, 290, 60),                                      true,  "after minute 15"},
        {"growth after warm-up",   rising(8),
                                                                                                    false, "after minute 2: resident memory +3.8%"},
        {"two minutes only",       {{1, 10 * kMiB, 5}, {2, 20 * kMiB, 9}},                           true,  "too short"},
        {"slides swing the levels", swinging(16, 0),                                               true,  "after minute 4: resident memory +0.0%, GL objects +0.0%"},
        {"a leak under the swing", swinging(16, 1),                                                false, "resident memory +3.5%"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const SoakVerdict verdict = JudgeSoak(c.samples);
        EXPECT_EQ(verdict.flat, c.flat) << c.what;
        EXPECT_NE(verdict.line.find(c.says), std::string::npos) << c.what << ": " << verdict.line;
    }
}

TEST(SoakReport, AMinuteKeepsItsHighestLevels) {
    SoakSample peak;
    KeepHighest(peak, {0, 50 * kMiB, 120, 4});
    KeepHighest(peak, {0, 70 * kMiB, 100, 9});
    KeepHighest(peak, {0, 60 * kMiB, 130, 0});
    EXPECT_EQ(peak.resident_bytes, 70 * kMiB);
    EXPECT_EQ(peak.gl_objects, 130u);
    EXPECT_EQ(peak.pictures, 9u);
}

TEST(SoakReport, OneLinePerMinuteInKibibytes) {
    EXPECT_EQ(SoakLine({3, 41236 * 1024 + 1000, 212}),
              "soak: minute 3: resident 41236 KiB, 212 GL objects");
    EXPECT_EQ(SoakLine({3, 41236 * 1024, 212, 9}),
              "soak: minute 3: resident 41236 KiB, 212 GL objects (9 of them pictures)");
}

}  // namespace
}  // namespace vellumo
