/*
 * Moves stream copies across the picture. Every VL_SreamAnim reads the shared time in StreamClock
 * and measures its step from its own last reading. It then moves along the direction's flow axis
 * plus a sideways drift, wraps copies that leave by more than half the size, and now and then
 * redraws its drift side. VL_LeafFallAnim runs that motion and then adds spins and swings to build
 * the frame's transform.
 */
#include "objects3d/stream_anim.h"

#include <cmath>

#include "params/random.h"
#include "scene/image_metrics.h"

namespace vellumo {

float& StreamClock() {
    // There is one clock for all copies; each copy keeps its own last_time.
    static float clock = 0;
    return clock;
}

namespace {

float Fresh() {
    // Rand() is scaled by 1/32767, which gives 0..1 while Rand() stays at most 32767.
    return static_cast<float>(Rand()) / 32767.0f;
}

}  // namespace

VL_SreamAnim::VL_SreamAnim(const StreamParams& params) : params_(params) {
    const auto& metrics = CurrentImageMetrics();
    const float x = RandomRange(0, metrics.image_width);
    const float y = RandomRange(0, metrics.image_height);
    side = Fresh() * 2 - 1;
    position = Translation(x, y, 0);
    pace = 0.07f + Fresh() * 0.059999995f;
}

void VL_SreamAnim::Animate(VL_Frame& /*frame*/) {
    const float now = StreamClock();
    // fabs keeps the step positive even when the clock is set back.
    step = std::fabs(now - last_time);
    last_time = now;
    // The step is capped at 0.2 s, so a long pause doesn't jump copies across the picture.
    if (step > 0.2f)
        step = 0.2f;

    const auto& metrics = CurrentImageMetrics();
    const float w = metrics.image_width, h = metrics.image_height;
    const float margin = static_cast<float>(params_.size.Value()) * 0.5f;
    const auto speed = static_cast<float>(params_.speed.Value());
    const float drift = static_cast<float>(params_.sway.Value()) * 0.02f * side;
    // For example, speed 50, pace 0.1 and step 0.02 give a distance of 5 pixels this frame.
    const float distance = speed * pace * step * 50;
    const Vec4& flow = params_.direction.Flow();
    const Vec4& cross = params_.direction.Cross();
    const float vx = distance * (flow.x + drift * cross.x);
    const float vy = distance * (flow.y + drift * cross.y);

    // The position is the translation row of its matrix.
    float x = position.m[3][0], y = position.m[3][1];
    // A copy wraps only when it moves outwards past an edge. With h 600 and size 40 (margin 20), a
    // copy moving down at y 621 restarts at y -20 on a random x.
    if (vy > 0 && y > h + margin) {
        x = RandomRange(0, w);
        y = -margin;
    } else if (vy < 0 && y < -margin) {
        x = RandomRange(0, w);
        y = h + margin;
    } else if (vx > 0 && x > w + margin) {
        x = -margin;
        y = RandomRange(0, h);
    } else if (vx < 0 && x < -margin) {
        x = w + margin;
        y = RandomRange(0, h);
    } else {
        // A frame that wraps doesn't also move.
        x += vx;
        y += vy;
    }
    position.m[3][0] = x;
    position.m[3][1] = y;

    // With no sway changes the drift is kept for good.
    const float changes = static_cast<float>(params_.sway_changes.Value());
    // With speed 50 and 10 changes, the left side is 5 per second and the right side is 10, so a
    // change is considered once more than 2 seconds have passed.
    if (changes > 0 && (now - last_change) * speed * 0.1f > 100.0f / changes) {
        last_change = now;
        // The other half of the time, the drift side is kept.
        if (Rand() % 2 == 1)
            side = RandomRange(-1, 1);
    }
}

VL_LeafFallAnim::VL_LeafFallAnim(const StreamParams& params) : VL_SreamAnim(params) {
    for (int i = kSpinX; i <= kSpinZ; ++i) {
        const float sign = Rand() % 2 == 1 ? -1.0f : 1.0f;
        // Spin rates run from 7 to 10, with a random sign.
        const float v = (7 + Fresh() * 3) * sign;
        turns[i] = {v, v};
    }
    for (int i = kSwingY; i <= kSwingX; ++i) {
        const int r1 = Rand();
        const int r2 = Rand();
        const float r3 = Fresh();
        // m is 0, 1 or -1, so about half the swings stay still.
        const float m = static_cast<float>(r1 % 2) * (r2 % 2 == 1 ? -1.0f : 1.0f);
        const float v = (3 + r3 * 4) * m;
        turns[i] = {v, v};
    }
}

void VL_LeafFallAnim::Animate(VL_Frame& frame) {
    VL_SreamAnim::Animate(frame);
    // An empty mesh has no radius: it is scaled to nothing rather than to infinity.
    const float radius = frame.Radius();
    // For example, size 40 and radius 2 give a scale of 10, so the mesh spans 40 pixels across.
    const float s = radius > 0 && std::isfinite(radius)
                        ? static_cast<float>(params_.size.Value()) * 0.5f / radius
                        : 0.0f;
    const auto spin = static_cast<float>(params_.spin.Value());
    const auto sway = static_cast<float>(params_.sway.Value());
    // The angles are in degrees; they grow with the step, scaled by spin or sway times 0.4.
    for (int i = kSpinX; i <= kSpinZ; ++i)
        turns[i].angle += turns[i].rate * step * spin * 0.4f;
    for (int i = kSwingY; i <= kSwingX; ++i)
        turns[i].angle += turns[i].rate * step * sway * 0.4f;

    const auto rad = [&](int i) { return turns[i].angle * 2 * 3.1415927f / 360; };
    // In row order: scale, spin about the copy's own axes, push 50 out along z, swing that offset
    // about y and then x, and finally place the copy at its position.
    const Mat4 m = Scaling(s, s, s) * RotationX(rad(kSpinX)) * RotationZ(rad(kSpinZ)) *
                   RotationY(rad(kSpinY)) * Translation(0, 0, 50) * RotationY(rad(kSwingY)) *
                   RotationX(rad(kSwingX)) * position;
    // The frame's local transform comes first; UpdateFrameTree adds any parent afterwards.
    frame.combined = frame.local * m;
}

}  // namespace vellumo
