/*
 * Animates a butterfly. ApproachValue moves a value toward a target by rate × dt on each update.
 * AC_Butterfly steers its heading, bank, speed and vertical speed with such values and beats two
 * wings. AC_ButterflyWing applies whatever hinge matrix the body last set for it. Each body update
 * builds the body matrix, sets the wing matrices, advances the position, keeps the body inside
 * fractions of the image, and then either changes state or draws a random event.
 */
#include "objects3d/butterfly_anim.h"

#include <cmath>

#include "objects3d/butterfly_clock.h"
#include "params/random.h"
#include "scene/image_metrics.h"

namespace vellumo {

namespace {

// The body leans 10 degrees forward; the second wing is the first one mirrored.
const Mat4 kTilt = RotationX(0.17453293f);
const Mat4 kMirror = Scaling(-1, 1, 1);

}  // namespace

void ApproachValue::Update(float dt) {
    if (target != current)
        current += dt * rate;
    // Stops at the target instead of overshooting it: with current 0, target 25, rate 350 and dt
    // 0.1, the step reaches 35, which is cut back to 25.
    if ((rate > 0 && current > target) || (rate < 0 && current < target))
        current = target;
}

void ApproachValue::Set(float new_target, float new_rate) {
    if (new_rate != 0)
        rate = new_rate;
    target = new_target;
    // A zero rate keeps the last magnitude, and the sign is always made to point toward the
    // target: from current 10, Set(-180, 350) gives a rate of -350.
    rate = target > current ? std::fabs(rate) : -std::fabs(rate);
}

void AC_ButterflyWing::Animate(VL_Frame& frame) {
    frame.combined = frame.local * matrix;
    // The winding flips as the wing crosses level, so its front face changes with the beat.
    frame.winding = winding;
}

AC_Butterfly::AC_Butterfly(const VL_ButterflyConstructor& item_) : item(item_) {
    const Vec3 start = item.RandomPoint();
    x = start.x;
    y = start.y;
    const float angle = RandomRange(0, 360);
    // Heading starts already at its target, turning at 350 once a new target is set.
    heading = {angle, angle, 350};
}

void AC_Butterfly::Animate(VL_Frame& frame) {
    const float dt = item.ScaledStep();
    const auto& metrics = CurrentImageMetrics();

    Mat4 m = RotationY(Radians(heading.current)) * frame.local;
    if (heading.current - heading.target < -5)
        bank.Set(25);
    else if (heading.current - heading.target > 5)
        bank.Set(-25);
    // Slow flight pitches the body up, up to 15 degrees when hovering.
    if (speed.current < 100)
        m = RotationX(Radians((1 - speed.current / 100) * 15)) * m;
    m = kTilt * m;
    m = RotationZ(Radians(bank.current)) * m;
    if (bank.Reached())
        bank.Set(0);

    flap_angle += dt * 7 * flap_rate;
    // The down beat (−160) runs faster than the up beat (100).
    if (flap_angle > flap_max)
        flap_rate = -160;
    if (flap_angle < flap_min)
        flap_rate = 100;
    // The body bobs against the beat of the wings.
    m = Translation(0, -3 * flap_angle / 45, 0) * m;

    const Mat4 hinge = RotationZ(Radians(flap_angle));
    if (wing_a != nullptr) {
        wing_a->matrix = hinge;
        wing_a->winding = flap_angle > 0;
    }
    if (wing_b != nullptr) {
        wing_b->matrix = hinge * kMirror;
        wing_b->winding = flap_angle < 0;
    }

    // Heading 0 moves toward +x and −180 toward −x; y changes only through vertical_speed.
    x += speed.current * std::cos(Radians(heading.current)) * dt;
    y += vertical_speed.current * dt;
    z = 0;
    m = m * Translation(x, y, z);

    // These run after the move, so this frame's position uses the previous values.
    vertical_speed.Update(dt);
    bank.Update(dt);
    heading.Update(dt);
    speed.Update(dt);

    KeepInArea(metrics.image_width, metrics.image_height);
    // Random events wait until the state matches the request, which for gliding takes until the
    // wings are low.
    if (state != requested_state)
        ChangeState();
    else
        RandomEvent(item.ScaledTime());

    const float scale = item.Scale();
    frame.combined = Scaling(scale, scale, scale) * m;
}

// Above the area it is pushed down and glides; below it climbs; past a side it turns back
// towards the area at full speed.
void AC_Butterfly::KeepInArea(float width, float height) {
    if (y < item.fraction_top * height) {
        requested_state = kGliding;
        vertical_speed.Set(100);
    } else if (y > item.fraction_bottom * height) {
        requested_state = kFlying;
        vertical_speed.Set(-190);
    }
    if (x < item.fraction_left * width) {
        heading.Set(0, 350);
        speed.Set(300);
    } else if (x > item.fraction_right * width) {
        heading.Set(-180, 350);
        speed.Set(300);
    }
}

// Gliding waits until the wings are low; flying starts beating again at once.
void AC_Butterfly::ChangeState() {
    if (requested_state == kGliding) {
        flap_max = 0;
        // With flap_min at −40, the change waits until the angle falls below −20; the rate shrinks
        // a hundredfold, so the wings sink slowly.
        if (flap_angle < flap_min / 2) {
            state = kGliding;
            flap_rate = -std::fabs(flap_rate) / 100;
        }
    } else {
        state = kFlying;
        flap_max = -flap_min;
        // At speed 300 the rate is drawn from −160 to 50; at speed 20 or below it is 160.
        flap_rate = speed.current > 20 ? RandomRange(-160, speed.current / 3 - 50) : 160;
    }
}

void AC_Butterfly::RandomEvent(float now) {
    if (now - last_random_event <= 0.25f)
        return;
    // Cases 3 and 4 both fall to the default, so two draws in five try a turn, and only while
    // flying with the last turn finished.
    switch (Rand() % 5) {
        case 0:
            requested_state = kFlying;
            vertical_speed.Set(RandomRange(-190, 0));
            break;
        case 1:
            requested_state = kGliding;
            vertical_speed.Set(RandomRange(100, 150));
            break;
        case 2:
            requested_state = kFlying;
            speed.Set(RandomRange(-25, 300));
            break;
        default:
            if (state == kFlying && heading.Reached()) {
                const float rate = RandomRange(50, 350);
                if (Rand() % 2 == 0)
                    heading.Set(RandomRange(155, 205), rate);
                else
                    heading.Set(RandomRange(-25, 25), rate);
            }
            break;
    }
    // The time is stamped even when the draw changes nothing.
    last_random_event = now;
}

}  // namespace vellumo
