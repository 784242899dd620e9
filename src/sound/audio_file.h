#pragma once

#include <cstdint>
#include <string_view>

#include "archive/item.h"
#include "archive/values.h"

namespace vellumo {

// One background audio file of the slide show: a name and the file itself, whose block name
// is the file's path on the authoring machine and whose bytes, when present, are the whole
// audio file.
class VL_AudioFile : public VL_IOF_Item {
public:
    static constexpr std::u16string_view kClassName = u"VL_AudioFile";
    static constexpr std::uint32_t kVersion = 1;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    vl_string name;
    VL_DataBlock file;
};

}  // namespace vellumo
