#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace vellumo {

// A Windows module (DLL, screensaver or program) that is not what its headers claim: an
// offset, size or count that points outside the file, a section table that does not fit, a
// resource tree deeper than type, name and language. Carries the byte offset of the field
// that failed.
class DamagedModule : public std::runtime_error {
public:
    DamagedModule(std::string what_failed, std::uint64_t offset);

    const std::string& WhatFailed() const { return what_failed_; }
    std::uint64_t Offset() const { return offset_; }

private:
    std::string what_failed_;
    std::uint64_t offset_;
};

// A resource type: a name such as "VLX" (compared without regard to ASCII case, as the
// module's own lookup does), or a number such as RT_RCDATA.
using ResourceType = std::variant<std::u16string_view, std::uint16_t>;

inline constexpr std::uint16_t kResourceTypeRcData = 10;  // RT_RCDATA
inline constexpr std::u16string_view kResourceTypeVlx = u"VLX";

// Whether the bytes start like a module ("MZ"); a document never does, because it starts
// with the string marker FF FE FF.
bool LooksLikeModule(std::span<const std::uint8_t> file);

// Reads the resource directory of a PE file (32- or 64-bit) held in memory. Nothing of the
// module is loaded or run: the headers are parsed as data, every offset, size and count is
// checked against the file before it is used, and the resource tree is walked through its
// three fixed levels (type, name, language), so a damaged or cyclic tree cannot make it
// loop or recurse. The bytes are not owned and must outlive the object.
class PeResources {
public:
    // Parses the headers and locates the resource directory; throws DamagedModule. A module
    // without resources is valid and finds nothing.
    explicit PeResources(std::span<const std::uint8_t> file);

    // The bytes of the resource of that type and id (only the low 16 bits of the id count),
    // in the first language the module lists; nullopt when the module has no such resource.
    // Throws DamagedModule when the path to it is damaged.
    std::optional<std::span<const std::uint8_t>> Find(const ResourceType& type,
                                                      std::uint32_t id) const;

private:
    struct Entry {
        std::uint32_t data;  // OffsetToData: a subdirectory (high bit) or a data entry
        std::uint64_t at;    // file offset of the entry, for error reports
    };
    // Checks the directory at `offset` (from the start of the tree) and its entries against
    // the section; returns the file offset of its first entry and the entry count.
    std::pair<std::uint64_t, std::uint32_t> Entries(std::uint32_t offset, const char* level) const;
    std::optional<Entry> FindEntry(std::uint32_t dir, const ResourceType& key,
                                   const char* level) const;
    std::uint32_t Subdirectory(const Entry& entry, const char* level) const;
    bool NameMatches(std::uint32_t name_offset, std::u16string_view wanted) const;
    std::uint32_t ReadU32(std::uint64_t offset, const char* what) const;
    std::uint16_t ReadU16(std::uint64_t offset, const char* what) const;
    std::span<const std::uint8_t> MapRva(std::uint32_t rva, std::uint32_t size,
                                         std::uint64_t field_offset, const char* what) const;

    std::span<const std::uint8_t> file_;
    std::uint64_t sections_offset_ = 0;  // file offset of the section table
    std::uint16_t section_count_ = 0;
    std::uint64_t root_ = 0;       // file offset of the resource directory, 0 if none
    std::uint64_t root_size_ = 0;  // bytes of the resource section from root_ on
};

}  // namespace vellumo
