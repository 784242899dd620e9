#pragma once

#include <cstdint>
#include <string_view>

#include "archive/archive.h"
#include "params/media_param.h"

namespace vellumo {

// A font description as a text item stores it: height, weight, italic and face name. The
// font object made from it belongs to the resource manager.
class FontMediaParam : public MediaParam {
public:
    FontMediaParam() = default;

    // Reading replaces all four and then notifies once; an empty stored face name keeps the
    // current one.
    void ReadValue(VL_IOF_Virtual& ar, std::string_view field);
    void WriteValue(VL_IOF_Virtual& ar, std::string_view field) const;

    std::int32_t height = 32;
    std::uint32_t weight = 700;  // bold
    std::int32_t italic = 0;
    vl_string face_name = u"Arial";
};

}  // namespace vellumo
