/*
 * Integrates a speed parameter's result into a clock, one frame step per call.
 */
#include "params/scaled_param.h"

#include <algorithm>

namespace vellumo {

float MediaSpeedParam::Advance(float time) {
    if (last_time_ > time)
        last_time_ = time;
    // Example: result 2 with a 0.5 s step adds 0.4.
    step_ = std::min(time - last_time_, kMaxStep) * Result();
    clock_ += step_;
    last_time_ = time;
    return clock_;
}

void MediaSpeedParam::ResetClock() {
    last_time_ = 0;
    step_ = 0;
    clock_ = 0;
}

}  // namespace vellumo
