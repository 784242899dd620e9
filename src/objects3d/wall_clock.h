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
// render fixes the time at its start (seconds after midnight) so that the same command gives
// the same picture, and the clocks then advance with the scene's time from there.
void SetFixedClockStart(std::optional<std::uint32_t> seconds_of_day);
// The time to show `scene_time` seconds into the scene; nothing when the local time cannot
// be read.
std::optional<ClockReading> ReadWallClock(float scene_time);

}  // namespace vellumo
