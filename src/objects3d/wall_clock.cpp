/*
 * Reports the time of day for clock items: the computer's local time, or, once fixed, the start
 * time plus the scene time wrapped to one day, so the same render repeats.
 */
#include "objects3d/wall_clock.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>

namespace vellumo {

namespace {

std::atomic<std::int64_t> fixed_start{-1};  // -1: the computer's own time
std::atomic<float> scene_time{0};

}  // namespace

void FixWallClock(std::optional<std::uint32_t> seconds_of_day) {
    fixed_start = seconds_of_day ? std::int64_t{*seconds_of_day} : std::int64_t{-1};
    scene_time = 0;
}

void SetWallClockSceneTime(float time) {
    scene_time = time;
}

std::optional<ClockReading> ReadWallClock() {
    if (const std::int64_t start = fixed_start; start >= 0) {
        // Negative scene time counts as 0. Example: start 86000 and scene time 500.5 wrap to 100.5
        // s, giving 0 h 1 min 40.5 s.
        const double t =
            std::fmod(double(start) + std::max(0.0, double(scene_time.load())), 86400.0);
        const auto whole = static_cast<std::int64_t>(t);
        return ClockReading{static_cast<int>(whole / 3600), static_cast<int>(whole / 60 % 60),
                            static_cast<float>(t - double(whole - whole % 60))};
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == std::time_t(-1) || localtime_r(&now, &local) == nullptr)
        return std::nullopt;
    // Seconds here are whole; in the fixed case they keep their fraction.
    return ClockReading{local.tm_hour, local.tm_min, static_cast<float>(local.tm_sec)};
}

}  // namespace vellumo
