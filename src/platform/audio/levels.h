#pragma once

#include <cstdint>

namespace vellumo {

// Levels are given in hundredths of a decibel, as the authoring tool stores them: 0 is the
// sound as recorded, -10000 is silence, nothing is ever louder than recorded.
inline constexpr std::int32_t kSilentHundredths = -10000;

// Linear gain for an attenuation: 10^(v / 2000), exactly 0 at -10000 and below; a positive
// value counts as 0 (no amplification).
float GainFromHundredths(std::int32_t hundredths);

struct StereoGains {
    float left = 1.0f;
    float right = 1.0f;
};

// Pan from -10000 (left only) through 0 (centre) to 10000 (right only): the side away from
// the pan keeps its level, the other side is attenuated by the pan's amount in the same law
// as the volume.
StereoGains PanGains(std::int32_t pan);

// The effects' master level for the "SoundVolume" (0..100) and "MuteSound" settings:
// volume x 50 - 5000, or silence when muted. Values outside 0..100 are clamped, so a stray
// settings value can neither amplify nor wrap around.
std::int32_t MasterLevelFromSettings(std::uint32_t sound_volume, bool mute);

// The background music's level for the same settings: (volume x 100 - 10000) x 0.4 truncated
// toward zero, from -4000 at volume 0 to 0 at volume 100, or silence when muted.
std::int32_t MusicLevelFromSettings(std::uint32_t sound_volume, bool mute);

}  // namespace vellumo
