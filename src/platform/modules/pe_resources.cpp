/*
 * Finds one resource's bytes in a PE module held in memory, parsing it purely as data. The
 * constructor follows the DOS header, PE signature, file header and optional header to the
 * resource table. It maps that table's address through the section table and keeps the tree's file
 * offset and the bytes left in its section as root_ and root_size_. Find then descends the tree's
 * three levels through FindEntry, Entries and Subdirectory, and MapRva turns the data entry's
 * address back into file bytes. Every field read goes through ReadU16 or ReadU32, which throw
 * DamagedModule rather than read past the file.
 */
#include "platform/modules/pe_resources.h"

#include <algorithm>
#include <cstring>

namespace vellumo {

namespace {

// Offsets and sizes of the few PE structures the resource lookup needs.
constexpr std::uint64_t kDosHeaderSize = 64;
constexpr std::uint64_t kNewHeaderPointer = 0x3C;  // e_lfanew
constexpr std::uint64_t kFileHeaderSize = 20;      // after the 4-byte "PE\0\0"
constexpr std::uint64_t kSectionHeaderSize = 40;
constexpr std::uint16_t kMagicPe32 = 0x10B;
constexpr std::uint16_t kMagicPe32Plus = 0x20B;
// Index of the resource table among the optional header's data directories, each of which is 8
// bytes: an address, then a size.
constexpr std::uint32_t kResourceDirectoryIndex = 2;
// A resource directory header is 16 bytes and ends with its named and numbered entry counts at +12
// and +14; its 8-byte entries follow it directly.
constexpr std::uint64_t kDirectoryHeaderSize = 16;
constexpr std::uint64_t kDirectoryEntrySize = 8;
constexpr std::uint64_t kDataEntrySize = 16;
// Set in an entry's name field, it marks a string name; set in its data field, it marks a
// subdirectory rather than a data entry.
constexpr std::uint32_t kHighBit = 0x80000000u;

// Lowercase hex without leading zeros; the do-while gives 0 its one digit, so 0 prints as 0x0 and
// 255 as 0xff.
std::string Hex(std::uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    do {
        text.insert(text.begin(), kDigits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    return "0x" + text;
}

// Folds only a to z; every other code unit, non-ASCII letters included, compares as it stands.
char16_t AsciiUpper(char16_t c) {
    return (c >= u'a' && c <= u'z') ? c - u'a' + u'A' : c;
}

}  // namespace

// The message reads, for example, "damaged module: no PE signature at byte 128", while the reason
// and the offset stay available apart.
DamagedModule::DamagedModule(std::string what_failed, std::uint64_t offset)
    : std::runtime_error("damaged module: " + what_failed + " at byte " + std::to_string(offset)),
      what_failed_(std::move(what_failed)),
      offset_(offset) {}

// Fewer than two bytes never match.
bool LooksLikeModule(std::span<const std::uint8_t> file) {
    return file.size() >= 2 && file[0] == 'M' && file[1] == 'Z';
}

// The bound is tested by subtraction after offset <= size, so a huge offset cannot wrap offset +
// 4: with a 100-byte file, offset 96 reads bytes 96 to 99 and offset 97 throws. memcpy avoids an
// unaligned read.
std::uint32_t PeResources::ReadU32(std::uint64_t offset, const char* what) const {
    if (offset > file_.size() || file_.size() - offset < 4) {
        throw DamagedModule(std::string(what) + " past the end of the file", offset);
    }
    std::uint32_t value;
    std::memcpy(&value, file_.data() + offset, 4);
    return value;
}

// Same bounds rule as ReadU32, for two bytes.
std::uint16_t PeResources::ReadU16(std::uint64_t offset, const char* what) const {
    if (offset > file_.size() || file_.size() - offset < 2) {
        throw DamagedModule(std::string(what) + " past the end of the file", offset);
    }
    std::uint16_t value;
    std::memcpy(&value, file_.data() + offset, 2);
    return value;
}

PeResources::PeResources(std::span<const std::uint8_t> file) : file_(file) {
    // The whole 64-byte DOS header must be present before its e_lfanew field is read.
    if (file_.size() < kDosHeaderSize)
        throw DamagedModule("DOS header truncated", 0);
    if (!LooksLikeModule(file_))
        throw DamagedModule("no MZ signature", 0);

    const std::uint64_t pe = ReadU32(kNewHeaderPointer, "PE header pointer");
    // The 4-byte signature and the 20-byte file header must both fit; testing by subtraction keeps
    // a pointer near 2^32 from wrapping.
    if (pe > file_.size() || file_.size() - pe < 4 + kFileHeaderSize) {
        throw DamagedModule("PE header pointer " + Hex(pe) + " outside the file",
                            kNewHeaderPointer);
    }
    if (std::memcmp(file_.data() + pe, "PE\0\0", 4) != 0) {
        throw DamagedModule("no PE signature", pe);
    }
    const std::uint64_t header = pe + 4;
    // File header fields: the section count at +2 and the optional header's size at +16. The
    // section table starts right after the optional header, at whatever size the header claims.
    section_count_ = ReadU16(header + 2, "section count");
    const std::uint16_t optional_size = ReadU16(header + 16, "optional header size");
    const std::uint64_t optional = header + kFileHeaderSize;
    sections_offset_ = optional + optional_size;
    // Division rather than multiplication avoids overflow: with 200 bytes after the table's start,
    // 200 / 40 = 5, so 5 sections fit and 6 throw.
    if (sections_offset_ > file_.size() ||
        (file_.size() - sections_offset_) / kSectionHeaderSize < section_count_) {
        throw DamagedModule(
            "section table of " + std::to_string(section_count_) + " sections outside the file",
            header + 2);
    }

    const std::uint16_t magic = ReadU16(optional, "optional header magic");
    std::uint64_t count_at = 0;
    std::uint64_t directories_at = 0;
    // The data directory count and the directory array come 16 bytes later in PE32+, because
    // several fields before them are 64-bit there.
    if (magic == kMagicPe32) {
        count_at = 92;
        directories_at = 96;
    } else if (magic == kMagicPe32Plus) {
        count_at = 108;
        directories_at = 112;
    } else {
        throw DamagedModule("unknown optional header magic " + Hex(magic), optional);
    }
    // The claimed size must reach the start of the directory array, which also covers the 4-byte
    // count read just below.
    if (optional_size < directories_at) {
        throw DamagedModule(
            "optional header of " + std::to_string(optional_size) + " bytes too short",
            header + 16);
    }
    const std::uint32_t directory_count = ReadU32(optional + count_at, "data directory count");
    // Directories are indexed from zero, so the resource table exists only when the count is at
    // least three.
    if (directory_count <= kResourceDirectoryIndex)
        return;  // no resources
    const std::uint64_t entry = directories_at + kResourceDirectoryIndex * 8;
    // The resource table's address and size are 8 bytes at directory index 2; they must lie inside
    // the optional header's claimed size, not merely inside the file.
    if (entry + 8 > optional_size) {
        throw DamagedModule("resource directory entry outside the optional header",
                            optional + count_at);
    }
    const std::uint32_t rva = ReadU32(optional + entry, "resource directory address");
    if (rva == 0)
        return;

    // The tree's offsets are relative to its start and may reach anywhere in its section.
    for (std::uint16_t i = 0; i < section_count_; ++i) {
        const std::uint64_t at = sections_offset_ + i * kSectionHeaderSize;
        const std::uint32_t address = ReadU32(at + 12, "section address");
        const std::uint32_t raw_size = ReadU32(at + 16, "section size");
        const std::uint32_t raw_offset = ReadU32(at + 20, "section file offset");
        // A section holds the address only when it falls within its first raw_size bytes; sections
        // whose file data does not cover it are passed over.
        if (rva < address || rva - address >= raw_size)
            continue;
        const std::uint64_t end = std::uint64_t{raw_offset} + raw_size;
        if (end > file_.size()) {
            throw DamagedModule("resource section ends at " + std::to_string(end) +
                                    ", past the end of the file (" + std::to_string(file_.size()) +
                                    " bytes)",
                                at + 16);
        }
        // Example: address 0x5000, in a section at 0x4000 stored at file offset 0x1000 with 0x3000
        // bytes, gives root_ 0x2000 and root_size_ 0x2000. That is the rest of the section,
        // against which every tree offset is later checked.
        root_ = std::uint64_t{raw_offset} + (rva - address);
        root_size_ = end - root_;
        // Too short to hold even the root directory's header.
        if (root_size_ < kDirectoryHeaderSize) {
            throw DamagedModule("resource directory truncated", root_);
        }
        return;
    }
    // Reached only when no section contains the address.
    throw DamagedModule("resource directory address " + Hex(rva) + " outside every section",
                        optional + entry);
}

// Converts an address and length to file bytes through the first section that contains the
// address. The range must lie within both that section's raw data and the file.
std::span<const std::uint8_t> PeResources::MapRva(std::uint32_t rva, std::uint32_t size,
                                                  std::uint64_t field_offset,
                                                  const char* what) const {
    for (std::uint16_t i = 0; i < section_count_; ++i) {
        const std::uint64_t at = sections_offset_ + i * kSectionHeaderSize;
        const std::uint32_t address = ReadU32(at + 12, "section address");
        const std::uint32_t raw_size = ReadU32(at + 16, "section size");
        const std::uint32_t raw_offset = ReadU32(at + 20, "section file offset");
        if (rva < address || rva - address >= raw_size)
            continue;
        const std::uint64_t inside = rva - address;
        const std::uint64_t start = raw_offset + inside;
        // inside is below raw_size by the test above, so raw_size - inside cannot wrap; each limit
        // is again compared by subtraction.
        if (size > raw_size - inside || start > file_.size() || size > file_.size() - start) {
            throw DamagedModule(std::string(what) + " of " + std::to_string(size) +
                                    " bytes runs past its section or the file",
                                field_offset);
        }
        return file_.subspan(static_cast<std::size_t>(start), size);
    }
    throw DamagedModule(std::string(what) + " address " + Hex(rva) + " outside every section",
                        field_offset);
}

// name_offset counts from root_ like every tree offset. The string there is a 16-bit length
// followed by that many UTF-16 units.
bool PeResources::NameMatches(std::uint32_t name_offset, std::u16string_view wanted) const {
    if (name_offset > root_size_ || root_size_ - name_offset < 2) {
        throw DamagedModule("resource name offset " + Hex(name_offset) + " outside the section",
                            root_ + name_offset);
    }
    const std::uint64_t at = root_ + name_offset;
    const std::uint16_t length = ReadU16(at, "resource name length");
    // The bounds check runs before the length comparison, so a name that runs past the section
    // throws even when it could not match.
    if ((root_size_ - name_offset - 2) / 2 < length) {
        throw DamagedModule(
            "resource name of " + std::to_string(length) + " characters runs past the section", at);
    }
    if (length != wanted.size())
        return false;
    // Compares unit by unit with ASCII case folded, so "vlx" in the module matches "VLX".
    for (std::uint16_t i = 0; i < length; ++i) {
        const auto unit = static_cast<char16_t>(ReadU16(at + 2 + 2u * i, "resource name"));
        if (AsciiUpper(unit) != AsciiUpper(wanted[i]))
            return false;
    }
    return true;
}

std::pair<std::uint64_t, std::uint32_t> PeResources::Entries(std::uint32_t offset,
                                                             const char* level) const {
    if (offset > root_size_ || root_size_ - offset < kDirectoryHeaderSize) {
        throw DamagedModule(std::string(level) + " directory offset " + Hex(offset) +
                                " outside the resource section",
                            root_ + std::min<std::uint64_t>(offset, root_size_));
    }
    const std::uint64_t at = root_ + offset;
    // Summed in 32 bits, so two counts of 65535 give 131070 rather than wrapping.
    const std::uint32_t count = std::uint32_t{ReadU16(at + 12, "named entry count")} +
                                ReadU16(at + 14, "numbered entry count");
    // The entries must fit in what is left of the section after the 16-byte header: with 40 bytes
    // left after it, 5 entries fit and 6 throw.
    if ((root_size_ - offset - kDirectoryHeaderSize) / kDirectoryEntrySize < count) {
        throw DamagedModule(std::string(level) + " directory of " + std::to_string(count) +
                                " entries runs past the resource section",
                            at + 12);
    }
    return {at + kDirectoryHeaderSize, count};
}

// Scans the directory's entries in order and returns the first whose name matches the key. A
// string key matches only named entries; a number matches only numbered ones, by their low 16
// bits. The data field is returned as read, for Subdirectory or Find to interpret.
std::optional<PeResources::Entry> PeResources::FindEntry(std::uint32_t dir, const ResourceType& key,
                                                         const char* level) const {
    const auto [first, count] = Entries(dir, level);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t at = first + i * kDirectoryEntrySize;
        const std::uint32_t name = ReadU32(at, "resource entry");
        const bool named = (name & kHighBit) != 0;
        bool match = false;
        if (const auto* wanted = std::get_if<std::u16string_view>(&key)) {
            // The && keeps NameMatches, and its bounds checks, from running on numbered entries.
            match = named && NameMatches(name & ~kHighBit, *wanted);
        } else {
            match = !named && (name & 0xFFFF) == std::get<std::uint16_t>(key);
        }
        if (match)
            return Entry{ReadU32(at + 4, "resource entry"), at + 4};
    }
    return std::nullopt;
}

// A type or name entry must lead to a further directory. The returned offset, without the high
// bit, is again relative to root_.
std::uint32_t PeResources::Subdirectory(const Entry& entry, const char* level) const {
    if ((entry.data & kHighBit) == 0) {
        throw DamagedModule(std::string(level) + " entry points at data, not a directory",
                            entry.at);
    }
    return entry.data & ~kHighBit;
}

std::optional<std::span<const std::uint8_t>> PeResources::Find(const ResourceType& type,
                                                               std::uint32_t id) const {
    // Nonzero only when the constructor found a resource directory, so a module without one finds
    // nothing.
    if (root_size_ == 0)
        return std::nullopt;

    // Exactly three levels: type, name, language. Each step descends one fixed level or
    // fails, so an entry that points back up the tree cannot cause a loop.
    const auto type_entry = FindEntry(0, type, "type");
    if (!type_entry)
        return std::nullopt;
    // The id is cut to 16 bits here, so 0x10005 looks up name 5.
    const auto name_entry = FindEntry(Subdirectory(*type_entry, "type"),
                                      static_cast<std::uint16_t>(id & 0xFFFF), "name");
    if (!name_entry)
        return std::nullopt;

    // The first language listed; a module built for one language has only that one.
    const auto [first, count] = Entries(Subdirectory(*name_entry, "name"), "language");
    if (count == 0)
        return std::nullopt;
    // Only the first entry's data field is read; its name, the language, is not compared.
    const Entry language{ReadU32(first + 4, "resource entry"), first + 4};
    if ((language.data & kHighBit) != 0) {
        throw DamagedModule("resource tree deeper than type, name and language", language.at);
    }
    // A data entry is 16 bytes: the resource's address, its size, then fields not used here.
    if (language.data > root_size_ || root_size_ - language.data < kDataEntrySize) {
        throw DamagedModule(
            "resource data entry " + Hex(language.data) + " outside the resource section",
            language.at);
    }
    const std::uint64_t at = root_ + language.data;
    const std::uint32_t rva = ReadU32(at, "resource data address");
    const std::uint32_t size = ReadU32(at + 4, "resource data size");
    // The data entry holds an address in the loaded image, not a tree offset, so it is mapped
    // through the section table again.
    return MapRva(rva, size, at, "resource data");
}

}  // namespace vellumo
