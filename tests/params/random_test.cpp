/*
 * Tests the pseudo-random generator that effects draw from. It covers the fixed sequence from the
 * default seed and reseeding. Scripted values replace the next draws and then give way to the
 * recurrence. RandomRange maps a draw in 0..32767 onto [min, max] and shares the process-wide
 * Srand/Rand state.
 */
#include <gtest/gtest.h>

#include "params/random.h"

namespace vellumo {
namespace {

TEST(RandomGenerator, FollowsTheClassicRecurrenceFromSeedOne) {
    RandomGenerator generator;
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int value : expected)
        EXPECT_EQ(generator.Next(), value);
}

TEST(RandomGenerator, SeedingRestartsTheSequence) {
    RandomGenerator generator;
    generator.Seed(1234);
    const int first = generator.Next();
    generator.Next();
    generator.Seed(1234);
    EXPECT_EQ(generator.Next(), first);
}

TEST(RandomGenerator, ScriptedValuesComeFirstThenTheRecurrenceResumes) {
    RandomGenerator generator;
    generator.Script({7, 32767, 0});
    EXPECT_EQ(generator.Next(), 7);
    EXPECT_EQ(generator.Next(), 32767);
    EXPECT_EQ(generator.Next(), 0);
    // After the script runs out, the first seeded value appears, so scripted draws did not advance
    // the recurrence.
    EXPECT_EQ(generator.Next(), 41);
}

TEST(RandomRange, CoversBothEnds) {
    ScopedRandomScript script({0, 32767, 16384, 12345});
    EXPECT_EQ(RandomRange(0, 1), 0.0f);
    EXPECT_EQ(RandomRange(0, 1), 1.0f);
    // 16384 / 32767 is just over one half, so −10 + 20 × that is about 0.0003.
    EXPECT_NEAR(RandomRange(-10, 10), 0.0f, 0.001f);
    EXPECT_EQ(RandomRange(5, 5), 5.0f);
}

TEST(RandomRange, ProcessWideGeneratorIsSeededOnceAndShared) {
    Srand(1);
    EXPECT_EQ(Rand(), 41);
    Srand(1);
    EXPECT_EQ(RandomRange(0, 32767), 41.0f);
}

}  // namespace
}  // namespace vellumo
