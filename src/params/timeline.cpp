/*
 * Drives an item's visibility over time in one of three modes. An item can always be shown, follow
 * a random cycle of invisible, fade-in, visible and fade-out states, or follow a sorted list of
 * time windows with their own fades. AdvanceLocalTime takes each frame's time, moves the cycle on
 * and accumulates local time. Opacity and Phase read the state or window at the last advanced
 * time. A running maximum of window ends, rebuilt on every list change, lets FindWindow bisect.
 */
#include "params/timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "params/random.h"

namespace vellumo {

namespace {

// Start first, then end, so windows with equal starts keep a fixed order.
bool WindowOrder(const TimeWindow& a, const TimeWindow& b) {
    return a.start != b.start ? a.start < b.start : a.end < b.end;
}

}  // namespace

double RandomDuration(std::uint32_t minimum, std::uint32_t maximum) {
    // The modulus is taken in signed 32-bit arithmetic: a maximum below the minimum still
    // gives a duration from the minimum up, and a modulus of 0 gives the minimum alone.
    const auto modulus = static_cast<std::int32_t>(maximum - minimum + 1u);
    const std::int64_t r = Rand();
    const std::int64_t remainder = modulus == 0 ? 0 : r % std::llabs(modulus);
    // Example: minimum 100 and maximum 300 give modulus 201, a remainder of 0..200, and so a
    // duration of 1.00 to 3.00 s.
    const std::uint32_t hundredths = minimum + static_cast<std::uint32_t>(remainder);
    return hundredths * 0.01;
}

void AnimationState::Start(float time, const VL_TimeLineControl& timeline) {
    end = static_cast<float>(
        time + RandomDuration(timeline.visible_min.Value(), timeline.visible_max.Value()));
}

void AnimationState_Invisible::Start(float time, const VL_TimeLineControl& timeline) {
    end = static_cast<float>(
        time + RandomDuration(timeline.invisible_min.Value(), timeline.invisible_max.Value()));
}

float AnimationState_FadeIn::Opacity(float time) const {
    // A fade with no length counts as finished. Otherwise the ramp is linear: start 2, end 3 and
    // time 2.5 give 0.5.
    if (!(end > start))
        return 1.0f;
    return (time - start) / (end - start);
}

void AnimationState_FadeIn::Start(float time, const VL_TimeLineControl& timeline) {
    start = time;
    end = time + timeline.fade_in.Result();
}

float AnimationState_FadeOut::Opacity(float time) const {
    // A fade-out with no length is already over, so it shows nothing.
    if (!(end > start))
        return 0.0f;
    return 1.0f - (time - start) / (end - start);
}

void AnimationState_FadeOut::Start(float time, const VL_TimeLineControl& timeline) {
    start = time;
    end = time + timeline.fade_out.Result();
}

// The order here is the cycle's order: AdvanceLocalTime steps current_ through these states and
// wraps from fade-out back to invisible.
VL_TimeLineControl::VL_TimeLineControl()
    : states_{std::make_unique<AnimationState_Invisible>(),
              std::make_unique<AnimationState_FadeIn>(), std::make_unique<AnimationState>(),
              std::make_unique<AnimationState_FadeOut>()} {}

// Delegating builds this object's own four states; only the parameters and windows come from the
// other.
VL_TimeLineControl::VL_TimeLineControl(const VL_TimeLineControl& other) : VL_TimeLineControl() {
    CopyParameters(other);
}

VL_TimeLineControl& VL_TimeLineControl::operator=(const VL_TimeLineControl& other) {
    if (this != &other) {
        CopyParameters(other);
        // The window time, clocks and cycle restart from zero instead of continuing the other's
        // progress.
        window_time_ = 0;
        ResetStates();
    }
    return *this;
}

void VL_TimeLineControl::CopyParameters(const VL_TimeLineControl& other) {
    mode = other.mode;
    time_mode = other.time_mode;
    invisible_min = other.invisible_min;
    invisible_max = other.invisible_max;
    visible_min = other.visible_min;
    visible_max = other.visible_max;
    fade_in = other.fade_in;
    fade_out = other.fade_out;
    windows_ = other.windows_;
    latest_ends_ = other.latest_ends_;
}

void VL_TimeLineControl::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    // Fields come in the order WriteRecord writes them; changing one means changing both.
    mode.ReadValue(ar, "mode");
    time_mode.ReadValue(ar, "time mode");
    invisible_min.ReadValue(ar, "invisible minimum");
    invisible_max.ReadValue(ar, "invisible maximum");
    visible_min.ReadValue(ar, "visible minimum");
    visible_max.ReadValue(ar, "visible maximum");
    fade_in.ReadValue(ar, "fade-in time");
    fade_out.ReadValue(ar, "fade-out time");

    // Windows are read one at a time: a damaged count fails at the end of the bytes, never
    // by reserving what it claims.
    std::uint32_t count = 0;
    ar.Read(count, "window count");
    windows_.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        ScopedGroup group(ar, "window");
        TimeWindow window;
        ar.Read(window.start, "start");
        ar.Read(window.end, "end");
        ar.Read(window.fade_in_end, "fade-in end");
        ar.Read(window.fade_out_start, "fade-out start");
        windows_.push_back(window);
    }
    // One sort for the whole list; inserting each in place would be quadratic.
    std::stable_sort(windows_.begin(), windows_.end(), WindowOrder);
    // FindWindow relies on the end index matching the sorted list, so it is rebuilt after loading.
    IndexWindowEnds();
}

void VL_TimeLineControl::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    mode.WriteValue(ar, "mode");
    time_mode.WriteValue(ar, "time mode");
    invisible_min.WriteValue(ar, "invisible minimum");
    invisible_max.WriteValue(ar, "invisible maximum");
    visible_min.WriteValue(ar, "visible minimum");
    visible_max.WriteValue(ar, "visible maximum");
    fade_in.WriteValue(ar, "fade-in time");
    fade_out.WriteValue(ar, "fade-out time");

    const auto count = static_cast<std::uint32_t>(windows_.size());
    ar.Write(count, "window count");
    for (const auto& window : windows_) {
        ScopedGroup group(ar, "window");
        ar.Write(window.start, "start");
        ar.Write(window.end, "end");
        ar.Write(window.fade_in_end, "fade-in end");
        ar.Write(window.fade_out_start, "fade-out start");
    }
}

void VL_TimeLineControl::AddWindow(const TimeWindow& window) {
    // upper_bound places the new window after any equal ones, the same order stable_sort gives on
    // load. The index is then rebuilt in full.
    windows_.insert(std::upper_bound(windows_.begin(), windows_.end(), window, WindowOrder),
                    window);
    IndexWindowEnds();
}

void VL_TimeLineControl::ClearWindows() {
    windows_.clear();
    // Both lists are cleared together, so the index stays the size of the window list.
    latest_ends_.clear();
}

// Overlapping windows leave the ends out of order; the latest end so far is in order, and the
// first window whose latest end so far reaches x is the first whose own end does. A window
// whose end is not a number ends never.
void VL_TimeLineControl::IndexWindowEnds() {
    latest_ends_.resize(windows_.size());
    float latest = -std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < windows_.size(); ++i) {
        const float end =
            std::isnan(windows_[i].end) ? std::numeric_limits<float>::infinity() : windows_[i].end;
        // Example: ends 10, 5, 20 give 10, 10, 20. A NaN end makes this entry and every later one
        // infinite.
        latest = std::max(latest, end);
        latest_ends_[i] = latest;
    }
}

float VL_TimeLineControl::AdvanceLocalTime(float time) {
    // The step runs from the previous call's time, which is 0 after a reset.
    float step = time - last_time_;
    last_time_ = time;
    window_time_ = time;

    // There is at most one state change per call. After a reset every end is 0 and current_ is the
    // invisible state, so the first call past 0 starts the fade-in.
    if (mode.Value() == kRandomCycle && time > CurrentState().end) {
        current_ = (current_ + 1) % states_.size();
        states_[current_]->Start(time, *this);
    }
    // Example: a 0.04 s step at opacity 0.5 adds 0.02 s. At opacity 0 the local time stands still.
    if (time_mode.Value() == kTimeFollowsOpacity)
        step *= Opacity();

    local_time_ += step;
    return local_time_;
}

float VL_TimeLineControl::Opacity() const {
    switch (mode.Value()) {
        case kAlways:
            return 1.0f;
        case kRandomCycle:
            // This is read at the time of the last advance, not at a caller's time.
            return CurrentState().Opacity(last_time_);
        case kWindows:
            return WindowOpacity(window_time_);
        default:
            return 1.0f;
    }
}

int VL_TimeLineControl::Phase() const {
    switch (mode.Value()) {
        case kRandomCycle:
            return CurrentState().Phase();
        case kWindows:
            return WindowPhase(window_time_);
        default:
            return kPhaseVisible;
    }
}

void VL_TimeLineControl::ResetStates() {
    last_time_ = 0;
    local_time_ = 0;
    // With the ends zeroed, the next advance past 0 leaves the current state at once.
    for (auto& state : states_)
        state->end = 0;
    current_ = 0;
}

const TimeWindow* VL_TimeLineControl::FindWindow(float x) const {
    // latest_ends_ never decreases, so bisection finds the first window whose running end reaches
    // x.
    const auto reached = std::partition_point(latest_ends_.begin(), latest_ends_.end(),
                                              [x](float end) { return end < x; });
    const auto index = static_cast<std::size_t>(reached - latest_ends_.begin());
    // Example: windows [0,10], [2,5] and [12,20] have running ends 10, 10, 20. At x = 11 the
    // search finds [12,20], which the callers then treat as not started.
    if (index == windows_.size() || windows_[index].start > x + 3.0f)
        return nullptr;
    return &windows_[index];
}

float VL_TimeLineControl::WindowOpacity(float x) const {
    const TimeWindow* w = FindWindow(x);
    // Outside the found window's span the item is hidden.
    if (w == nullptr || x < w->start || x > w->end)
        return 0.0f;
    if (x < w->fade_in_end)
        return (x - w->start) / (w->fade_in_end - w->start);
    if (x < w->fade_out_start)
        return 1.0f;
    if (!(w->end > w->fade_out_start))
        return 0.0f;  // a fade-out of zero length
    // Example: fade-out start 8 and end 10 give 0.5 at x = 9.
    return 1.0f - (x - w->fade_out_start) / (w->end - w->fade_out_start);
}

int VL_TimeLineControl::WindowPhase(float x) const {
    const TimeWindow* w = FindWindow(x);
    // This uses the same boundaries as WindowOpacity.
    if (w == nullptr || x < w->start || x > w->end)
        return kPhaseInvisible;
    if (x < w->fade_in_end)
        return kPhaseFadingIn;
    if (x < w->fade_out_start)
        return kPhaseVisible;
    return kPhaseFadingOut;
}

}  // namespace vellumo
