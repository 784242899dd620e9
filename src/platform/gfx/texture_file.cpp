/*
 * Turns encoded image bytes, read from a file or given in memory, into a device texture.
 * DecodeImage yields the size, format and texels, and CreateTextureFromImage asks the device for a
 * texture of that size and fills it. Every failure writes one Warn line naming the path or "from
 * memory" and returns null. The optional width and height outputs are written only when a texture
 * comes back, so the caller's variables are left as they were on failure.
 */
#include <cstdio>
#include <fstream>

#include "platform/gfx/device.h"
#include "platform/log/warn.h"

namespace vellumo::gfx {

namespace {

// Image files larger than this are refused rather than read whole into memory.
constexpr std::streamoff kMaxFileBytes = std::streamoff(512) << 20;

std::shared_ptr<Texture> Fail(const std::string& what, const std::string& why) {
    Warn("cannot load image " + what + ": " + why);
    return nullptr;
}

std::shared_ptr<Texture> Create(Device& device, std::span<const uint8_t> bytes, bool mip_chain,
                                uint32_t* width, uint32_t* height, const std::string& what) {
    std::string error;
    const auto decoded = DecodeImage(bytes, &error);
    if (!decoded) {
        return Fail(what, error);
    }
    auto texture = CreateTextureFromImage(device, *decoded, mip_chain, what);
    // CreateTextureFromImage has already warned through Fail, so this returns null without a
    // second line.
    if (!texture) {
        return nullptr;
    }
    if (width) {
        *width = decoded->width;
    }
    if (height) {
        *height = decoded->height;
    }
    return texture;
}

}  // namespace

std::shared_ptr<Texture> CreateTextureFromImage(Device& device, const DecodedImage& image,
                                                bool mip_chain, const std::string& what) {
    // mip_chain selects a level count of 0 instead of 1; either is handed to the device as it
    // stands.
    auto texture = device.CreateTexture(image.width, image.height, mip_chain ? 0 : 1, image.format);
    if (!texture) {
        return Fail(what, "the device cannot create the texture");
    }
    if (!texture->Fill(image.texels)) {
        return Fail(what, "decoded texels do not match the texture");
    }
    return texture;
}

std::shared_ptr<Texture> CreateTextureFromMemory(Device& device, std::span<const uint8_t> bytes,
                                                 bool mip_chain, uint32_t* width,
                                                 uint32_t* height) {
    return Create(device, bytes, mip_chain, width, height, "from memory");
}

std::shared_ptr<Texture> CreateTextureFromFile(Device& device, const std::string& path,
                                               bool mip_chain, uint32_t* width, uint32_t* height) {
    // Opened at its end (ate) so that tellg below gives the file size without reading anything.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return Fail(path, "cannot open the file");
    }
    const std::streamoff size = in.tellg();
    // tellg returns -1 when it fails; a file above kMaxFileBytes (512 << 20 bytes) is refused
    // before the buffer is allocated.
    if (size < 0 || size > kMaxFileBytes) {
        return Fail(path, "file too large");
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // Back to the start, since ate left the position at the end; a read that gets fewer than size
    // bytes fails the stream and takes the branch below.
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        return Fail(path, "cannot read the file");
    }
    return Create(device, bytes, mip_chain, width, height, path);
}

}  // namespace vellumo::gfx
