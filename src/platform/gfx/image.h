#pragma once

// Pictures on the CPU: decoded files, read-back render targets, PNG output.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/types.h"

namespace vellumo::gfx {

// Eight-bit RGBA, rows from the top.
struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;

    const uint8_t* At(uint32_t x, uint32_t y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// A decoded file as the device wants it: level-0 texels in `format`, rows of RowPitch bytes.
struct DecodedImage {
    Format format = Format::A8R8G8B8;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> texels;
};

// JPEG, PNG, BMP or DDS, recognised by their signatures. Gives nothing and sets *error for
// anything unknown, damaged or unreasonably large.
std::optional<DecodedImage> DecodeImage(std::span<const uint8_t> bytes, std::string* error);

// The size and format DecodeImage would give, read from the header alone: BMP, PNG, JPEG
// and DDS (a BMP or DDS whose header reads always decodes; the others may still fail on
// their data). Nothing for other files or a header that does not read.
struct ImageHeader {
    Format format = Format::A8R8G8B8;
    uint32_t width = 0;
    uint32_t height = 0;
};
std::optional<ImageHeader> PeekImage(std::span<const uint8_t> bytes);

// Expands DXT blocks to A8R8G8B8 texels, for drivers that cannot sample them directly.
std::vector<uint8_t> DecompressDxt(Format format, uint32_t width, uint32_t height,
                                   std::span<const uint8_t> blocks);

// Converts texels of a colour format to the RGBA layout of Image.
Image ToImage(const DecodedImage& decoded);

bool WritePng(const std::filesystem::path& path, const Image& image, std::string* error);

// The image at another size, filtered as a linear blit filters: each output pixel's centre
// samples the source bilinearly, edges clamped.
Image ScaleImage(const Image& image, uint32_t width, uint32_t height);

}  // namespace vellumo::gfx
