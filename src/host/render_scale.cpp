#include "host/render_scale.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vellumo {

namespace {

// Below this share of the target the second counts as missed...
constexpr double kMissedRate = 0.92;
// ...when drawing took at least this share of the period (not a stall elsewhere).
constexpr double kBusyWhenMissing = 0.8;
// A step up must leave this share of the period free at the larger size.
constexpr double kHeadroom = 0.75;
// A step down aims at drawing in this share of the period.
constexpr double kFallTo = 0.9;

}  // namespace

RenderScale::RenderScale(double scale, bool adaptive, double target_fps, double floor)
    : scale_(scale), adaptive_(adaptive), period_seconds_(1.0 / target_fps), floor_(floor) {}

RenderScale RenderScale::Adaptive(double target_fps, double floor) {
    return RenderScale(1.0, true, target_fps, std::clamp(floor, kStep, 1.0));
}

RenderScale RenderScale::Fixed(double scale) {
    return RenderScale(scale, false, 30, scale);
}

bool RenderScale::OnFrame(Clock::time_point start, Clock::duration busy) {
    if (!adaptive_)
        return false;
    if (!window_open_) {
        window_open_ = true;
        window_start_ = start;
    }
    double span = std::chrono::duration<double>(start - window_start_).count();
    bool changed = false;
    if (span >= 1.0 && !frames_.empty()) {
        // The second's frames are those that started before this one.
        changed = Decide(static_cast<double>(frames_.size()) / span, DrawingTime(span));
        window_start_ = start;
        frames_.clear();
        span = 0;
    }
    frames_.push_back({span, std::chrono::duration<double>(busy).count()});
    return changed;
}

double RenderScale::DrawingTime(double span) const {
    double total = 0;
    for (const Frame& frame : frames_)
        total += frame.busy;
    const double mean = total / static_cast<double>(frames_.size());
    // The median of the second half: a frame that compiled programs does not move it.
    std::vector<double> recent;
    for (const Frame& frame : frames_) {
        if (frame.at >= span / 2)
            recent.push_back(frame.busy);
    }
    if (recent.empty())
        return mean;
    const auto middle = recent.begin() + static_cast<std::ptrdiff_t>(recent.size() / 2);
    std::nth_element(recent.begin(), middle, recent.end());
    return std::max(mean, *middle);
}

bool RenderScale::Decide(double rate, double busy) {
    const double target_rate = 1.0 / period_seconds_;
    double next = scale_;
    if (rate < kMissedRate * target_rate && busy > kBusyWhenMissing * period_seconds_) {
        // The cost of a frame follows its pixels, so the side that fits goes with the square
        // root of the time. A heavy slide is met within a second or two instead of a step a
        // second, each of which misses frames and remakes the targets.
        const double fits = scale_ * std::sqrt(kFallTo * period_seconds_ / busy);
        const double stepped = std::floor(fits / kStep + 1e-9) * kStep;
        next = std::max(floor_, std::min(scale_ - kStep, stepped));
    } else if (scale_ < 1.0) {
        const double up = std::min(1.0, scale_ + kStep);
        // The cost of a frame follows its pixels.
        const double cost_up = busy * (up * up) / (scale_ * scale_);
        if (cost_up < kHeadroom * period_seconds_)
            next = up;
    }
    if (next == scale_)
        return false;
    scale_ = next;
    return true;
}

std::uint32_t RenderScale::Apply(std::uint32_t size) const {
    if (scale_ == 1.0)
        return size;
    const auto scaled = static_cast<std::uint32_t>(std::lround(size * scale_));
    if (scaled <= 1)
        return 1;
    return scaled & ~1u;
}

}  // namespace vellumo
