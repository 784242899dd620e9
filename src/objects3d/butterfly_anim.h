#pragma once

#include "objects3d/frame.h"

namespace vellumo {

class VL_ButterflyConstructor;

// A value that moves towards its target at a signed rate per second and stops there.
struct ApproachValue {
    float current = 0;
    float target = 0;
    float rate = 0;

    void Update(float dt);
    // A rate of 0 keeps the rate's size; its sign always points towards the target.
    void Set(float new_target, float new_rate = 0);
    bool Reached() const { return current == target; }
};

// A wing: its hinge rotation and the side its frame shows.
class AC_ButterflyWing final : public VL_AnimationBase {
public:
    void Animate(VL_Frame& frame) override;

    Mat4 matrix = Mat4::Identity();
    bool winding = true;
};

// One butterfly: flaps, turns, climbs and glides at random within the item's area, banking
// into turns and pitching up when slow. It drives the two wing animations of its children.
class AC_Butterfly final : public VL_AnimationBase {
public:
    enum State { kFlying = 0, kGliding = 1 };

    // Starts at a random point of the item's area with a random heading.
    explicit AC_Butterfly(const VL_ButterflyConstructor& item);

    void Animate(VL_Frame& frame) override;

    const VL_ButterflyConstructor& item;
    AC_ButterflyWing* wing_a = nullptr;  // owned by the wing frames
    AC_ButterflyWing* wing_b = nullptr;
    float flap_angle = 0;
    float flap_rate = 100;
    float flap_max = 55;
    float flap_min = -55;
    float x = 0, y = 0, z = 0;
    ApproachValue vertical_speed{50, 50, 250};
    ApproachValue heading;
    ApproachValue bank{0, 0, 50};
    ApproachValue speed{50, 50, 350};
    int state = kFlying;
    int requested_state = kFlying;
    float last_random_event = 0;

private:
    void KeepInArea(float width, float height);
    void ChangeState();
    void RandomEvent(float now);
};

}  // namespace vellumo
