#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/shared_bytes.h"

namespace vellumo {

// Document text is UTF-16; never wchar_t, which is 4 bytes on Linux.
using vl_string = std::u16string;

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// A named block of embedded bytes (an image, a compiled effect, a sound).
struct VL_DataBlock {
    vl_string name;
    SharedBytes data;

    std::uint32_t Size() const { return static_cast<std::uint32_t>(data.size()); }
    friend bool operator==(const VL_DataBlock&, const VL_DataBlock&) = default;
};

// A data block that may instead name a resource of type VLX in a module; only the low
// 16 bits of a non-zero id are used to look it up.
struct VL_ResourceFile : VL_DataBlock {
    std::int32_t resource_id = 0;
    vl_string module;
    friend bool operator==(const VL_ResourceFile&, const VL_ResourceFile&) = default;
};

}  // namespace vellumo
