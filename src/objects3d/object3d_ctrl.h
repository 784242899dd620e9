#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "objects3d/frame.h"
#include "objects3d/mesh_batch.h"
#include "params/media_param.h"
#include "resources/file_link.h"
#include "scene/item_base.h"

namespace vellumo {

using FrameList = std::vector<std::unique_ptr<VL_Frame>>;
using BatchList = std::vector<MeshBatch>;

// The base of items that show a number of small animated models over the picture: how many,
// how large, and the main mesh with its texture. Its render object (VL_3DObjArray) keeps
// one frame tree per instance and draws each of the item's meshes once per frame assigned
// to it.
class VL_3D_Obj_Ctrl : public VL_ViewObjCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_3D_Obj_Ctrl";
    static constexpr std::uint32_t kVersion = 1;

    VL_3D_Obj_Ctrl();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // A VL_3DObjArray over a copy of the item.
    std::unique_ptr<VL_ABObj> CreateRenderObject() const override;

    // Fills the render object's mesh batches.
    virtual void BuildMeshes(BatchList& batches) = 0;
    // Puts the instances' frames into the batches' frame lists.
    virtual void AssignFrames(FrameList& /*instances*/, BatchList& /*batches*/) {}
    // One new instance: its root frame, with its children and animations.
    virtual std::unique_ptr<VL_Frame> CreateInstance() = 0;
    // Nothing in the player asks it; the clock answers 1.
    virtual int ObjectKind() const { return 0; }

    // The size as a scale factor.
    float Scale() const { return static_cast<float>(size.Value()) / 100.0f; }

    MediaParamT<std::uint32_t> count{1};
    MediaParamT<std::uint32_t> size{50};  // hundredths: the model scale is size ÷ 100
    VL_ImageFileLink texture;
    VL_MeshFile mesh;

protected:
    // Makes sure the list holds exactly the two batches the families fill.
    static void EnsureTwoBatches(BatchList& batches);
};

}  // namespace vellumo
