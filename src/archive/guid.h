#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

#include "archive/values.h"

namespace vellumo {

class VL_IOF_Virtual;

// A GUID in its 16-byte in-memory layout: Data1 (32-bit), Data2 and Data3 (16-bit), all
// little-endian, then the 8 bytes of Data4. Ordering compares these bytes in turn.
struct Guid {
    std::array<std::uint8_t, 16> bytes{};

    std::uint32_t Data1() const;
    std::uint16_t Data2() const;
    std::uint16_t Data3() const;
    bool IsNull() const;

    friend auto operator<=>(const Guid&, const Guid&) = default;
};

// The braced registry form, upper-case: "{F616CD65-B669-4EC4-8636-267E9D1AF3F0}".
vl_string GuidToString(const Guid& guid);
// Accepts the braced form with hexadecimal digits of either case; nothing else.
std::optional<Guid> ParseGuid(std::u16string_view text);

// A GUID is stored as its string form. A string that does not parse is damage.
void ReadGuid(VL_IOF_Virtual& ar, Guid& guid, std::string_view field);
void WriteGuid(VL_IOF_Virtual& ar, const Guid& guid, std::string_view field);

}  // namespace vellumo
