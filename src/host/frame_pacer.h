#pragma once

// When the next frame may start. Frames start at fixed deadlines one period apart, so the
// rate holds whatever each frame costs; the loop sleeps until the deadline (waiting for
// window events meanwhile), never spins.

#include <chrono>

namespace vellumo {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    FramePacer(Clock::duration period, Clock::time_point first_deadline);

    static Clock::duration PeriodOf(double frames_per_second);

    Clock::time_point Deadline() const { return deadline_; }
    Clock::duration Period() const { return period_; }

    // A frame starts at `now`, at or after the deadline. The next deadline is one period
    // on. A frame that starts later than a quarter period (the machine was busy, the loop
    // was stopped) moves the deadlines to itself: the frames it missed are not made up by
    // frames that follow it too closely.
    void Started(Clock::time_point now);

private:
    Clock::duration period_;
    Clock::time_point deadline_;
};

}  // namespace vellumo
