#pragma once

// Builds document bytes by hand, value by value, independently of the archive writer, so a
// fixture can be checked against the record layout by eye:
//
//     FixtureBytes doc;
//     doc.Str(u"VL_TimeLineControl").U32(1).I32(0).I32(0);

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace vellumo::testing {

class FixtureBytes {
public:
    FixtureBytes& Bytes(std::initializer_list<std::uint8_t> bytes) {
        data_.insert(data_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    FixtureBytes& Raw(std::span<const std::uint8_t> bytes) {
        data_.insert(data_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    FixtureBytes& U8(std::uint8_t v) { return Put(v); }
    FixtureBytes& Bool(bool v) { return Put(static_cast<std::uint8_t>(v ? 1 : 0)); }
    FixtureBytes& U16(std::uint16_t v) { return Put(v); }
    FixtureBytes& U32(std::uint32_t v) { return Put(v); }
    FixtureBytes& I32(std::int32_t v) { return Put(v); }
    FixtureBytes& I64(std::int64_t v) { return Put(v); }
    FixtureBytes& F32(float v) { return Put(v); }

    // The string header FF FE FF, the length in its shortest form, then the code units.
    FixtureBytes& Str(std::u16string_view text) {
        Bytes({0xFF, 0xFE, 0xFF});
        if (text.size() < 0xFF) {
            U8(static_cast<std::uint8_t>(text.size()));
        } else if (text.size() < 0xFFFF) {
            U8(0xFF).U16(static_cast<std::uint16_t>(text.size()));
        } else {
            U8(0xFF).U16(0xFFFF).U32(static_cast<std::uint32_t>(text.size()));
        }
        for (char16_t unit : text)
            U16(unit);
        return *this;
    }
    // A record header: class name and version.
    FixtureBytes& Record(std::u16string_view class_name, std::uint32_t version) {
        return Str(class_name).U32(version);
    }
    // A file link: name, then the 64-bit value.
    FixtureBytes& Link(std::u16string_view name, std::int64_t value) {
        return Str(name).I64(value);
    }

    const std::vector<std::uint8_t>& Data() const { return data_; }
    std::size_t Size() const { return data_.size(); }

private:
    template <class T>
    FixtureBytes& Put(T v) {
        std::uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        data_.insert(data_.end(), bytes, bytes + sizeof(T));
        return *this;
    }

    std::vector<std::uint8_t> data_;
};

}  // namespace vellumo::testing
