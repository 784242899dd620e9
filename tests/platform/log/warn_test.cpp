// The one voice on stderr: every line prefixed once, said-once keys, and counts past their
// ceiling clamped with one line, however often a frame asks.

#include "platform/log/warn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellumo {
namespace {

class WarnTest : public ::testing::Test {
protected:
    // Routes every warning into lines through the opaque pointer, and clears said-once keys so no
    // test sees another's.
    WarnTest() {
        SetWarnSink(
            [](std::string_view line, void* out) {
                static_cast<std::vector<std::string>*>(out)->emplace_back(line);
            },
            &lines);
        ResetWarnOnce();
    }
    // Drops the sink before lines is destroyed, and clears the keys again for the next test.
    ~WarnTest() override {
        SetWarnSink(nullptr, nullptr);
        ResetWarnOnce();
    }

    std::vector<std::string> lines;
};

TEST_F(WarnTest, EveryLineStartsWithTheProgramsName) {
    Warn("no audio device");
    EXPECT_EQ(lines, (std::vector<std::string>{"vellumo: no audio device"}));
}

TEST_F(WarnTest, AKeyIsSaidOnceUntilReset) {
    EXPECT_TRUE(WarnOnce("fish", "'VL_FishConstructor' items are not played yet"));
    // The same key again returns false and writes nothing, even with identical text; a different
    // key is still said.
    EXPECT_FALSE(WarnOnce("fish", "'VL_FishConstructor' items are not played yet"));
    EXPECT_TRUE(WarnOnce("smoke", "'VL_Smoke' items are not played yet"));
    ResetWarnOnce();
    // After a reset the key speaks again, so lines holds three: fish, smoke and again.
    EXPECT_TRUE(WarnOnce("fish", "again"));
    EXPECT_EQ(lines.size(), 3u);
}

TEST_F(WarnTest, CountsPastTheirCeilingAreClampedAndSaidOnce) {
    // clang-format off
    const struct {
        std::uint64_t count;
        std::uint32_t ceiling;
        std::uint32_t kept;
    } cases[] = {
        {.count = 0,           .ceiling = 1024, .kept = 0},
        {.count = 1024,        .ceiling = 1024, .kept = 1024},
        {.count = 1025,        .ceiling = 1024, .kept = 1024},
        {.count = 100'000'000, .ceiling = 1024, .kept = 1024},
        {.count = 1ull << 40,  .ceiling = 4096, .kept = 4096},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(BoundedCount(c.count, c.ceiling, "wave count"), c.kept) << c.count;
    // Counts at or below their ceiling come back unchanged and say nothing. All clamped counts
    // share the kind "wave count", so only the first above its ceiling, 1025, writes a line, and
    // the one with ceiling 4096 writes none.
    ASSERT_EQ(lines.size(), 1u) << "one line for every count of the same kind";
    EXPECT_EQ(lines[0], "vellumo: wave count 1025 is above 1024; using 1024");
    BoundedCount(5000, 4096, "particle count");
    EXPECT_EQ(lines.size(), 2u) << "another kind of count has a line of its own";
}

}  // namespace
}  // namespace vellumo
