#pragma once

#include <cstdint>

#include "objects3d/frame.h"

namespace vellumo {

class VL_ClockConstructor;

// The clock face: scaled by the item's size and centred on the clock's square.
class AC_Static final : public VL_AnimationBase {
public:
    explicit AC_Static(const VL_ClockConstructor& item) : item_(item) {}
    void Animate(VL_Frame& frame) override;

private:
    const VL_ClockConstructor& item_;
};

// A hand turned to the time of day: the minute hand by 6 degrees a minute, the hour hand by
// 30 degrees an hour, both clockwise from twelve.
class AC_ClockArrow final : public VL_AnimationBase {
public:
    enum Hand : std::uint8_t { kMinute = 0, kHour = 1 };

    explicit AC_ClockArrow(Hand hand) : hand_(hand) {}
    void Animate(VL_Frame& frame) override;

    // The hand's angle in degrees at a time of day.
    static float Angle(Hand hand, int hours, int minutes, float seconds);

private:
    Hand hand_;
};

}  // namespace vellumo
