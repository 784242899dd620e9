#include "player/soak_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellumo {
namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

// The first quarter of the run (at least its first minute) is warm-up; growth after it
// beyond 2 % is not flat.
TEST(SoakReport, GrowthAfterTheWarmUpBeyondTwoPercentIsNotFlat) {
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
    // clang-format off
    const Case cases[] = {
        {"steady",                 {{1, 40 * kMiB, 200}, {2, 40 * kMiB, 200}, {3, 40 * kMiB, 200}}, true,
         "soak: flat after minute 1: resident memory +0.0%, GL objects +0.0% at most (limit 2%)"},
        {"within the tolerance",   {{1, 100 * kMiB, 100}, {2, 102 * kMiB, 102}},                    true,  "+2.0%"},
        {"memory creeps",          {{1, 100 * kMiB, 100}, {2, 101 * kMiB, 100}, {3, 103 * kMiB, 100}}, false,
         "soak: GREW after minute 1: resident memory +3.0%"},
        {"a GL object per minute", {{1, 50 * kMiB, 100}, {2, 50 * kMiB, 101}, {3, 50 * kMiB, 102}, {4, 50 * kMiB, 103}},
                                                                                                    false, "GL objects +3.0%"},
        {"shrinking is flat",      {{1, 60 * kMiB, 300}, {2, 50 * kMiB, 250}},                      true,  "+0.0%"},
        {"objects from none",      {{1, 10 * kMiB, 0}, {2, 10 * kMiB, 1}},                          false, "+100.0%"},
        {"warm-up of an hour",     steady_after(200, 290, 60),                                      true,  "after minute 15"},
        {"growth after warm-up",   rising(8),
                                                                                                    false, "after minute 2: resident memory +5.9%"},
        {"one minute only",        {{1, 10 * kMiB, 5}},                                              true,  "too short"},
        {"pictures come and go",   {{1, 50 * kMiB, 100, 10}, {2, 50 * kMiB, 108, 18}, {3, 50 * kMiB, 94, 4}},
                                                                                                    true,  "GL objects +0.0%"},
        {"a leak beside pictures", {{1, 50 * kMiB, 100, 10}, {2, 50 * kMiB, 104, 10}},              false, "GL objects +4.4%"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const SoakVerdict verdict = JudgeSoak(c.samples);
        EXPECT_EQ(verdict.flat, c.flat) << c.what;
        EXPECT_NE(verdict.line.find(c.says), std::string::npos) << c.what << ": " << verdict.line;
    }
}

TEST(SoakReport, OneLinePerMinuteInKibibytes) {
    EXPECT_EQ(SoakLine({3, 41236 * 1024 + 1000, 212}),
              "soak: minute 3: resident 41236 KiB, 212 GL objects");
    EXPECT_EQ(SoakLine({3, 41236 * 1024, 212, 9}),
              "soak: minute 3: resident 41236 KiB, 212 GL objects (9 of them pictures)");
}

}  // namespace
}  // namespace vellumo
