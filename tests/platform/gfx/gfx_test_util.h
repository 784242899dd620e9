#pragma once

// Small helpers for device tests: headless devices that fail loudly, textures from ARGB
// words, and pre-transformed quads placed in target pixels.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/gl_context.h"

namespace vellumo::gfx::testing {

struct Rgba {
    int r, g, b, a;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

inline Rgba PixelAt(const Image& image, uint32_t x, uint32_t y) {
    const uint8_t* p = image.At(x, y);
    return {p[0], p[1], p[2], p[3]};
}

inline Rgba FromArgb(uint32_t argb) {
    return {int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF), int(argb >> 24)};
}

inline ::testing::AssertionResult Near(Rgba got, Rgba want, int tolerance) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got " << got << ", want " << want << " +-" << tolerance;
}

// Render tests must not pass by skipping: without EGL and llvmpipe they fail here.
// clip_control false takes the path of drivers without it, where vl_clip does the flip.
inline std::unique_ptr<Device> HeadlessDevice(uint32_t width, uint32_t height,
                                              bool clip_control = true) {
    std::string error;
    auto context = CreateHeadlessEglContext(&error);
    auto device =
        context ? CreateGlDevice(std::move(context), width, height, &error, GlOptions{clip_control})
                : nullptr;
    EXPECT_NE(device, nullptr) << "no headless OpenGL device: " << error;
    return device;
}

// A 24-bit BMP file of one colour (0xRRGGBB), rows bottom up and padded to four bytes: a
// picture whose header reads without decoding it.
inline std::vector<uint8_t> SolidBmp(uint32_t width, uint32_t height, uint32_t rgb) {
    const uint32_t stride = (width * 3 + 3) / 4 * 4;
    const uint32_t offset = 14 + 40;
    std::vector<uint8_t> b;
    const auto put32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
    };
    b = {'B', 'M'};
    put32(offset + stride * height);
    put32(0);
    put32(offset);
    put32(40);
    put32(width);
    put32(height);
    put32(1 | 24u << 16);  // planes, bits per pixel
    for (int i = 0; i < 6; ++i)
        put32(0);  // no compression, sizes, resolutions, palette
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x)
            b.insert(b.end(), {uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16)});
        b.resize(b.size() + (stride - width * 3), 0);
    }
    return b;
}

inline std::shared_ptr<Texture> MakeTexture(Device& device, uint32_t width, uint32_t height,
                                            const std::vector<uint32_t>& argb) {
    auto texture = device.CreateTexture(width, height, 1, Format::A8R8G8B8);
    const Texture::Locked locked = texture->Lock();
    for (uint32_t y = 0; y < height; ++y) {
        std::memcpy(locked.bits + y * locked.pitch, &argb[y * width], width * 4);
    }
    texture->Unlock();
    return texture;
}

struct RhwVertex {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(RhwVertex) == 28);

template <typename Vertex>
std::shared_ptr<VertexBuffer> MakeBuffer(Device& device, const std::vector<Vertex>& vertices) {
    auto buffer = device.CreateVertexBuffer(uint32_t(vertices.size() * sizeof(Vertex)));
    auto span = buffer->Lock();
    std::memcpy(span.data(), vertices.data(), span.size());
    buffer->Unlock();
    return buffer;
}

// A strip over [x0, x1] x [y0, y1] in target pixels with uv (u0, v0) at the top left and
// (u1, v1) at the bottom right.
inline std::vector<RhwVertex> RhwQuad(float x0, float y0, float x1, float y1, uint32_t color,
                                      float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
    return {{x0, y0, 0, 1, color, u0, v0},
            {x1, y0, 0, 1, color, u1, v0},
            {x0, y1, 0, 1, color, u0, v1},
            {x1, y1, 0, 1, color, u1, v1}};
}

inline void DrawRhwQuad(Device& device, const std::vector<RhwVertex>& quad) {
    device.SetVertexFormat(VertexFormat::RhwColorTex);
    device.SetStreamSource(MakeBuffer(device, quad));
    device.DrawPrimitive(Primitive::TriangleStrip, 0, 2);
}

// States most tests start from: no lighting, no culling, no depth, colour from the vertex.
inline void PlainStates(Device& device) {
    device.SetRenderState(RenderState::Lighting, 0);
    device.SetRenderState(RenderState::CullMode, Cull::None);
    device.SetRenderState(RenderState::ZEnable, 0);
    device.SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    device.SetTextureStageState(0, StageState::ColorArg1, TextureArg::Diffuse);
    device.SetTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
    device.SetTextureStageState(0, StageState::AlphaArg1, TextureArg::Diffuse);
}

}  // namespace vellumo::gfx::testing
