#include "objects3d/butterfly_clock.h"

#include "scene/image_metrics.h"

namespace vellumo {

VL_ButterflyConstructor::VL_ButterflyConstructor() {
    mesh = VL_MeshFile{69, u"common_res.dll"};
    size.Set(100);
}

void VL_ButterflyConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    body_texture.ReadValue(ar, "body texture");
    body_mesh.ReadValue(ar, "body mesh");
    further_value1.ReadValue(ar, "further value 1");
    further_value2.ReadValue(ar, "further value 2");
    if (version > 1)
        ar.Read(wing_scale, "wing scale");
    ReadKnownRecord(ar, static_cast<VL_3D_Obj_Ctrl&>(*this));
}

void VL_ButterflyConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    body_texture.WriteValue(ar, "body texture");
    body_mesh.WriteValue(ar, "body mesh");
    further_value1.WriteValue(ar, "further value 1");
    further_value2.WriteValue(ar, "further value 2");
    ar.Write(wing_scale, "wing scale");
    VL_3D_Obj_Ctrl::WriteRecord(ar);
}

VL_ClockConstructor::VL_ClockConstructor() {
    mesh = VL_MeshFile{70, u"common_res.dll"};
    texture = VL_ImageFileLink{71, u"common_res.dll"};
    size.Set(400);

    // Centred on the picture last placed.
    const auto& metrics = CurrentImageMetrics();
    const auto centre_x = static_cast<std::int32_t>(metrics.image_width / 2);
    const auto centre_y = static_cast<std::int32_t>(metrics.image_height / 2);
    const auto half = static_cast<std::int32_t>(size.Value() / 2);
    clock_area.x.Set(centre_x);
    clock_area.y.Set(centre_y);
    clock_area.left.Set(centre_x - half);
    clock_area.right.Set(centre_x + half);
    clock_area.top.Set(centre_y - half);
    clock_area.bottom.Set(centre_y + half);
}

void VL_ClockConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    clock_area.ReadValue(ar, "area");
    hand_texture.ReadValue(ar, "hand texture");
    ReadKnownRecord(ar, static_cast<VL_3D_Obj_Ctrl&>(*this));
}

void VL_ClockConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    clock_area.WriteValue(ar, "area");
    hand_texture.WriteValue(ar, "hand texture");
    VL_3D_Obj_Ctrl::WriteRecord(ar);
}

}  // namespace vellumo
