#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/math/matrix.h"

namespace vellumo {

struct VL_Frame;

// What moves a frame: every update it writes the frame's combined transform.
class VL_AnimationBase {
public:
    virtual ~VL_AnimationBase() = default;
    virtual void Animate(VL_Frame& frame) = 0;
    void SetTime(float time) { time_ = time; }
    float Time() const { return time_; }

protected:
    float time_ = 0;
};

// One node of a model's transform tree. The four values hold a mesh's bounding sphere
// (radius, centre x, y, z) where a family keeps one; the winding flag chooses the side a
// frame list culls (set: counter-clockwise faces are culled, clockwise ones show).
struct VL_Frame {
    std::array<float, 4> sphere{};
    Mat4 combined = Mat4::Identity();
    Mat4 local = Mat4::Identity();
    std::unique_ptr<VL_AnimationBase> animation;
    bool winding = true;
    std::vector<std::unique_ptr<VL_Frame>> children;

    float Radius() const { return sphere[0]; }
};

// Recomputes the combined transforms of `frame` and its children: the animation writes it,
// or the local transform is taken; then it is placed in `parent`.
void UpdateFrameTree(VL_Frame& frame, const Mat4* parent);

// Degrees to radians, as the models' angles are stored.
inline float Radians(float degrees) {
    return degrees * 3.1415927f / 180.0f;
}

}  // namespace vellumo
