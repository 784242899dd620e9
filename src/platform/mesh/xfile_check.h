#pragma once

// An X file's structure, checked by us before the mesh importer reads a byte of it. The
// importer is a system library that trusts what a file states; a file from a document may
// state anything. The check walks the whole file (text, binary, or compressed, which it
// inflates itself) and accepts it only when every object is closed, nesting stays shallow,
// and every mesh's counts fit the numbers that follow them and the indices name vertices,
// normals and materials that exist.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vellumo::mesh {

// Ceilings of a mesh we load: 16-bit indices reach 65536 vertices; a face of more corners
// than any modeller writes, or more faces than the vertices can form, is damage.
inline constexpr std::uint32_t kMaxXFileVertices = 65536;
inline constexpr std::uint32_t kMaxXFileFaces = 1u << 20;
inline constexpr std::uint32_t kMaxXFileFaceCorners = 64;
inline constexpr std::uint32_t kMaxXFileNesting = 32;
// A compressed file inflates to at most this many bytes.
inline constexpr std::size_t kMaxXFileInflated = std::size_t{32} << 20;

// A file that passed: the bytes the importer may read. For a compressed file that is the
// inflated content under a plain header, so the importer never decompresses anything.
struct CheckedXFile {
    std::vector<std::uint8_t> inflated;  // empty unless the file was compressed
    std::span<const std::uint8_t> original;

    std::span<const std::uint8_t> Bytes() const {
        return inflated.empty() ? original : std::span<const std::uint8_t>(inflated);
    }
};

// Nothing, with *error saying what and where (a byte offset), for a file that is not a
// well-formed X file within the ceilings above.
std::optional<CheckedXFile> CheckXFile(std::span<const std::uint8_t> bytes, std::string* error);

}  // namespace vellumo::mesh
