#pragma once

#include <array>

#include "objects3d/frame.h"
#include "objects3d/stream_params.h"

namespace vellumo {

// The time in seconds that the stream animations read: the array's render object sets it to
// its local time just before it animates its copies.
float& StreamClock();

// Carries one copy across the picture along the stream's direction at its own pace, with a
// sideways drift it reconsiders now and then; a copy that leaves the picture by more than
// half the stream's size comes back at the opposite edge. It moves the position only.
class VL_SreamAnim : public VL_AnimationBase {
public:
    // Starts at a random point of the picture with a random drift and pace.
    explicit VL_SreamAnim(const StreamParams& params);

    void Animate(VL_Frame& frame) override;

    Mat4 position = Mat4::Identity();  // translation by (x, y, 0) in image pixels
    float side = 0;                    // -1..1
    float last_change = 0;
    float pace = 0;  // 0.07..0.13
    float last_time = 0;
    float step = 0;  // the last frame's time step, at most 0.2 s

protected:
    const StreamParams& params_;
};

// A falling leaf: the stream's motion, with the copy spinning about its own axes and swinging
// around its path point. Writes the frame's transform.
class VL_LeafFallAnim final : public VL_SreamAnim {
public:
    struct Turn {
        float rate = 0;
        float angle = 0;
    };
    enum { kSpinX, kSpinY, kSpinZ, kSwingY, kSwingX };

    explicit VL_LeafFallAnim(const StreamParams& params);

    void Animate(VL_Frame& frame) override;

    std::array<Turn, 5> turns;
};

}  // namespace vellumo
