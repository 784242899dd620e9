#pragma once

// Files we write whole (settings, frames, documents): written beside their place under a
// temporary name, flushed to disk and renamed over it, so that a full disk, a file-size
// limit or a crash leaves either the old file or the whole new one, never a part, and no
// temporary file behind.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace vellumo {

// False, with *error saying why ("No space left on device"), when any step fails; the file
// at `path` is then as it was.
bool WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         std::string* error);
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text,
                         std::string* error);
// The parts one after another, the new file given the permission bits `mode`.
bool WriteFileAtomically(const std::filesystem::path& path,
                         std::initializer_list<std::span<const std::uint8_t>> parts,
                         std::filesystem::perms mode, std::string* error);

// A process over its file-size limit is killed by SIGXFSZ unless it ignores it; ignored, the
// write fails with EFBIG and is reported like a full disk. Called once at start by programs
// that write files.
void ReportFileSizeLimitAsWriteError();

}  // namespace vellumo
