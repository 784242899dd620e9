#pragma once

#include <memory>

#include "objects3d/array_3d_in_2d.h"
#include "objects3d/frame.h"
#include "scene/render_object.h"
#include "scene/render_services.h"

namespace vellumo {

// The render object of a 3D-in-2D array: one mesh frame holding the mesh's bounding sphere,
// with one child frame per copy, each moved by a VL_LeafFallAnim over the item's stream
// parameters. Every copy is drawn from both sides with the one mesh and texture.
class VL_3D_in_2D_array final : public VL_ABObj {
public:
    explicit VL_3D_in_2D_array(std::unique_ptr<VL_3D_in_2D_array_Constructor> item);

    void Render(VL_ABRender& renderer) override;
    void OnAreaChanged() override {}
    void Update(float local_time) override;

    const VL_Frame& MeshFrame() const { return mesh_frame_; }
    const FrameListMesh& Mesh() const { return mesh_; }

private:
    VL_3D_in_2D_array_Constructor& array_;  // the owned item copy, typed
    VL_Frame mesh_frame_;
    FrameListMesh mesh_;
};

}  // namespace vellumo
