#pragma once

#include <cstdint>
#include <string_view>

#include "params/media_param.h"
#include "resources/file_link.h"
#include "scene/item_base.h"

namespace vellumo {

// The base of items that show a number of small animated models over the picture: how many,
// how large, and the main mesh with its texture.
class VL_3D_Obj_Ctrl : public VL_ViewObjCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_3D_Obj_Ctrl";
    static constexpr std::uint32_t kVersion = 1;

    VL_3D_Obj_Ctrl();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    MediaParamT<std::uint32_t> count{1};
    MediaParamT<std::uint32_t> size{50};  // hundredths: the model scale is size ÷ 100
    VL_ImageFileLink texture;
    VL_MeshFile mesh;
};

}  // namespace vellumo
