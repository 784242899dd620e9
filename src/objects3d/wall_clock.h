#pragma once

#include <cstdint>
#include <optional>

namespace vellumo {

// A time of day as the clock items read it.
struct ClockReading {
    int hours = 0;  // 0..23
    int minutes = 0;
    float seconds = 0;
};

// The time of day that clock items show. Normally the computer's local time; a headless
// render fixes the time at the scene's start (seconds after midnight) so that the same
// command gives the same picture, and tells the clock the scene's time as it plays.
void FixWallClock(std::optional<std::uint32_t> seconds_of_day);
void SetWallClockSceneTime(float scene_time);
// The time to show; nothing when the local time cannot be read.
std::optional<ClockReading> ReadWallClock();

}  // namespace vellumo
