#pragma once

// `vellumo-doc thumbnail IN OUT.png --size N`: the picture a file manager shows for a scene
// file, as a freedesktop thumbnailer asks for it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace vellumo {

// Thumbnails are at most this many pixels on their longer side (freedesktop's largest size
// is 1024); the smallest is 1.
inline constexpr std::uint32_t kMaxThumbnailSize = 2048;

// A thumbnail of `size`: the screen's 16:9 shape, `size` wide.
struct ThumbnailSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
ThumbnailSize ThumbnailSizeFor(std::uint32_t size);

// The N of --size: a whole number from 1 to kMaxThumbnailSize.
std::optional<std::uint32_t> ParseThumbnailSize(std::string_view text);

// One frame of the first slide, a second into the show (its picture fully faded in, its
// particles out), drawn headless at ThumbnailSizeFor(size) and written to `out` as PNG. The
// exit codes of headless rendering: 0 written, 2 a scene or file that cannot be read or
// written, 3 an internal error.
int WriteThumbnail(const std::filesystem::path& in, const std::filesystem::path& out,
                   std::uint32_t size);

}  // namespace vellumo
