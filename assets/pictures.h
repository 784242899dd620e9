#pragma once

// The painters behind the built-in pack. Pure functions of their size: no randomness
// beyond fixed hashes, so the pictures are the same on every machine.

#include <cstdint>
#include <vector>

namespace vellumo::assets {

// Eight-bit B, G, R, A per texel (the A8R8G8B8 layout), rows from the top.
struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool alpha = true;  // false: X8R8G8B8, alpha ignored
    std::vector<std::uint8_t> bgra;
};

// Two signed bytes per texel (du, dv): the V8U8 layout of bump maps.
struct BumpMap {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::int8_t> dudv;
};

Picture PaintLandscape(std::uint32_t width, std::uint32_t height);
Picture PaintPictureFrame(std::uint32_t size);
Picture PaintFirePattern(std::uint32_t width, std::uint32_t height, std::uint32_t seed);
Picture PaintGreyNoise(std::uint32_t size, std::uint32_t seed, bool fine);
Picture PaintGlyphSheet(std::uint32_t slot, std::uint32_t slots);
Picture PaintHighlight(std::uint32_t size, int which);
Picture PaintStand(std::uint32_t width, std::uint32_t height);
Picture PaintArc(std::uint32_t width, std::uint32_t height, bool jagged);
Picture PaintClockFace(std::uint32_t size);
Picture PaintClockHands(std::uint32_t width, std::uint32_t height);
Picture PaintSplash(std::uint32_t size);
BumpMap PaintNoiseBump(std::uint32_t size, std::uint32_t seed);
BumpMap PaintRippleBump(std::uint32_t size);

// DirectDraw Surface files of one level.
std::vector<std::uint8_t> EncodeDds(const Picture& picture);
std::vector<std::uint8_t> EncodeDds(const BumpMap& bump);

}  // namespace vellumo::assets
