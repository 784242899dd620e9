#pragma once

#include <cstdint>
#include <memory>

#include "platform/gfx/device.h"
#include "platform/math/matrix.h"

namespace vellumo {

// Four pre-transformed vertices (target pixels, y down) with their own vertex buffer and
// texture, drawn as a strip of two triangles: the loading splash and the slide show's fade
// overlay. The splash's vertices carry texture coordinates (28 bytes); the overlay's only a
// colour (20 bytes).
struct ScreenQuad {
    std::shared_ptr<gfx::VertexBuffer> vertices;
    std::shared_ptr<gfx::Texture> texture;
    std::uint32_t primitive_count = 0;
    gfx::Primitive primitive = gfx::Primitive::TriangleStrip;
    gfx::VertexFormat format = gfx::VertexFormat::RhwColorTex;
    Mat4 world = Mat4::Identity();      // composed world transform
    Mat4 transform = Mat4::Identity();  // its own transform
};

// A colour-only quad from (0, 0) to (width, height) in one colour (ARGB). False, and the
// quad left empty, when the device gives no buffer.
bool MakeColouredScreenQuad(gfx::Device& device, float width, float height, std::uint32_t argb,
                            ScreenQuad& quad);

// A textured quad over [left, right] x [top, bottom] with uv (0, 0) at the top left.
bool MakeTexturedScreenQuad(gfx::Device& device, float left, float top, float right, float bottom,
                            std::uint32_t argb, std::shared_ptr<gfx::Texture> texture,
                            ScreenQuad& quad);

// Sets the colour of all four vertices in place; nothing is allocated.
void SetScreenQuadColour(ScreenQuad& quad, std::uint32_t argb);

}  // namespace vellumo
