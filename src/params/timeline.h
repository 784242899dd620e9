#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "archive/item.h"
#include "params/media_param.h"
#include "params/scaled_param.h"

namespace vellumo {

class VL_TimeLineControl;

// Phase codes, shared by the random cycle and the time windows.
enum TimelinePhase : int {
    kPhaseVisible = 0,
    kPhaseInvisible = 1,
    kPhaseFadingIn = 2,
    kPhaseFadingOut = 3,
};

// One state of the random visibility cycle: fully visible in the base class.
class AnimationState {
public:
    virtual ~AnimationState() = default;
    virtual float Opacity(float /*time*/) const { return 1.0f; }
    virtual void Start(float time, const VL_TimeLineControl& timeline);
    virtual int Phase() const { return kPhaseVisible; }

    float end = 0;
};

class AnimationState_Invisible final : public AnimationState {
public:
    float Opacity(float) const override { return 0.0f; }
    void Start(float time, const VL_TimeLineControl& timeline) override;
    int Phase() const override { return kPhaseInvisible; }
};

// A fade of zero length is an immediate change: fading in shows at once, fading out hides.
class AnimationState_FadeIn final : public AnimationState {
public:
    float Opacity(float time) const override;
    void Start(float time, const VL_TimeLineControl& timeline) override;
    int Phase() const override { return kPhaseFadingIn; }

    float start = 0;
};

class AnimationState_FadeOut final : public AnimationState {
public:
    float Opacity(float time) const override;
    void Start(float time, const VL_TimeLineControl& timeline) override;
    int Phase() const override { return kPhaseFadingOut; }

    float start = 0;
};

// A fixed visibility window, in seconds.
struct TimeWindow {
    float start = 0;
    float end = 0;
    float fade_in_end = 0;
    float fade_out_start = 0;
    friend bool operator==(const TimeWindow&, const TimeWindow&) = default;
};

// When an item is visible and with which opacity, and its local time: always (mode 0), in a
// random cycle of invisible, fade-in, visible and fade-out (mode 1), or in fixed time
// windows (mode 2). With time mode 2 the local time advances in proportion to the opacity.
class VL_TimeLineControl : public VL_IOF_Item {
public:
    static constexpr std::u16string_view kClassName = u"VL_TimeLineControl";
    static constexpr std::uint32_t kVersion = 1;

    enum Mode : int { kAlways = 0, kRandomCycle = 1, kWindows = 2 };
    static constexpr int kTimeFollowsOpacity = 2;

    VL_TimeLineControl();
    // A copy keeps every parameter and window; its clock and cycle start afresh.
    VL_TimeLineControl(const VL_TimeLineControl& other);
    VL_TimeLineControl& operator=(const VL_TimeLineControl& other);

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    float AdvanceLocalTime(float time);
    float Opacity() const;
    int Phase() const;
    void ResetStates();

    float LocalTime() const { return local_time_; }
    float WindowTime() const { return window_time_; }

    // Windows are kept ordered by start (then end); overlapping windows are all kept.
    const std::vector<TimeWindow>& Windows() const { return windows_; }
    void AddWindow(const TimeWindow& window);
    void ClearWindows();

    // The window that governs time x: the first whose end is not before x, unless it starts
    // more than 3 seconds after x.
    const TimeWindow* FindWindow(float x) const;
    float WindowOpacity(float x) const;
    int WindowPhase(float x) const;

    MediaParamT<std::int32_t> mode{kAlways};
    MediaParamT<std::int32_t> time_mode{0};
    MediaParamT<std::uint32_t> invisible_min{100};
    MediaParamT<std::uint32_t> invisible_max{100};
    MediaParamT<std::uint32_t> visible_min{100};
    MediaParamT<std::uint32_t> visible_max{100};
    TimeParam fade_in{50};
    TimeParam fade_out{50};

private:
    void CopyParameters(const VL_TimeLineControl& other);
    void IndexWindowEnds();
    const AnimationState& CurrentState() const { return *states_[current_]; }

    std::vector<TimeWindow> windows_;
    std::vector<float> latest_ends_;  // per window, the latest end up to it: searched by halves
    float window_time_ = 0;

    // The state machine of the random cycle.
    float last_time_ = 0;
    float local_time_ = 0;
    std::array<std::unique_ptr<AnimationState>, 4>
        states_;  // invisible, fade-in, visible, fade-out
    std::size_t current_ = 0;
};

// A random duration in seconds between two limits in hundredths, both included, as the
// visible and invisible states draw it.
double RandomDuration(std::uint32_t minimum, std::uint32_t maximum);

}  // namespace vellumo
