#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/document.h"
#include "platform/files/path_for_line.h"
#include "player/scene_driver.h"

namespace vellumo {

class MappedFile;

// A document that cannot be loaded; what() is the one line the user is told: what failed
// and where (for damage inside the document, the byte offset).
class DocumentLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of a scene document: a .vlx file, the resource VLX 107 of a Windows screensaver
// or module (read as data, never run), or the built-in demo. A file stays mapped while the
// object lives, so every render unit can read its own copy of the scene from it.
class DocumentFile {
public:
    // Throws DocumentLoadError when the file cannot be opened or holds no document.
    static std::shared_ptr<const DocumentFile> Open(const DocumentSource& source);
    ~DocumentFile();

    std::span<const std::uint8_t> Bytes() const { return bytes_; }
    // How messages name it: the path, or "the built-in demo scene".
    const std::string& Name() const { return name_; }
    // Whether the file is a module, whose own resources (the splash) stand before the pack.
    bool IsModule() const { return is_module_; }

    // The slide show and resource manager, read anew on every call. Throws
    // DocumentLoadError naming the byte offset of any damage; std::bad_alloc passes through.
    SceneDocument Read() const;

private:
    DocumentFile() = default;

    std::unique_ptr<MappedFile> file_;
    std::span<const std::uint8_t> bytes_;
    // Set when the bytes cannot change while they are read: the scene's embedded files then
    // stay where they lie. A file on disk may be rewritten in place as the scene plays (and a
    // mapped page past a file cut short cannot be read), so its files are copied out.
    std::shared_ptr<const ByteStore> store_;
    std::uint64_t start_ = 0;  // where the document begins in the file
    std::string name_;
    bool is_module_ = false;
};

}  // namespace vellumo
