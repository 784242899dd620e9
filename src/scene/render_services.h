#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/math/matrix.h"
#include "scene/screen_quad.h"

namespace vellumo {

// What a render object hands to the image layer's services: geometry in picture pixels with
// its own local transform, its buffers, its primitives and its texture.
struct RenderMesh {
    Mat4 local = Mat4::Identity();
    std::shared_ptr<gfx::VertexBuffer> vertices;
    std::shared_ptr<gfx::IndexBuffer> indices;  // none for non-indexed draws
    gfx::Primitive primitive = gfx::Primitive::TriangleStrip;
    std::uint32_t primitive_count = 0;
    std::uint32_t vertex_count = 0;
    std::shared_ptr<gfx::Texture> texture;
};

// A batch of sprites, four vertices and two indexed triangles each. Blend mode 0 blends over
// the picture; any other value adds, unless a second texture is drawn over the first.
struct SpriteBatch : RenderMesh {
    std::shared_ptr<gfx::Texture> second_texture;
    std::uint32_t blend_mode = 0;
    std::uint32_t sprite_count = 0;
};

// One frame of a mesh hierarchy: its combined transform and the part of the index buffer it
// draws. Frames whose winding is mirrored cull the other side.
struct MeshFrame {
    Mat4 transform = Mat4::Identity();
    bool counter_clockwise = false;
    std::uint32_t start_index = 0;
    std::uint32_t primitive_count = 0;
};

struct FrameListMesh : RenderMesh {
    std::vector<MeshFrame> frames;
    bool double_sided = false;
};

// A mesh that prepares itself before each draw (a texture transform, for one).
struct TexturedMesh : RenderMesh {
    virtual ~TexturedMesh() = default;
    virtual void Prepare(gfx::Device& /*device*/, int /*argument*/) {}
};

// The render services of a slide: every render object draws through them, so that the
// states, transforms and vertex formats of each kind of draw are set in one place. The image
// layer is the one implementation, in lights/render_services.cpp; they are called only while
// the slide draws a frame (between the layer's BeginFrame and EndFrame).
class VL_ABRender {
public:
    virtual ~VL_ABRender() = default;

    // Places the picture for another target size until PopRenderSize.
    virtual void PushRenderSize(std::uint32_t width, std::uint32_t height,
                                std::int32_t picture_position) = 0;
    virtual void PopRenderSize() = 0;

    virtual void DrawIndexedWithEffect(const RenderMesh& mesh, gfx::Effect* effect) = 0;
    virtual void DrawWithEffect(const RenderMesh& mesh, gfx::Effect* effect) = 0;
    virtual void DrawIndexedMesh(const RenderMesh& mesh, gfx::Effect* effect,
                                 std::uint32_t primitive_count) = 0;
    virtual void DrawIndexedWithEffectAt(const RenderMesh& mesh, gfx::Effect* effect) = 0;
    virtual void DrawFrameList(const FrameListMesh& mesh) = 0;
    virtual void DrawSprites(const SpriteBatch& batch) = 0;
    virtual void DrawTwoSided(const FrameListMesh& mesh) = 0;
    virtual void DrawTextured(TexturedMesh& mesh, int argument) = 0;

    // What brushes bind as "Background": the picture, or everything drawn so far while the
    // offscreen chain runs.
    virtual const std::shared_ptr<gfx::Texture>& BackgroundTexture() const = 0;
    virtual const RenderMesh& ImageQuad() const = 0;
    virtual std::uint32_t ImageWidth() const = 0;
    virtual std::uint32_t ImageHeight() const = 0;
    virtual bool IsCameraActive() const = 0;

    // Nothing is drawn for no quad.
    virtual void DrawColouredQuad(const ScreenQuad* quad) = 0;
    virtual void DrawScreenSprite(const ScreenQuad& quad) = 0;
};

}  // namespace vellumo
