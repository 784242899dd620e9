/*
 * Reads the document's little-endian encoding from a ResourceBuffer, one value per call, in the
 * order each record reader asks for them. Fixed-size values go through ReadScalar; strings, data
 * blocks and resource files first read a length, then take that many bytes through TakeBytes, and
 * blocks wrap their bytes with the buffer's store. Every shortfall throws DamagedDocument naming
 * the kind of value, the field and an offset: where a scalar would start, or where a whole string,
 * block or resource file began.
 */
#include "archive/archive_reader.h"

#include <bit>
#include <cstring>
#include <string>

#include "archive/damaged_document.h"

namespace vellumo {

// ReadScalar copies stored bytes straight into T, which gives the stored value only on a
// little-endian host.
static_assert(std::endian::native == std::endian::little,
              "the document encoding is read by copying little-endian bytes");

namespace {

// The message is the kind, then the field in quotes when one is given, e.g. string "name".
[[noreturn]] void ThrowDamaged(const char* kind, std::string_view field, std::size_t offset,
                               const std::string& detail) {
    std::string what = kind;
    if (!field.empty())
        what += " \"" + std::string(field) + "\"";
    throw DamagedDocument(std::move(what), offset, detail);
}

std::string Shortfall(std::uint64_t needed, std::size_t left) {
    return "needs " + std::to_string(needed) + " bytes, " + std::to_string(left) + " left";
}

}  // namespace

template <class T>
T VL_IOF_R<ResourceBuffer>::ReadScalar(const char* kind, std::string_view field) {
    // Checked before Take, so a value cut off at the end throws with its start offset and the
    // bytes left, e.g. a float with 3 left reads "needs 4 bytes, 3 left".
    if (buffer_.Remaining() < sizeof(T)) {
        ThrowDamaged(kind, field, buffer_.Offset(), Shortfall(sizeof(T), buffer_.Remaining()));
    }
    T value;
    std::memcpy(&value, buffer_.Take(sizeof(T)).data(), sizeof(T));
    return value;
}

std::span<const std::uint8_t> VL_IOF_R<ResourceBuffer>::TakeBytes(std::uint64_t count,
                                                                  std::size_t value_start,
                                                                  const char* kind,
                                                                  std::string_view field) {
    // The count stays 64-bit until it is known to fit, so a 0xFFFFFFFF string length doubled to
    // bytes cannot wrap before the comparison.
    if (count > buffer_.Remaining()) {
        ThrowDamaged(kind, field, value_start,
                     "length " + std::to_string(count) + " but " +
                         std::to_string(buffer_.Remaining()) + " bytes left");
    }
    return buffer_.Take(static_cast<std::size_t>(count));
}

std::uint32_t VL_IOF_R<ResourceBuffer>::ReadStringLength(std::size_t value_start,
                                                         std::string_view field) {
    auto header_byte = [&]<class T>(T) -> T {
        if (buffer_.Remaining() < sizeof(T)) {
            ThrowDamaged("string", field, value_start,
                         "header " + Shortfall(sizeof(T), buffer_.Remaining()));
        }
        T value;
        std::memcpy(&value, buffer_.Take(sizeof(T)).data(), sizeof(T));
        return value;
    };
    // The marker bytes FF FE FF are always written and never checked.
    header_byte(std::uint8_t{});
    header_byte(std::uint16_t{});
    // A byte below 0xFF is the length; 0xFF is followed by a 16-bit length unless that is 0xFFFF,
    // which is followed by a 32-bit one, e.g. 300 units are stored FF 2C 01 after the markers.
    const auto short_length = header_byte(std::uint8_t{});
    if (short_length != 0xFF)
        return short_length;
    const auto medium_length = header_byte(std::uint16_t{});
    if (medium_length != 0xFFFF)
        return medium_length;
    return header_byte(std::uint32_t{});
}

void VL_IOF_R<ResourceBuffer>::Read(vl_string& value, std::string_view field) {
    const std::size_t start = buffer_.Offset();
    const std::uint32_t length = ReadStringLength(start, field);
    if (length == 0)
        return;  // an empty stored string keeps the destination's text
    // The length counts UTF-16 code units, two bytes each.
    const auto bytes = TakeBytes(std::uint64_t{length} * 2, start, "string", field);

    // Text ends at the first zero code unit; all stored units are consumed regardless.
    std::size_t units = 0;
    // E.g. four stored units A, B, 0, C give "AB" and still consume all eight bytes.
    while (units < length && (bytes[2 * units] | bytes[2 * units + 1]) != 0)
        ++units;
    value.resize(units);
    std::memcpy(value.data(), bytes.data(), units * 2);
}

void VL_IOF_R<ResourceBuffer>::Read(VL_DataBlock& value, std::string_view field) {
    const std::size_t start = buffer_.Offset();
    // Order: size, bytes, then the name string; a block cut short is reported at the block's
    // start.
    const auto size = ReadScalar<std::uint32_t>("data block size", field);
    value.data = SharedBytes(TakeBytes(size, start, "data block", field), buffer_.Store());
    Read(value.name, "name");
}

void VL_IOF_R<ResourceBuffer>::Read(VL_ResourceFile& value, std::string_view field) {
    const std::size_t start = buffer_.Offset();
    // Order: id, module string, size, bytes, then the name string.
    value.resource_id = ReadScalar<std::int32_t>("resource file id", field);
    Read(value.module, "module");
    const auto size = ReadScalar<std::uint32_t>("resource file size", field);
    value.data = SharedBytes(TakeBytes(size, start, "resource file", field), buffer_.Store());
    Read(value.name, "name");
}

void VL_IOF_R<ResourceBuffer>::Read(std::int64_t& value, std::string_view field) {
    value = ReadScalar<std::int64_t>("64-bit integer", field);
}

void VL_IOF_R<ResourceBuffer>::Read(float& value, std::string_view field) {
    value = ReadScalar<float>("float", field);
}

void VL_IOF_R<ResourceBuffer>::Read(Point& value, std::string_view field) {
    value.x = ReadScalar<std::int32_t>("point", field);
    value.y = ReadScalar<std::int32_t>("point", field);
}

void VL_IOF_R<ResourceBuffer>::Read(std::uint32_t& value, std::string_view field) {
    value = ReadScalar<std::uint32_t>("unsigned 32-bit value", field);
}

void VL_IOF_R<ResourceBuffer>::Read(std::uint8_t& value, std::string_view field) {
    value = ReadScalar<std::uint8_t>("byte", field);
}

void VL_IOF_R<ResourceBuffer>::Read(bool& value, std::string_view field) {
    // Any nonzero byte reads as true.
    value = ReadScalar<std::uint8_t>("bool", field) != 0;
}

void VL_IOF_R<ResourceBuffer>::Read(std::int32_t& value, std::string_view field) {
    value = ReadScalar<std::int32_t>("32-bit integer", field);
}

}  // namespace vellumo
