/*
 * Writes a file by creating a fresh temporary file beside it, writing all the parts, optionally
 * setting its mode, syncing and closing it, and then renaming it over the target. Every public
 * overload goes through WriteParts. Because the temporary file sits in the target's own folder,
 * the rename stays within one file system. If any step fails, the temporary file is unlinked and
 * the target is left as it was.
 */
#include "platform/files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace vellumo {
namespace {

// `mode` absent: the usual mode of a new file (0666 less the umask).
bool WriteParts(const std::filesystem::path& path,
                std::initializer_list<std::span<const std::uint8_t>> parts,
                const std::filesystem::perms* mode, std::string* error) {
    const auto fail = [&](int code) {
        if (error)
            *error = std::strerror(code);
        return false;
    };
    // A bare file name is written in the current folder.
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // Created with the usual mode (0666 less the umask), which mkstemp's 0600 would not give.
    static std::atomic<unsigned> serial{0};
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        // The name is hidden and unique per process and per call, for example
        // ".settings.ini.4242-0" for "settings.ini" in process 4242. With O_EXCL, a name already
        // taken fails with EEXIST; up to 100 names are tried before giving up.
        temporary = (folder / ("." + path.filename().string() + "." + std::to_string(::getpid()) +
                               "-" + std::to_string(serial++)))
                        .string();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Any error other than a taken name ends the attempt at once.
        if (fd < 0 && errno != EEXIST)
            return fail(errno);
    }
    if (fd < 0)
        return fail(EEXIST);

    int failure = 0;
    for (const std::span<const std::uint8_t> bytes : parts) {
        std::size_t done = 0;
        while (failure == 0 && done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            // A write interrupted by a signal is retried, and a write of zero bytes is treated as
            // a full disk.
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                failure = n < 0 ? errno : ENOSPC;
            else
                done += static_cast<std::size_t>(n);
        }
    }
    // The mode is set on the open file, after the data, so the umask does not reduce it.
    if (failure == 0 && mode && ::fchmod(fd, static_cast<mode_t>(*mode)) != 0)
        failure = errno;
    // The data reaches the disk before the rename, so a crash cannot leave the target's name on an
    // empty or partial file.
    if (failure == 0 && ::fsync(fd) != 0)
        failure = errno;
    // An error from close still counts, since some file systems report write failures only there.
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && std::rename(temporary.c_str(), path.c_str()) != 0)
        failure = errno;
    if (failure != 0) {
        ::unlink(temporary.c_str());
        return fail(failure);
    }
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         std::string* error) {
    return WriteParts(path, {bytes}, nullptr, error);
}

bool WriteFileAtomically(const std::filesystem::path& path,
                         std::initializer_list<std::span<const std::uint8_t>> parts,
                         std::filesystem::perms mode, std::string* error) {
    return WriteParts(path, parts, &mode, error);
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text,
                         std::string* error) {
    return WriteFileAtomically(
        path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, error);
}

void ReportFileSizeLimitAsWriteError() {
    // With SIGXFSZ ignored, a write past the size limit fails with EFBIG, and WriteParts turns
    // that into an error message.
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace vellumo
