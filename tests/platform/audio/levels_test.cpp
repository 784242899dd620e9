/*
 * Checks three level conversions against tables of cases: levels in hundredths of a decibel to
 * linear gain, pan to per-side gains, and a volume setting with a mute flag to master and music
 * levels.
 */
#include "platform/audio/levels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vellumo {
namespace {

TEST(AudioLevels, GainFollowsTenToTheLevelOverTwoThousand) {
    struct Case {
        std::int32_t hundredths;
        float gain;
    };
    const Case cases[] = {
        {0, 1.0f},      {-600, 0.501187f}, {-2000, 0.1f}, {-4000, 0.01f}, {-9999, 1.0012e-5f},
        {-10000, 0.0f}, {-20000, 0.0f},    {500, 1.0f},  // never louder than recorded
    };
    // The tolerance scales with the expected gain, and the extra 1e-9 keeps the bound above zero
    // for the silent cases. Levels of -10000 and below give exactly 0.
    for (const Case& c : cases)
        EXPECT_NEAR(GainFromHundredths(c.hundredths), c.gain, c.gain * 1e-4f + 1e-9f)
            << c.hundredths;
}

TEST(AudioLevels, PanAttenuatesTheOtherSideOnly) {
    struct Case {
        std::int32_t pan;
        float left;
        float right;
    };
    // A pan p scales the side opposite its sign by 10^(-|p|/2000). For example, 1000 gives 0.316
    // on the left.
    const Case cases[] = {
        {0, 1.0f, 1.0f},           {1000, 0.316228f, 1.0f}, {-1000, 1.0f, 0.316228f},
        {-5000, 1.0f, 0.0031623f}, {10000, 0.0f, 1.0f},     {-10000, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const StereoGains gains = PanGains(c.pan);
        EXPECT_NEAR(gains.left, c.left, 1e-5f) << c.pan;
        EXPECT_NEAR(gains.right, c.right, 1e-5f) << c.pan;
    }
}

TEST(AudioLevels, SettingsGiveTheMasterAndMusicLevels) {
    struct Case {
        std::uint32_t volume;
        bool mute;
        std::int32_t master;
        std::int32_t music;
    };
    // Volume v gives master (v-100)*50 and music (v-100)*40, so 75 gives -1250 and -1000. Mute
    // forces -10000.
    const Case cases[] = {
        {100, false, 0, 0},        {75, false, -1250, -1000}, {75, true, -10000, -10000},
        {0, false, -5000, -4000},  {1, false, -4950, -3960},  {50, false, -2500, -2000},
        {150, false, 0, 0},  // a stray settings value is clamped, never amplified
        {0xFFFFFFFF, false, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MasterLevelFromSettings(c.volume, c.mute), c.master) << c.volume;
        EXPECT_EQ(MusicLevelFromSettings(c.volume, c.mute), c.music) << c.volume;
    }
}

}  // namespace
}  // namespace vellumo
