/*
 * Turns levels in hundredths of a decibel into linear gains and stereo pan gains, and maps the
 * volume and mute settings to effect and music levels.
 */
#include "platform/audio/levels.h"

#include <algorithm>
#include <cmath>

namespace vellumo {

float GainFromHundredths(std::int32_t hundredths) {
    if (hundredths <= kSilentHundredths)
        return 0.0f;
    if (hundredths >= 0)
        return 1.0f;
    // A level of -2000 hundredths is -20 dB, a gain of 0.1; -6000 gives 0.001.
    return static_cast<float>(std::pow(10.0, hundredths / 2000.0));
}

StereoGains PanGains(std::int32_t pan) {
    StereoGains gains;
    // A pan to the right attenuates the left side: pan 2000 gives left 0.1 and right 1.
    if (pan > 0)
        gains.left = GainFromHundredths(-pan);
    else if (pan < 0)
        gains.right = GainFromHundredths(pan);
    return gains;
}

std::int32_t MasterLevelFromSettings(std::uint32_t sound_volume, bool mute) {
    if (mute)
        return kSilentHundredths;
    const auto volume = static_cast<std::int32_t>(std::min<std::uint32_t>(sound_volume, 100));
    // Volume 0 gives -5000, 50 gives -2500 and 100 gives 0.
    return volume * 50 - 5000;
}

std::int32_t MusicLevelFromSettings(std::uint32_t sound_volume, bool mute) {
    if (mute)
        return kSilentHundredths;
    const auto volume = static_cast<std::int32_t>(std::min<std::uint32_t>(sound_volume, 100));
    // The product is exact in double, so the truncation matches the integer formula.
    return static_cast<std::int32_t>((volume * 100 - 10000) * 0.4);
}

}  // namespace vellumo
