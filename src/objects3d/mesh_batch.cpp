/*
 * Fills a batch's draw description from the document's resources and copies its frames' transforms
 * into it before each draw; a batch draws only when it has buffers, a texture, faces and frames.
 */
#include "objects3d/mesh_batch.h"

#include "resources/doc_res_manager.h"

namespace vellumo {

void MeshBatch::SetMesh(const VL_MeshEntry& entry) {
    draw.vertices = entry.vertex_buffer;
    draw.indices = entry.index_buffer;
    draw.vertex_count = entry.vertex_count;
    draw.primitive_count = entry.face_count;
    draw.primitive = gfx::Primitive::TriangleList;
    sphere = {entry.radius, entry.center.x, entry.center.y, entry.center.z};
}

void MeshBatch::LoadFromLinks(const VL_FileLink3& texture_link, const VL_FileLink3& mesh_link) {
    VL_DocResManager* manager = CurrentDocResManager();
    // Without document resources, the batch is left exactly as it was.
    if (manager == nullptr)
        return;
    // An empty link keeps the previous texture rather than clearing it.
    if (!texture_link.IsEmpty()) {
        const VL_TextureSet& set = manager->GetTextureSet(texture_link);
        draw.texture = set.textures.empty() ? nullptr : set.textures.front();
    }
    // Likewise, an empty mesh link keeps the buffers already loaded.
    if (!mesh_link.IsEmpty())
        SetMesh(manager->GetMesh(mesh_link, sizeof(float) * 8));
}

bool MeshBatch::Drawable() const {
    return draw.vertices && draw.indices && draw.texture && draw.primitive_count > 0 &&
           !frames.empty();
}

void MeshBatch::CopyFrames() {
    draw.frames.resize(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        MeshFrame& out = draw.frames[i];
        out.transform = frames[i]->combined;
        out.counter_clockwise = frames[i]->winding;
        // Each frame draws the whole mesh, starting from index 0.
        out.start_index = 0;
        out.primitive_count = draw.primitive_count;
    }
}

}  // namespace vellumo
