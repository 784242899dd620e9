#pragma once

// The share of each side of the output the scene is drawn at. A full-screen scene on a
// machine whose GPU is the CPU may cost more than a frame period at the monitor's size; the
// adaptive scale gives up resolution, which the filtered blit at present hides well, before
// it gives up frames. It watches a second of frames at a time: when the frame rate falls
// short of the target because drawing takes the whole period it steps down, as many steps as
// the drawing time says the frame needs; when drawing at the next step up would still leave
// a quarter of the period free it steps up, one step. The drawing time is the second's mean,
// or the typical frame of its second half when that is more: a heavy slide that starts
// within the second is judged by its own frames. It changes at most once a second and never
// goes below its floor, so the picture does not pump.

#include <chrono>
#include <cstdint>
#include <vector>

namespace vellumo {

class RenderScale {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr double kStep = 0.125;
    static constexpr double kDefaultFloor = 0.5;

    // Adapts between `floor` and 1 to hold `target_fps`.
    static RenderScale Adaptive(double target_fps, double floor = kDefaultFloor);
    // Never changes (`--render-scale F`; 1 draws at the output size).
    static RenderScale Fixed(double scale);

    double Scale() const { return scale_; }
    bool IsAdaptive() const { return adaptive_; }

    // One frame of every render unit was drawn and shown: it started at `start` and drawing
    // and presenting took `busy`. True when the scale changed with it.
    bool OnFrame(Clock::time_point start, Clock::duration busy);

    // A side of `size` pixels at the current scale: at least 1, and even above 1 so a
    // halved or quartered target stays whole.
    std::uint32_t Apply(std::uint32_t size) const;

private:
    RenderScale(double scale, bool adaptive, double target_fps, double floor);
    // The drawing time a second's frames say a frame takes now.
    double DrawingTime(double span) const;
    // A second's frame rate and drawing time: the next step, if any.
    bool Decide(double rate, double busy);

    double scale_;
    bool adaptive_;
    double period_seconds_;
    double floor_;

    bool window_open_ = false;
    Clock::time_point window_start_{};
    struct Frame {
        double at;    // seconds into the window
        double busy;  // seconds
    };
    std::vector<Frame> frames_;  // of the window; keeps its capacity
};

}  // namespace vellumo
