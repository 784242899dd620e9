#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "generators/generator_quad.h"
#include "particles/sprite_mesh.h"
#include "scene/render_object.h"

namespace vellumo {

class VL_TexParticleGenerator;

// The render object of every generator: it owns the generator's copy and the sprite meshes
// the generator fills, and hands drawing and stepping to the generator. Each mesh has a
// count of sprites to draw; its buffers grow when a count needs more room and never shrink.
class VL_ParticlesObj final : public VL_ABObj {
public:
    explicit VL_ParticlesObj(std::unique_ptr<VL_TexParticleGenerator> generator);

    void Render(VL_ABRender& renderer) override;
    void OnAreaChanged() override {}
    bool NeedsBackground() const override;
    bool HitTest(Vec3 point) const override;
    void Update(float local_time) override;

    VL_TexParticleGenerator& Generator() { return generator_; }
    const VL_TexParticleGenerator& Generator() const { return generator_; }

    // --- Mesh services for the generators ---

    void SetMeshCount(std::size_t meshes);
    std::size_t MeshCount() const { return meshes_.size(); }
    // Room for `sprites` quads in mesh i (at most one mesh's worth of 16-bit indices), and
    // count i set to that number.
    void ReserveSprites(std::size_t mesh, std::uint32_t sprites);
    std::uint32_t SpriteCount(std::size_t mesh) const;
    // The vertices of mesh i's whole buffer; empty when the mesh has no buffer (no device).
    std::span<SpriteVertex> LockMesh(std::size_t mesh);
    void UnlockMesh(std::size_t mesh);
    // Copies a quad to sprite slot k of locked vertices; slots past the end are ignored.
    static void WriteQuad(std::span<SpriteVertex> vertices, std::uint32_t k,
                          const GeneratorQuad& quad);

    // The buffers of mesh i (null when there are none), to draw with its count.
    const SpriteBatch* MeshBuffers(std::size_t mesh) const;
    // Draws count i's sprites of mesh i through `effect` (the fixed-function path without
    // one, with `texture` on stage 0). Nothing for an empty mesh.
    void DrawMesh(VL_ABRender& renderer, std::size_t mesh, gfx::Effect* effect,
                  std::shared_ptr<gfx::Texture> texture = nullptr) const;

private:
    struct Mesh {
        VL_SpriteArrayT buffers;
        std::uint32_t count = 0;
    };

    VL_TexParticleGenerator& generator_;  // the owned item, typed as a generator
    std::vector<Mesh> meshes_;
};

}  // namespace vellumo
