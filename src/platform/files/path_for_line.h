#pragma once

#include <filesystem>
#include <string>

namespace vellumo {

// A path made safe for a one-line message: control characters become '?'. Inline, so that
// FFmpeg's module, which links none of our libraries, says paths the same way.
inline std::string PathForLine(const std::filesystem::path& path) {
    std::string text;
    for (const char c : path.string())
        text += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
    return text;
}

}  // namespace vellumo
