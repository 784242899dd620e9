#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>

namespace vellumo {

// Writes the parts one after another to `path` through a temporary file in the same folder,
// flushed to disk and then renamed over `path`: readers see the old file or the whole new
// one, never a part, and a failure (a full disk, a folder that cannot be written) leaves no
// temporary file behind. `mode` gives the permission bits of the new file. Throws FileError
// naming `path` and the reason.
void WriteFileAtomically(const std::filesystem::path& path,
                         std::initializer_list<std::span<const std::uint8_t>> parts,
                         std::filesystem::perms mode = std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::owner_write |
                                                       std::filesystem::perms::group_read |
                                                       std::filesystem::perms::others_read);

// The name of a new, empty temporary file beside `path` (same folder, so a rename can take
// its place), readable as the user's umask allows. Throws FileError when the folder cannot be
// written.
std::filesystem::path CreateTemporaryBeside(const std::filesystem::path& path);

}  // namespace vellumo
