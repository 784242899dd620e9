/*
 * Moves the next frame's deadline one period on per started frame, counting from the start itself
 * when that start is late.
 */
#include "host/frame_pacer.h"

namespace vellumo {

FramePacer::FramePacer(Clock::duration period, Clock::time_point first_deadline)
    : period_(period), deadline_(first_deadline) {}

FramePacer::Clock::duration FramePacer::PeriodOf(double frames_per_second) {
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / frames_per_second));
}

void FramePacer::Started(Clock::time_point now) {
    // Period 16 ms: starting 5 ms late is late, 4 ms is not.
    const bool late = now - deadline_ > period_ / 4;
    deadline_ = (late ? now : deadline_) + period_;
}

}  // namespace vellumo
