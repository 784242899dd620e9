#pragma once

#include <cstdint>
#include <string_view>

#include "archive/item.h"
#include "resources/file_link.h"
#include "scene/camera.h"

namespace vellumo {

// A slide's image layer: the background picture and its camera. It is the base of the
// 2D-light family, whose variants add a light effect over the picture; each variant's record
// ends with this one.
class VL_2D_Light : public VL_IOF_Item {
public:
    static constexpr std::u16string_view kClassName = u"VL_2D_Light";
    static constexpr std::uint32_t kVersion = 3;

    VL_2D_Light() = default;

    // Version 1 stores nothing; 2 adds the picture link; 3 the nested camera record.
    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    VL_ImageFileLink image{5, u"common_res.dll"};
    VLM_Camera camera;
};

}  // namespace vellumo
