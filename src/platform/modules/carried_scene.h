#pragma once

// A scene carried by a player executable: a single-file screensaver is the player's program
// with the scene document appended and a short trailer after it, which the player finds by
// looking at its own file. The trailer, 24 bytes at the very end of the file:
//
//   offset  size  field
//   0       8     length of the document in bytes (little-endian)
//   8       4     CRC-32 of the document
//   12      4     trailer version (1)
//   16      8     "VLXSCENE"
//
// The document ends right where the trailer begins.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

namespace vellumo {

inline constexpr std::size_t kCarriedSceneTrailerSize = 24;

// A file whose trailer mark is there but whose trailer or document does not hold together;
// what() says what is wrong, for one line after the file's name.
class DamagedCarriedScene : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CarriedScene {
    std::span<const std::uint8_t> document;
    std::uint64_t offset = 0;  // where the document begins in the file
};

// The CRC-32 (IEEE 802.3, as zip and PNG use it) of `bytes`.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

// Whether `file` ends with the trailer's mark. Says nothing about whether the rest holds.
bool HasCarriedSceneMark(std::span<const std::uint8_t> file);

// The document that `file` carries; nullopt when the file has no trailer mark at its end.
// Throws DamagedCarriedScene when the mark is there but the length, version or checksum
// does not hold.
std::optional<CarriedScene> FindCarriedScene(std::span<const std::uint8_t> file);

// The trailer that follows `document` when it is appended to a program.
std::vector<std::uint8_t> MakeCarriedSceneTrailer(std::span<const std::uint8_t> document);

// Reads only the last bytes of the file at `path`: whether it ends with the trailer mark.
// False for a file that cannot be read.
bool FileHasCarriedSceneMark(const std::filesystem::path& path);

}  // namespace vellumo
