#include "objects3d/clock_anim.h"

#include "objects3d/butterfly_clock.h"
#include "objects3d/wall_clock.h"

namespace vellumo {

void AC_Static::Animate(VL_Frame& frame) {
    const auto s = static_cast<float>(item_.size.Value());
    frame.combined = Scaling(s, s, s) * frame.local *
                     Translation(static_cast<float>(item_.clock_area.x.Value()),
                                 static_cast<float>(item_.clock_area.y.Value()), 0);
}

float AC_ClockArrow::Angle(Hand hand, int hours, int minutes, float seconds) {
    if (hand == kMinute)
        return (static_cast<float>(minutes) + seconds / 60) * 6;
    return (static_cast<float>(hours % 12) + static_cast<float>(minutes) / 60) * 30;
}

void AC_ClockArrow::Animate(VL_Frame& frame) {
    // Unread, the hand stands at twelve rather than keep last frame's placement, which the
    // parent's transform would otherwise be applied to a second time.
    const auto now = ReadWallClock();
    if (!now) {
        frame.combined = frame.local;
        return;
    }
    frame.combined =
        frame.local * RotationY(Radians(Angle(hand_, now->hours, now->minutes, now->seconds)));
}

}  // namespace vellumo
