#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>

namespace vellumo {

// A file that cannot be opened or mapped; the message names the file and the reason.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A whole file mapped read-only, private to this process. The bytes are read from the page
// cache as they are touched, so holding a large document costs no heap; the mapping ends
// with the object. An empty file maps to an empty span.
class MappedFile {
public:
    explicit MappedFile(const std::filesystem::path& path);
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::span<const std::uint8_t> Bytes() const { return {data_, size_}; }

    // Gives the pages wholly before `offset` back to the system. A forward-only reader calls
    // this as it goes, so a file's pages and the blocks copied out of them are not resident
    // together; a page touched again is simply read again.
    void ReleaseBefore(std::size_t offset) const;

private:
    void Unmap() noexcept;

    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

// Gives the pages wholly inside `bytes` back to the system. Only for bytes of a read-only
// file mapping (a MappedFile, the program's own read-only data): such pages never hold
// changes, and one touched again is read again from the file.
void ReleaseFilePages(std::span<const std::uint8_t> bytes);

}  // namespace vellumo
