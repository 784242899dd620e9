/*
 * Builds the sprite buffers and turns quads into vertices. BuildBuffers makes one shared index
 * buffer and one vertex buffer per mesh of at most kSpritesPerMesh sprites. WriteQuad lays out
 * each quad's four vertices in the order those indices expect.
 */
#include "particles/sprite_mesh.h"

#include "platform/gfx/device.h"

namespace vellumo {

void VL_SpriteArrayT::BuildBuffers(std::uint32_t sprites) {
    batches_.clear();
    // The counts are set before the device check, so SpriteCapacity reports the request even when
    // there are no batches.
    vertex_count_ = 4 * sprites;
    primitive_count_ = 2 * sprites;
    gfx::Device* device = gfx::CurrentDevice();
    if (device == nullptr || sprites == 0)
        return;

    // For 20,000 sprites, per_mesh is 16,383, giving one index buffer of 98,298 entries. The two
    // batches of 16,383 and 3,617 sprites both use it, and the smaller one reads only its own
    // leading part.
    const std::uint32_t per_mesh = std::min(sprites, kSpritesPerMesh);
    std::shared_ptr<gfx::IndexBuffer> indices = device->CreateIndexBuffer(6 * per_mesh);
    const std::span<std::uint16_t> out = indices->Lock();
    // This loop also stops early if the lock returns fewer indices than requested.
    for (std::uint32_t j = 0; j < per_mesh && 6 * j + 5 < out.size(); ++j) {
        const auto v = static_cast<std::uint16_t>(4 * j);
        // Triangles (v, v+1, v+2) and (v+2, v+1, v+3) match WriteQuad's corner order of
        // bottom-left, top-left, bottom-right and top-right.
        const std::uint16_t quad[6] = {v,
                                       static_cast<std::uint16_t>(v + 1),
                                       static_cast<std::uint16_t>(v + 2),
                                       static_cast<std::uint16_t>(v + 2),
                                       static_cast<std::uint16_t>(v + 1),
                                       static_cast<std::uint16_t>(v + 3)};
        std::copy(std::begin(quad), std::end(quad), out.begin() + 6 * j);
    }
    indices->Unlock();

    for (std::uint32_t first = 0; first < sprites; first += per_mesh) {
        SpriteBatch batch;
        batch.sprite_count = std::min(per_mesh, sprites - first);
        batch.vertices = device->CreateVertexBuffer(batch.sprite_count * 4 * sizeof(SpriteVertex));
        batch.indices = indices;
        batch.primitive = gfx::Primitive::TriangleList;
        batch.vertex_count = 4 * batch.sprite_count;
        batch.primitive_count = 2 * batch.sprite_count;
        batches_.push_back(std::move(batch));
    }
}

void VL_SpriteArrayT::WriteQuad(std::span<SpriteVertex, 4> out, const SpriteQuad& quad) {
    const Vec3 corners[4] = {quad.origin + quad.down, quad.origin,
                             quad.origin + quad.right + quad.down, quad.origin + quad.right};
    const float us[4] = {quad.tex.left, quad.tex.left, quad.tex.right, quad.tex.right};
    const float vs[4] = {quad.tex.bottom, quad.tex.top, quad.tex.bottom, quad.tex.top};
    for (int k = 0; k < 4; ++k)
        out[k] = {corners[k].x, corners[k].y, corners[k].z, quad.colour, us[k], vs[k]};
}

}  // namespace vellumo
