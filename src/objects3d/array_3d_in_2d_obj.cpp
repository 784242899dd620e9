/*
 * Builds and drives the render object of a 3D-in-2D array. The constructor loads the mesh and
 * texture through the current document's media cache and makes one child frame per copy. Update
 * sets the stream clock and recomputes each copy's frame under the mesh frame. Render copies every
 * child's combined matrix into the mesh's frame list and draws the mesh two-sided.
 */
#include "objects3d/array_3d_in_2d_obj.h"

#include "objects3d/stream_anim.h"
#include "params/count_limits.h"
#include "platform/log/warn.h"
#include "resources/doc_res_manager.h"

namespace vellumo {

VL_3D_in_2D_array::VL_3D_in_2D_array(std::unique_ptr<VL_3D_in_2D_array_Constructor> item)
    : VL_ABObj(std::move(item)), array_(static_cast<VL_3D_in_2D_array_Constructor&>(Item())) {
    VL_DocResManager* manager = CurrentDocResManager();
    gfx::Device* device = gfx::CurrentDevice();
    // Without a resource manager or a device, the buffers and texture stay unset and Render
    // returns without drawing.
    if (manager != nullptr && device != nullptr) {
        mesh_.texture = manager->MediaCache().CreateTextureEntry(device, array_.texture).texture;
        const VL_MeshEntry entry =
            manager->MediaCache().CreateMeshEntry(device, array_.mesh, sizeof(float) * 8);
        mesh_.vertices = entry.vertex_buffer;
        mesh_.indices = entry.index_buffer;
        mesh_.vertex_count = entry.vertex_count;
        mesh_.primitive_count = entry.face_count;
        // The sphere is stored as radius, then centre x, y, z; the copies below read the centre
        // from indices 1 to 3.
        mesh_frame_.sphere = {entry.radius, entry.center.x, entry.center.y, entry.center.z};
    }
    mesh_.primitive = gfx::Primitive::TriangleList;

    // The stored count is bounded by limits::kInstances before any frames are made.
    const std::uint32_t count =
        BoundedCount(array_.count.Value(), limits::kInstances, "3D array copy count");
    const auto& sphere = mesh_frame_.sphere;
    mesh_frame_.children.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        auto copy = std::make_unique<VL_Frame>();
        copy->sphere = sphere;
        // Each copy first moves the mesh's centre to the origin, so its animation places it by its
        // middle.
        copy->local = Translation(-sphere[1], -sphere[2], -sphere[3]);
        copy->animation = std::make_unique<VL_LeafFallAnim>(array_.stream);
        mesh_frame_.children.push_back(std::move(copy));
    }
    // frames has one entry per child, which lets Render index the two lists with the same i.
    mesh_.frames.resize(count);
}

void VL_3D_in_2D_array::Update(float local_time) {
    // The clock is set before the frame trees are updated, so anything that reads it during this
    // update sees local_time.
    StreamClock() = local_time;
    mesh_frame_.combined = mesh_frame_.local;
    for (const auto& copy : mesh_frame_.children)
        UpdateFrameTree(*copy, &mesh_frame_.combined);
}

void VL_3D_in_2D_array::Render(VL_ABRender& renderer) {
    if (!mesh_.vertices || !mesh_.indices || !mesh_.texture || mesh_frame_.children.empty())
        return;
    for (std::size_t i = 0; i < mesh_.frames.size(); ++i) {
        mesh_.frames[i].transform = mesh_frame_.children[i]->combined;
        mesh_.frames[i].primitive_count = mesh_.primitive_count;
    }
    renderer.DrawTwoSided(mesh_);
}

std::unique_ptr<VL_ABObj> VL_3D_in_2D_array_Constructor::CreateRenderObject() const {
    // Clone returns the base type; the cast relies on the clone being this same constructor type.
    std::unique_ptr<VL_ABObj_Constructor> copy = Clone();
    return std::make_unique<VL_3D_in_2D_array>(std::unique_ptr<VL_3D_in_2D_array_Constructor>(
        static_cast<VL_3D_in_2D_array_Constructor*>(copy.release())));
}

}  // namespace vellumo
