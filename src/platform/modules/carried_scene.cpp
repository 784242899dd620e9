/*
 * Reads and writes the 24-byte trailer that lets a program carry a scene document at its end.
 * MakeCarriedSceneTrailer writes the length, CRC-32 and version little-endian, followed by the
 * mark, in the order FindCarriedScene reads them back. The mark tests decide whether a file claims
 * a scene at all. Only a file that ends in the mark can raise DamagedCarriedScene.
 */
#include "platform/modules/carried_scene.h"

#include <array>
#include <cstring>
#include <fstream>
#include <string>

namespace vellumo {

namespace {

constexpr std::array<std::uint8_t, 8> kMark = {'V', 'L', 'X', 'S', 'C', 'E', 'N', 'E'};
constexpr std::uint32_t kTrailerVersion = 1;

// Builds at compile time the byte table of the reflected CRC-32 that the header names. Crc32 then
// consumes one byte per table lookup.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr auto kCrcTable = MakeCrcTable();

// Reads from the last byte back, so the first byte is the least significant: {0x10, 0x00} gives
// 16.
std::uint64_t ReadLe(std::span<const std::uint8_t> bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = bytes.size(); i-- > 0;)
        value = (value << 8) | bytes[i];
    return value;
}

// Writes the low `size` bytes of value, least significant first, matching ReadLe.
void AppendLe(std::vector<std::uint8_t>& out, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (const std::uint8_t b : bytes)
        c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

bool HasCarriedSceneMark(std::span<const std::uint8_t> file) {
    return file.size() >= kMark.size() &&
           std::memcmp(file.data() + file.size() - kMark.size(), kMark.data(), kMark.size()) == 0;
}

std::optional<CarriedScene> FindCarriedScene(std::span<const std::uint8_t> file) {
    if (!HasCarriedSceneMark(file))
        return std::nullopt;
    // A file of 8 to 23 bytes that ends in the mark counts as damaged, not as having no mark.
    if (file.size() < kCarriedSceneTrailerSize)
        throw DamagedCarriedScene("the carried scene's trailer is cut short");
    const auto trailer = file.last(kCarriedSceneTrailerSize);
    const std::uint64_t length = ReadLe(trailer.subspan(0, 8));
    const auto crc = static_cast<std::uint32_t>(ReadLe(trailer.subspan(8, 4)));
    const auto version = static_cast<std::uint32_t>(ReadLe(trailer.subspan(12, 4)));
    if (version != kTrailerVersion) {
        throw DamagedCarriedScene("the carried scene's trailer has version " +
                                  std::to_string(version) + ", not " +
                                  std::to_string(kTrailerVersion));
    }
    const std::uint64_t room = file.size() - kCarriedSceneTrailerSize;
    // A length of zero is rejected, as is one that would reach back past the file's start.
    if (length == 0 || length > room) {
        throw DamagedCarriedScene("the carried scene's trailer gives a length of " +
                                  std::to_string(length) + " bytes, but " + std::to_string(room) +
                                  " bytes stand before it");
    }
    // For a 1000-byte file with a length of 200, room is 976 and the document spans bytes 776 to
    // 975. Both casts fit, since offset plus length equals room.
    const std::uint64_t offset = room - length;
    const auto document =
        file.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    if (Crc32(document) != crc)
        throw DamagedCarriedScene("the carried scene does not match its checksum");
    return CarriedScene{document, offset};
}

std::vector<std::uint8_t> MakeCarriedSceneTrailer(std::span<const std::uint8_t> document) {
    std::vector<std::uint8_t> trailer;
    trailer.reserve(kCarriedSceneTrailerSize);
    AppendLe(trailer, document.size(), 8);
    AppendLe(trailer, Crc32(document), 4);
    AppendLe(trailer, kTrailerVersion, 4);
    trailer.insert(trailer.end(), kMark.begin(), kMark.end());
    return trailer;
}

bool FileHasCarriedSceneMark(const std::filesystem::path& path) {
    // Opening at the end makes tellg give the file's size. A failed tellg returns -1, which the
    // size check below also rejects.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return false;
    const std::streamoff size = file.tellg();
    if (size < static_cast<std::streamoff>(kMark.size()))
        return false;
    std::array<std::uint8_t, kMark.size()> tail{};
    file.seekg(size - static_cast<std::streamoff>(kMark.size()));
    file.read(reinterpret_cast<char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
    // A short or failed read leaves the stream false, so the result is false.
    return file && tail == kMark;
}

}  // namespace vellumo
