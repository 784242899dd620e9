#pragma once

#include <cstdint>
#include <string_view>

#include "objects3d/object3d_ctrl.h"
#include "params/media_rectangle.h"
#include "params/scaled_param.h"

namespace vellumo {

// Butterflies fluttering about the item's area. The base mesh and texture are the wings;
// the body has its own.
class VL_ButterflyConstructor : public VL_3D_Obj_Ctrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_ButterflyConstructor";
    static constexpr std::uint32_t kVersion = 2;

    VL_ButterflyConstructor();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    VL_ImageFileLink body_texture{6, u"common_res.dll"};
    VL_MeshFile body_mesh{68, u"common_res.dll"};
    // Kept and written back; they do not affect playback.
    UINTSclaleTo<float> further_value1{1.0f, 0.0f, 50};
    UINTSclaleTo<float> further_value2{1.0f, 0.0f, 50};
    float wing_scale = 1.0f;
};

// An analogue clock showing local time. The base mesh holds the face and the hands; the base
// texture is the face's.
class VL_ClockConstructor : public VL_3D_Obj_Ctrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_ClockConstructor";
    static constexpr std::uint32_t kVersion = 1;

    VL_ClockConstructor();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // The clock's square in image pixels: centre (x, y) and sides at centre ± size ÷ 2. Not
    // the item area of the base, which the clock does not use.
    MediaRectangle clock_area;
    VL_ImageFileLink hand_texture{72, u"common_res.dll"};
};

}  // namespace vellumo
