#pragma once

#include <array>
#include <vector>

#include "objects3d/frame.h"
#include "scene/render_services.h"

namespace vellumo {

class VL_FileLink3;
struct VL_MeshEntry;

// One mesh of a 3D item with the frames drawn with it: the mesh's bounding sphere (radius,
// centre x, y, z), its buffers and texture as the image layer draws them, and the frame list.
// Drawing copies each listed frame's combined transform and winding into the draw's frames;
// that list only grows, so steady frames allocate nothing.
struct MeshBatch {
    std::array<float, 4> sphere{};
    FrameListMesh draw;
    std::vector<VL_Frame*> frames;  // not owned: the render object's instances hold them

    // Takes the buffers, face count and sphere of a loaded mesh.
    void SetMesh(const VL_MeshEntry& entry);
    // The first texture of the image link and the mesh of the mesh link, from the current
    // document's resources. A missing one leaves a null texture or null buffers.
    void LoadFromLinks(const VL_FileLink3& texture_link, const VL_FileLink3& mesh_link);

    // Something to draw: buffers, a texture and at least one frame.
    bool Drawable() const;
    // Brings the draw's frames in step with the frame list.
    void CopyFrames();
};

}  // namespace vellumo
