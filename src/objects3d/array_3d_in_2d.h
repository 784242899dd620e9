#pragma once

#include <cstdint>
#include <string_view>

#include "archive/values.h"
#include "objects3d/stream_params.h"
#include "scene/item_base.h"

namespace vellumo {

// Many copies of one embedded, textured mesh drifting over the whole picture, such as
// falling leaves. Mesh and texture travel inside the document as resource files.
class VL_3D_in_2D_array_Constructor : public VL_ABObj_Constructor {
public:
    static constexpr std::u16string_view kClassName = u"VL_3D_in_2D_array_Constructor";
    static constexpr std::uint32_t kVersion = 1;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;
    // Makes the copies once, at their random start; later count changes are not followed.
    std::unique_ptr<VL_ABObj> CreateRenderObject() const override;

    VL_ResourceFile mesh;
    VL_ResourceFile texture;
    MediaParamT<std::uint32_t> count{0};
    StreamParams stream;
};

}  // namespace vellumo
