/*
 * Passes a render object's drawing, stepping, hit tests and background needs to the generator copy
 * it owns, and keeps the sprite buffers of each mesh that generators fill. A generator sets the
 * mesh count, reserves sprites per mesh, locks a mesh, writes quads into slots and unlocks it.
 * DrawMesh later draws the reserved count from the mesh's first batch.
 */
#include "generators/particles_obj.h"

#include <algorithm>

#include "generators/particle_generator.h"
#include "scene/render_services.h"

namespace vellumo {

VL_ParticlesObj::VL_ParticlesObj(std::unique_ptr<VL_TexParticleGenerator> generator)
    : VL_ABObj(std::move(generator)),
      generator_(static_cast<VL_TexParticleGenerator&>(VL_ABObj::Item())) {}

void VL_ParticlesObj::Render(VL_ABRender& renderer) {
    generator_.DrawGenerator(renderer, *this);
}

bool VL_ParticlesObj::NeedsBackground() const {
    return generator_.NeedsBackground();
}

bool VL_ParticlesObj::HitTest(Vec3 point) const {
    return generator_.HitTest(point.x, point.y);
}

void VL_ParticlesObj::Update(float local_time) {
    generator_.StepGenerator(local_time, *this);
}

void VL_ParticlesObj::SetMeshCount(std::size_t meshes) {
    meshes_.resize(meshes);
}

void VL_ParticlesObj::ReserveSprites(std::size_t mesh, std::uint32_t sprites) {
    if (mesh >= meshes_.size())
        return;
    Mesh& m = meshes_[mesh];
    // Clamped to one mesh's worth: asking for more sets the count to the limit, not to the
    // request.
    sprites = std::min(sprites, VL_SpriteArrayT::kSpritesPerMesh);
    // Buffers are rebuilt only when too small, so lowering the count keeps the larger buffer.
    if (m.buffers.SpriteCapacity() < sprites)
        m.buffers.BuildBuffers(sprites);
    m.count = sprites;
}

std::uint32_t VL_ParticlesObj::SpriteCount(std::size_t mesh) const {
    return mesh < meshes_.size() ? meshes_[mesh].count : 0;
}

std::span<SpriteVertex> VL_ParticlesObj::LockMesh(std::size_t mesh) {
    const SpriteBatch* buffers = MeshBuffers(mesh);
    if (buffers == nullptr)
        return {};
    const std::span<std::uint8_t> bytes = buffers->vertices->Lock();
    // The span covers the whole buffer, which may hold more slots than the count.
    return {reinterpret_cast<SpriteVertex*>(bytes.data()), bytes.size() / sizeof(SpriteVertex)};
}

void VL_ParticlesObj::UnlockMesh(std::size_t mesh) {
    if (const SpriteBatch* buffers = MeshBuffers(mesh))
        buffers->vertices->Unlock();
}

void VL_ParticlesObj::WriteQuad(std::span<SpriteVertex> vertices, std::uint32_t k,
                                const GeneratorQuad& quad) {
    // Four vertices per sprite, so slot k starts at vertex 4k; a buffer of 10 vertices holds slots
    // 0 and 1.
    if (vertices.size() / 4 <= k)
        return;
    std::copy(quad.begin(), quad.end(), vertices.begin() + 4 * std::size_t{k});
}

const SpriteBatch* VL_ParticlesObj::MeshBuffers(std::size_t mesh) const {
    if (mesh >= meshes_.size() || meshes_[mesh].buffers.Batches().empty())
        return nullptr;
    return &meshes_[mesh].buffers.Batches()[0];
}

void VL_ParticlesObj::DrawMesh(VL_ABRender& renderer, std::size_t mesh, gfx::Effect* effect,
                               std::shared_ptr<gfx::Texture> texture) const {
    const SpriteBatch* buffers = MeshBuffers(mesh);
    const std::uint32_t count = SpriteCount(mesh);
    if (buffers == nullptr || count == 0)
        return;
    RenderMesh part = *buffers;
    part.texture = std::move(texture);
    // Two triangles per sprite.
    renderer.DrawIndexedMesh(part, effect, 2 * count);
}

}  // namespace vellumo
