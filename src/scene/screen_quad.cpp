/*
 * Builds four-vertex pre-transformed screen quads by copying stack vertices into a new device
 * buffer, and recolours a quad in place through the vertex layout of its format.
 */
#include "scene/screen_quad.h"

#include <cstring>

namespace vellumo {

namespace {

struct RhwColourVertex {
    float x, y, z, rhw;
    std::uint32_t colour;
};
static_assert(sizeof(RhwColourVertex) == 20);

struct RhwColourTexVertex {
    float x, y, z, rhw;
    std::uint32_t colour;
    float u, v;
};
static_assert(sizeof(RhwColourTexVertex) == 28);

template <class Vertex>
bool Fill(gfx::Device& device, const Vertex (&vertices)[4], ScreenQuad& quad) {
    quad.vertices = device.CreateVertexBuffer(sizeof(vertices));
    // With no buffer, the count is zeroed so that the quad draws nothing.
    if (quad.vertices == nullptr) {
        quad.primitive_count = 0;
        return false;
    }
    auto bytes = quad.vertices->Lock();
    std::memcpy(bytes.data(), vertices, sizeof(vertices));
    quad.vertices->Unlock();
    quad.primitive = gfx::Primitive::TriangleStrip;
    quad.primitive_count = 2;
    return true;
}

}  // namespace

bool MakeColouredScreenQuad(gfx::Device& device, float width, float height, std::uint32_t argb,
                            ScreenQuad& quad) {
    const RhwColourVertex vertices[4] = {
        {0, 0, 0, 1, argb},
        {width, 0, 0, 1, argb},
        {0, height, 0, 1, argb},
        {width, height, 0, 1, argb},
    };
    quad.format = gfx::VertexFormat::RhwColor;
    quad.texture = nullptr;
    return Fill(device, vertices, quad);
}

bool MakeTexturedScreenQuad(gfx::Device& device, float left, float top, float right, float bottom,
                            std::uint32_t argb, std::shared_ptr<gfx::Texture> texture,
                            ScreenQuad& quad) {
    const RhwColourTexVertex vertices[4] = {
        {left, top, 0, 1, argb, 0, 0},
        {right, top, 0, 1, argb, 1, 0},
        {left, bottom, 0, 1, argb, 0, 1},
        {right, bottom, 0, 1, argb, 1, 1},
    };
    quad.format = gfx::VertexFormat::RhwColorTex;
    quad.texture = std::move(texture);
    return Fill(device, vertices, quad);
}

void SetScreenQuadColour(ScreenQuad& quad, std::uint32_t argb) {
    if (quad.vertices == nullptr)
        return;
    const gfx::VertexLayout& layout = gfx::LayoutOf(quad.format);
    // Formats with no colour element have a negative colour offset and are left as they are.
    if (layout.color < 0)
        return;
    auto bytes = quad.vertices->Lock();
    // Writes the 4-byte colour at the colour offset of each vertex, one stride apart; the bound
    // stops before a partial vertex. Example: with offset 16 and stride 20 over 80 bytes, it
    // writes at 16, 36, 56 and 76.
    for (std::size_t offset = std::size_t(layout.color); offset + 4 <= bytes.size();
         offset += layout.stride)
        std::memcpy(bytes.data() + offset, &argb, 4);
    quad.vertices->Unlock();
}

}  // namespace vellumo
