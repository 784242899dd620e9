#pragma once

// What a run costs the machine, for `--stats`: frames per second on the user's screen, CPU
// seconds per second of the whole process (the software rasteriser's threads included, as
// that is what the machine pays), peak resident memory, the render scale and the slowest
// frame.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace vellumo {

struct ProcessUsage {
    double cpu_seconds = 0;  // user and system, every thread
    std::uint64_t peak_resident_bytes = 0;
    std::uint64_t resident_bytes = 0;  // now (0 where the system does not say)

    static ProcessUsage Now();
};

struct ScreenStats {
    int screen = 0;                       // 1-based, as the display settings count them
    std::uint32_t width = 0, height = 0;  // the size drawn at
    double render_scale = 1;
};

class RunStats {
public:
    using Clock = std::chrono::steady_clock;

    RunStats(Clock::time_point start, ProcessUsage usage);

    // A frame of every unit started at `start`.
    void OnFrame(Clock::time_point start);

    // One line per screen ("stats: screen 1: ...") for the time since the last report (or
    // the start), and a new interval begins. `total` reports the whole run instead ("stats
    // at exit: ...") and leaves the interval alone.
    std::vector<std::string> Report(Clock::time_point now, ProcessUsage usage,
                                    const std::vector<ScreenStats>& screens, bool total);

private:
    struct Interval {
        Clock::time_point start;
        ProcessUsage usage;
        std::int64_t frames = 0;
        Clock::duration slowest{};
    };
    std::vector<std::string> Lines(const char* label, const Interval& interval,
                                   Clock::time_point now, ProcessUsage usage,
                                   const std::vector<ScreenStats>& screens) const;

    Interval run_, interval_;
    bool have_previous_ = false;
    Clock::time_point previous_{};
};

}  // namespace vellumo
