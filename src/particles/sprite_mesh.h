#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/math/vector.h"
#include "scene/render_services.h"

namespace vellumo {

// The sprite vertex: position in picture pixels, ARGB colour, one texture coordinate pair.
struct SpriteVertex {
    float x = 0, y = 0, z = 0;
    std::uint32_t colour = 0;
    float u = 0, v = 0;
};
static_assert(sizeof(SpriteVertex) == 24, "the PosColorTex layout");

// The texture rectangle of one quad.
struct SpriteTexRect {
    float left = 0, right = 1.0f, top = 0, bottom = 1.0f;
};

// One quad: the corner where both axes start, the full right and down edges.
struct SpriteQuad {
    Vec3 origin;
    Vec3 right;
    Vec3 down;
    std::uint32_t colour = 0;
    SpriteTexRect tex;
};

// The mesh of a sprite batch: four vertices and two indexed triangles per sprite, in one
// vertex buffer drawn at once. Sixteen-bit indices reach 16,383 sprites (the next quad would
// use the index 0xFFFF); a larger batch is split into meshes of that many sprites, each with
// its own vertex buffer, and all share the one index buffer.
class VL_SpriteArrayT {
public:
    static constexpr std::uint32_t kSpritesPerMesh = 16383;

    // New buffers for `sprites` quads; the index buffer is written here once and never again.
    // Without a device there are no buffers, and nothing is written or drawn.
    void BuildBuffers(std::uint32_t sprites);

    // The sprites the buffers were built for.
    std::uint32_t SpriteCapacity() const { return vertex_count_ / 4; }
    std::uint32_t VertexCount() const { return vertex_count_; }
    std::uint32_t PrimitiveCount() const { return primitive_count_; }
    // One batch per mesh of at most kSpritesPerMesh sprites; sprite_count is that mesh's size.
    std::span<SpriteBatch> Batches() { return batches_; }
    std::span<const SpriteBatch> Batches() const { return batches_; }

    // Writes the quads of sprites [0, quads.size()) into the vertex buffers, mesh by mesh.
    // `quad_of(i)` gives the quad of sprite i.
    template <typename QuadOf>
    void WriteSprites(std::uint32_t count, QuadOf&& quad_of);

    // The four vertices of a quad, in index order: bottom-left, top-left, bottom-right,
    // top-right (with the default axes), each with its corner's texture coordinates.
    static void WriteQuad(std::span<SpriteVertex, 4> out, const SpriteQuad& quad);

private:
    std::uint32_t vertex_count_ = 0;
    std::uint32_t primitive_count_ = 0;
    std::vector<SpriteBatch> batches_;
};

template <typename QuadOf>
void VL_SpriteArrayT::WriteSprites(std::uint32_t count, QuadOf&& quad_of) {
    std::uint32_t first = 0;
    for (SpriteBatch& batch : batches_) {
        if (first >= count)
            break;
        const std::uint32_t in_mesh = std::min(batch.sprite_count, count - first);
        const auto bytes_needed = static_cast<std::uint32_t>(in_mesh * 4 * sizeof(SpriteVertex));
        const std::span<std::uint8_t> bytes = batch.vertices->Lock(0, bytes_needed);
        if (bytes.size() < bytes_needed)
            return;  // a lock that gives nothing skips the write
        auto* vertices = reinterpret_cast<SpriteVertex*>(bytes.data());
        for (std::uint32_t i = 0; i < in_mesh; ++i)
            WriteQuad(std::span<SpriteVertex, 4>(vertices + 4 * i, 4), quad_of(first + i));
        batch.vertices->Unlock();
        first += in_mesh;
    }
}

}  // namespace vellumo
