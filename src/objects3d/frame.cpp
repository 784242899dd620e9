/*
 * Walks a frame tree from the top down, so each frame's combined transform is final before its
 * children are placed in it.
 */
#include "objects3d/frame.h"

namespace vellumo {

void UpdateFrameTree(VL_Frame& frame, const Mat4* parent) {
    if (frame.animation) {
        frame.animation->Animate(frame);
    } else {
        frame.combined = frame.local;
    }
    if (parent != nullptr)
        frame.combined = frame.combined * *parent;
    for (const auto& child : frame.children)
        UpdateFrameTree(*child, &frame.combined);
}

}  // namespace vellumo
