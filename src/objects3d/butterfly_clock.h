#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "objects3d/object3d_ctrl.h"
#include "params/media_rectangle.h"
#include "params/scaled_param.h"

namespace vellumo {

// Butterflies fluttering about the item's area (AC_Butterfly). The base mesh and texture are
// the wings, drawn from both sides; the body has its own.
class VL_ButterflyConstructor : public VL_3D_Obj_Ctrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_ButterflyConstructor";
    static constexpr std::uint32_t kVersion = 2;

    VL_ButterflyConstructor();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // Batch 0: the body; batch 1: the wings.
    void BuildMeshes(BatchList& batches) override;
    // Batch 0 draws every root frame, batch 1 every wing.
    void AssignFrames(FrameList& instances, BatchList& batches) override;
    // A body frame (half size, turned to fly along x) with its two wing frames.
    std::unique_ptr<VL_Frame> CreateInstance() override;

    VL_ImageFileLink body_texture{6, u"common_res.dll"};
    VL_MeshFile body_mesh{68, u"common_res.dll"};
    // Kept and written back; they do not affect playback.
    UINTSclaleTo<float> further_value1{1.0f, 0.0f, 50};
    UINTSclaleTo<float> further_value2{1.0f, 0.0f, 50};
    float wing_scale = 1.0f;
};

// An analogue clock showing local time (AC_Static, AC_ClockArrow). The base mesh is both the
// face and, squeezed to a blade, each hand; the base texture is the face's.
class VL_ClockConstructor : public VL_3D_Obj_Ctrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_ClockConstructor";
    static constexpr std::uint32_t kVersion = 1;

    VL_ClockConstructor();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // Batch 0: the face; batch 1: the hands; both from both sides.
    void BuildMeshes(BatchList& batches) override;
    // Batch 0 draws every face, batch 1 every hand.
    void AssignFrames(FrameList& instances, BatchList& batches) override;
    // A face frame with an hour and a minute hand.
    std::unique_ptr<VL_Frame> CreateInstance() override;
    int ObjectKind() const override { return 1; }

    // The corners of the clock's square: (left, bottom), (left, top), (right, bottom),
    // (right, top).
    std::array<Vec3, 4> GetAreaQuad() const override;
    // Inside the clock's square, edges included.
    bool HitTest(float x, float y) const override;
    // The square's sides: centre ± size ÷ 2 (integer halves), whatever sides were stored.
    struct Square {
        std::int32_t left, top, right, bottom;
    };
    Square ClockSquare() const;

    // The clock's square in image pixels: centre (x, y) and sides at centre ± size ÷ 2. Not
    // the item area of the base, which the clock does not use.
    MediaRectangle clock_area;
    VL_ImageFileLink hand_texture{72, u"common_res.dll"};

private:
    // The face texture changed: batch 0 of the remembered list is made again.
    void OnFaceTextureChanged();

    BatchList* batches_ = nullptr;  // the render object's, remembered by BuildMeshes
    // Declared after the parameters it watches, so that it goes first.
    VL_ControlSet<VL_ClockConstructor> watchers_{*this};
};

}  // namespace vellumo
