#include "platform/modules/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/modules/mapped_file.h"

namespace vellumo {

namespace {

std::string ForLine(const std::filesystem::path& path) {
    std::string text;
    for (const char c : path.string())
        text += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
    return text;
}

std::string TemplateBeside(const std::filesystem::path& path) {
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    return (folder / ("." + path.filename().string() + ".XXXXXX")).string();
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::filesystem::path CreateTemporaryBeside(const std::filesystem::path& path) {
    std::string temp = TemplateBeside(path);
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        throw FileError(ForLine(path) +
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
    std::string temp = TemplateBeside(path);
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        throw FileError(ForLine(path) +
                        ": cannot create a file beside it: " + std::strerror(errno));
    }
    bool ok = true;
    for (const auto part : parts) {
        ok = ok && WriteAll(fd, part);
    }
    ok = ok && ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
    ok = ok && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        throw FileError(ForLine(path) + ": cannot write: " + std::strerror(error));
    }
}

}  // namespace vellumo
