/*
 * The render object of 3D item copies. It builds the item's batches once and keeps the number of
 * frame trees equal to the count parameter. Every tick it updates each tree, then draws each
 * drawable batch with its frames.
 */
#include "objects3d/object3d_array.h"

#include "params/count_limits.h"
#include "platform/log/warn.h"

namespace vellumo {

VL_3DObjArray::VL_3DObjArray(std::unique_ptr<VL_3D_Obj_Ctrl> item)
    : VL_ABObj(std::move(item)), object_(static_cast<VL_3D_Obj_Ctrl&>(Item())) {
    // The batches are built first, because AssignFrames indexes batches 0 and 1.
    object_.BuildMeshes(batches_);
    count_link_.Attach(object_.count, &VL_3DObjArray::OnCountChanged);
}

VL_3DObjArray::~VL_3DObjArray() = default;

void VL_3DObjArray::OnCountChanged(std::uint32_t stored) {
    const std::uint32_t count = BoundedCount(stored, limits::kInstances, "3D object count");
    while (instances_.size() < count)
        instances_.push_back(object_.CreateInstance());
    if (instances_.size() > count)
        instances_.erase(instances_.begin(), instances_.end() - count);
    // Frames are reassigned after every change, since erased roots would otherwise stay in the
    // batches' lists.
    object_.AssignFrames(instances_, batches_);
}

void VL_3DObjArray::Render(VL_ABRender& renderer) {
    for (MeshBatch& batch : batches_) {
        if (!batch.Drawable())
            continue;
        // The frames are copied just before drawing, so the transforms are this tick's.
        batch.CopyFrames();
        renderer.DrawFrameList(batch.draw);
    }
}

void VL_3DObjArray::OnAreaChanged() {
    object_.ApplyFractions();
}

bool VL_3DObjArray::HitTest(Vec3 point) const {
    return object_.HitTest(point.x, point.y);
}

void VL_3DObjArray::Update(float local_time) {
    object_.AdvanceClock(local_time);
    // Roots have no parent, so each root's own combined transform is final.
    for (const auto& instance : instances_)
        UpdateFrameTree(*instance, nullptr);
}

}  // namespace vellumo
