/*
 * Maps a whole regular file read-only and lets callers give its pages back to the kernel once they
 * are read. MappedFile owns the mapping: a move transfers it and leaves the source empty. Unmap
 * runs on destruction, and before a move assignment takes over another mapping. An empty file is
 * accepted, but no mapping is made for it.
 */
#include "platform/modules/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace vellumo {

namespace {

// Closes the descriptor when the scope ends; the mapping stays valid without it.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Must be called right after the call that failed, since it reads errno.
[[noreturn]] void Fail(const std::filesystem::path& path, const char* step) {
    throw FileError(path.string() + ": " + step + ": " + std::strerror(errno));
}

}  // namespace

MappedFile::MappedFile(const std::filesystem::path& path) {
    // Descriptor closes the file on every exit, including the throws from Fail. The mapping stays
    // valid after the descriptor is closed.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        Fail(path, "cannot open");
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        Fail(path, "cannot read its size");
    if (!S_ISREG(info.st_mode)) {
        throw FileError(path.string() + ": not a regular file");
    }
    size_ = static_cast<std::size_t>(info.st_size);
    if (size_ == 0)
        return;
    void* map = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd.get(), 0);
    if (map == MAP_FAILED) {
        size_ = 0;
        Fail(path, "cannot map");
    }
    data_ = static_cast<const std::uint8_t*>(map);
    ::madvise(map, size_, MADV_SEQUENTIAL);
}

MappedFile::~MappedFile() {
    Unmap();
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        Unmap();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void MappedFile::Unmap() noexcept {
    if (data_ != nullptr)
        ::munmap(const_cast<std::uint8_t*>(data_), size_);
    // Clearing both fields means a later Unmap, or the destructor, does nothing.
    data_ = nullptr;
    size_ = 0;
}

void MappedFile::ReleaseBefore(std::size_t offset) const {
    if (data_ == nullptr)
        return;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // Only whole pages before offset are dropped: with 4096-byte pages, an offset of 10000
    // releases 8192 bytes. An offset past the end is clamped to the size. Pages touched again are
    // read back from the file.
    const std::size_t end = std::min(offset, size_) / page * page;
    // A read-only private mapping never holds changed pages, so dropping them loses nothing.
    if (end > 0)
        ::madvise(const_cast<std::uint8_t*>(data_), end, MADV_DONTNEED);
}

void ReleaseFilePages(std::span<const std::uint8_t> bytes) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
    // Rounds the start up and the end down, so only pages wholly inside the span are released.
    // Begin 100, size 10000 and page 4096 give first 4096 and last 8192, which is one page.
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t last = (begin + bytes.size()) / page * page;
    if (bytes.empty() || last <= first)
        return;
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

}  // namespace vellumo
