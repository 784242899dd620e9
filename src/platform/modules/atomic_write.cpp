/*
 * Creates an empty temporary file beside a target, and wraps the atomic write that reports through
 * a string in one that throws FileError.
 */
#include "platform/modules/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files/atomic_file.h"
#include "platform/files/path_for_line.h"
#include "platform/modules/mapped_file.h"

namespace vellumo {

namespace {

// For "dir/clip.png" the template is "dir/.clip.png.XXXXXX". A bare name gets "." as its folder,
// so the later rename stays within one folder.
std::string TemplateBeside(const std::filesystem::path& path) {
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    return (folder / ("." + path.filename().string() + ".XXXXXX")).string();
}

}  // namespace

std::filesystem::path CreateTemporaryBeside(const std::filesystem::path& path) {
    std::string temp = TemplateBeside(path);
    // mkstemp replaces the six X characters in the string itself, so temp becomes the name of the
    // file it created.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        throw FileError(PathForLine(path) +
                        ": cannot create a file beside it: " + std::strerror(errno));
    }
    // mkstemp makes it private; a clip is as readable as any file the user writes.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    return temp;
}

void WriteFileAtomically(const std::filesystem::path& path,
                         std::initializer_list<std::span<const std::uint8_t>> parts,
                         std::filesystem::perms mode) {
    std::string error;
    // The four-argument overload reports through the string; a false result becomes a FileError
    // naming the path.
    if (!WriteFileAtomically(path, parts, mode, &error))
        throw FileError(PathForLine(path) + ": cannot write: " + error);
}

}  // namespace vellumo
