#pragma once

#include <memory>

#include "objects3d/object3d_ctrl.h"
#include "scene/render_object.h"

namespace vellumo {

// The render object of butterflies and clocks: one frame tree per instance of the item's
// count, animated every frame, and the item's meshes, each drawn through the image layer's
// frame list service once per frame assigned to it (no depth test: later batches draw over
// earlier ones).
class VL_3DObjArray final : public VL_ABObj {
public:
    explicit VL_3DObjArray(std::unique_ptr<VL_3D_Obj_Ctrl> item);
    ~VL_3DObjArray() override;

    void Render(VL_ABRender& renderer) override;
    void OnAreaChanged() override;
    bool HitTest(Vec3 point) const override;
    void Update(float local_time) override;

    VL_3D_Obj_Ctrl& Object() { return object_; }
    const FrameList& Instances() const { return instances_; }
    const BatchList& Batches() const { return batches_; }

private:
    // Brings the instances to the item's count and hands their frames to the batches.
    void OnCountChanged(std::uint32_t count);

    VL_3D_Obj_Ctrl& object_;  // the owned item copy, typed
    FrameList instances_;
    BatchList batches_;
    // Declared last: it leaves the count's list before the instances go.
    VL_ControlSet<VL_3DObjArray> count_link_{*this};
};

}  // namespace vellumo
