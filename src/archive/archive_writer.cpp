/*
 * Serializes values into the writer's growing byte vector by copying their in-memory bytes. Data
 * blocks and resource files call the string Write for their names, so every record is a flat
 * concatenation of these pieces in a fixed order.
 */
#include "archive/archive_writer.h"

#include <bit>
#include <cstring>

namespace vellumo {

// Append copies host bytes directly, so a big-endian build would write numbers byte-swapped; this
// stops such a build at compile time.
static_assert(std::endian::native == std::endian::little,
              "the document encoding is written by copying little-endian bytes");

void VL_IOF_W::Append(const void* data, std::size_t size) {
    const auto* first = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), first, first + size);
}

void VL_IOF_W::Write(const vl_string& value, std::string_view) {
    static constexpr std::uint8_t kMarker[] = {0xFF, 0xFE, 0xFF};
    Append(kMarker, sizeof kMarker);

    const std::size_t length = value.size();
    // A one-byte length of 0xFF is the escape, so a string of exactly 0xFF units already takes the
    // two-byte form, and one of 0xFFFF takes the long form. Example: 300 units give FF 2C 01.
    if (length < 0xFF) {
        const auto one_byte = static_cast<std::uint8_t>(length);
        Append(&one_byte, 1);
    } else if (length < 0xFFFF) {
        const std::uint8_t escape = 0xFF;
        const auto two_bytes = static_cast<std::uint16_t>(length);
        Append(&escape, 1);
        Append(&two_bytes, 2);
    } else {
        static constexpr std::uint8_t kLongForm[] = {0xFF, 0xFF, 0xFF};
        const auto four_bytes = static_cast<std::uint32_t>(length);
        Append(kLongForm, sizeof kLongForm);
        Append(&four_bytes, 4);
    }
    // Two bytes per UTF-16 code unit with no terminator; the prefix carries the count.
    Append(value.data(), length * 2);
}

void VL_IOF_W::Write(const VL_DataBlock& value, std::string_view) {
    const std::uint32_t size = value.Size();
    Append(&size, 4);
    Append(value.data.data(), value.data.size());
    Write(value.name, "name");
}

void VL_IOF_W::Write(const VL_ResourceFile& value, std::string_view) {
    Append(&value.resource_id, 4);
    Write(value.module, "module");
    const std::uint32_t size = value.Size();
    Append(&size, 4);
    Append(value.data.data(), value.data.size());
    Write(value.name, "name");
}

void VL_IOF_W::Write(const std::int64_t& value, std::string_view) {
    Append(&value, 8);
}
void VL_IOF_W::Write(const float& value, std::string_view) {
    Append(&value, 4);
}
void VL_IOF_W::Write(const std::uint32_t& value, std::string_view) {
    Append(&value, 4);
}
void VL_IOF_W::Write(const std::uint8_t& value, std::string_view) {
    Append(&value, 1);
}
void VL_IOF_W::Write(const std::int32_t& value, std::string_view) {
    Append(&value, 4);
}

void VL_IOF_W::Write(const Point& value, std::string_view) {
    Append(&value.x, 4);
    Append(&value.y, 4);
}

void VL_IOF_W::Write(const bool& value, std::string_view) {
    // Always exactly 0 or 1, whatever the bool's representation.
    const std::uint8_t byte = value ? 1 : 0;
    Append(&byte, 1);
}

}  // namespace vellumo
