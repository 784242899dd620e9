#pragma once

// Small X files made by hand: a unit square in the text and binary encodings, and the
// compressed form of either, cut into blocks as small as a test wants so that blocks refer
// back into the ones before them.

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace vellumo::testing {

// A unit square in the z = 0 plane, two faces clockwise seen from -z, with texture
// coordinates that put v = 0 at the top (y = 1).
inline const char* kSquareXText = R"(xof 0303txt 0032
Mesh square {
 4;
 0.0;0.0;0.0;, 0.0;1.0;0.0;, 1.0;1.0;0.0;, 1.0;0.0;0.0;;
 2;
 3;0,1,2;, 3;0,2,3;;
 MeshTextureCoords { 4; 0.0;1.0;, 0.0;0.0;, 1.0;0.0;, 1.0;1.0;; }
}
)";

inline std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// The same square in the binary X encoding: names, braces, integer and float lists.
inline std::vector<std::uint8_t> SquareXBinary() {
    std::vector<std::uint8_t> out = Bytes("xof 0303bin 0032");
    auto u16 = [&](std::uint16_t v) {
        out.insert(out.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
    };
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto name = [&](const std::string& n) {
        u16(1);
        u32(static_cast<std::uint32_t>(n.size()));
        out.insert(out.end(), n.begin(), n.end());
    };
    auto ints = [&](std::vector<std::uint32_t> v) {
        u16(6);
        u32(static_cast<std::uint32_t>(v.size()));
        for (auto i : v)
            u32(i);
    };
    auto floats = [&](std::vector<float> v) {
        u16(7);
        u32(static_cast<std::uint32_t>(v.size()));
        for (float f : v) {
            std::uint32_t bits;
            std::memcpy(&bits, &f, 4);
            u32(bits);
        }
    };
    name("Mesh");
    name("square");
    u16(10);
    ints({4});
    floats({0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0});
    ints({2, 3, 0, 1, 2, 3, 0, 2, 3});
    name("MeshTextureCoords");
    u16(10);
    ints({4});
    floats({0, 1, 0, 0, 1, 0, 1, 1});
    u16(11);
    u16(11);
    return out;
}

// The compressed form of a plain X file ("txt " becomes "tzip", "bin " becomes "bzip"):
// the whole size, then blocks of at most `block` inflated bytes, each "CK" and raw deflate
// data that may use the block before it as its dictionary.
inline std::vector<std::uint8_t> CompressX(const std::vector<std::uint8_t>& plain,
                                           std::size_t block) {
    std::vector<std::uint8_t> out(plain.begin(), plain.begin() + 16);
    std::memcpy(&out[8], std::memcmp(&plain[8], "bin ", 4) == 0 ? "bzip" : "tzip", 4);
    const auto size = static_cast<std::uint32_t>(plain.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(size >> (8 * i)));
    const std::uint8_t* previous = nullptr;
    std::size_t previous_size = 0;
    for (std::size_t at = 16; at < plain.size(); at += block) {
        const std::size_t length = std::min(block, plain.size() - at);
        z_stream stream{};
        if (deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("deflateInit2");
        if (previous)
            deflateSetDictionary(&stream, previous, static_cast<uInt>(previous_size));
        std::vector<std::uint8_t> packed(deflateBound(&stream, length) + 16);
        stream.next_in = const_cast<Bytef*>(&plain[at]);
        stream.avail_in = static_cast<uInt>(length);
        stream.next_out = packed.data();
        stream.avail_out = static_cast<uInt>(packed.size());
        if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
            throw std::runtime_error("deflate");
        packed.resize(stream.total_out);
        deflateEnd(&stream);
        const auto stored = static_cast<std::uint16_t>(packed.size() + 2);
        out.insert(out.end(), {std::uint8_t(length), std::uint8_t(length >> 8),
                               std::uint8_t(stored), std::uint8_t(stored >> 8), 'C', 'K'});
        out.insert(out.end(), packed.begin(), packed.end());
        previous = &plain[at];
        previous_size = length;
    }
    return out;
}

}  // namespace vellumo::testing
