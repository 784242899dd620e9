/*
 * The base part of the 3D items. It reads and writes count, size, texture and mesh, in that order,
 * ahead of the view base's record, and makes the render object over a clone of the item.
 */
#include "objects3d/object3d_ctrl.h"

#include "objects3d/object3d_array.h"

namespace vellumo {

VL_3D_Obj_Ctrl::VL_3D_Obj_Ctrl() {
    // Every 3D item starts with a speed of 50.
    speed.Set(50);
}

// There has only ever been one layout.
void VL_3D_Obj_Ctrl::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    count.ReadValue(ar, "count");
    size.ReadValue(ar, "size");
    texture.ReadValue(ar, "texture");
    mesh.ReadValue(ar, "mesh");
    ReadKnownRecord(ar, static_cast<VL_ViewObjCtrl&>(*this));
}

void VL_3D_Obj_Ctrl::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    count.WriteValue(ar, "count");
    size.WriteValue(ar, "size");
    texture.WriteValue(ar, "texture");
    mesh.WriteValue(ar, "mesh");
    VL_ViewObjCtrl::WriteRecord(ar);
}

std::unique_ptr<VL_ABObj> VL_3D_Obj_Ctrl::CreateRenderObject() const {
    // The render object animates a clone, not this item; the clone must be a VL_3D_Obj_Ctrl for
    // the cast below to hold.
    std::unique_ptr<VL_ABObj_Constructor> copy = Clone();
    return std::make_unique<VL_3DObjArray>(
        std::unique_ptr<VL_3D_Obj_Ctrl>(static_cast<VL_3D_Obj_Ctrl*>(copy.release())));
}

void VL_3D_Obj_Ctrl::EnsureTwoBatches(BatchList& batches) {
    // resize keeps any batches already there, so a second build reuses them.
    batches.resize(2);
}

}  // namespace vellumo
