#pragma once

// The graphics device as scene code sees it: the states, transforms, buffers, textures,
// render targets and draws of the platform the documents were made for, kept in its
// conventions (row-vector matrices, left-handed, y down, texture v = 0 at the top). This is
// the one graphics header scene code includes; the back end behind it is OpenGL, or a
// recorder for tests.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "platform/gfx/effect.h"
#include "platform/gfx/image.h"
#include "platform/gfx/resources.h"
#include "platform/gfx/state.h"
#include "platform/gfx/types.h"
#include "platform/math/matrix.h"

namespace vellumo::gfx {

class Renderer;
struct EffectBinding;
struct EffectPassDef;
struct EffectDef;

template <typename E>
concept StateValue = std::is_enum_v<E>;

class Device {
public:
    Device(std::unique_ptr<Renderer> renderer, uint32_t width, uint32_t height);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // The context the device draws with, for the host: made current before a unit draws
    // (false when it cannot be), asked once a frame whether it was reset (everything made on
    // it is then gone), and its renderer's name ("llvmpipe (...)").
    bool MakeCurrent();
    bool WasReset();
    std::string RendererName();

    uint32_t BackBufferWidth() const { return back_buffer_->width(); }
    uint32_t BackBufferHeight() const { return back_buffer_->height(); }
    // A new back buffer of this size, scaled to the window at present as before; its pixels
    // start undefined, and render target 0 follows when it was the back buffer. Everything
    // sized after the old one must be made again (the host runs the lost and reset paths
    // around it). False, and nothing changed, when the back end refuses the size.
    bool ResizeBackBuffer(uint32_t width, uint32_t height);

    // Creation gives null when the sizes are zero or the back end refuses.
    std::shared_ptr<VertexBuffer> CreateVertexBuffer(uint32_t bytes);
    std::shared_ptr<IndexBuffer> CreateIndexBuffer(uint32_t count);
    std::shared_ptr<Texture> CreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                           Format format);
    std::shared_ptr<Texture> CreateRenderTarget(uint32_t width, uint32_t height);
    // A one-level texture object with no device texture yet (see Texture::Resident).
    std::shared_ptr<Texture> CreateHeldTexture(uint32_t width, uint32_t height, Format format);
    // Gives `texture` (held or evicted) a device texture of one level filled with `image`;
    // its size and format become the image's. False, and nothing changed, when the device
    // refuses.
    bool MakeResident(Texture& texture, const DecodedImage& image);

    void SetRenderState(RenderState s, uint32_t value);
    void SetRenderState(RenderState s, StateValue auto value) {
        SetRenderState(s, static_cast<uint32_t>(value));
    }
    uint32_t GetRenderState(RenderState s) const { return state_.Get(s); }

    void SetSamplerState(int sampler, SamplerState s, uint32_t value);
    void SetSamplerState(int sampler, SamplerState s, StateValue auto value) {
        SetSamplerState(sampler, s, static_cast<uint32_t>(value));
    }

    void SetTextureStageState(int stage, StageState s, uint32_t value);
    void SetTextureStageState(int stage, StageState s, StateValue auto value) {
        SetTextureStageState(stage, s, static_cast<uint32_t>(value));
    }
    // The bump-environment matrix entries are floats.
    void SetTextureStageState(int stage, StageState s, float value);
    void SetBumpEnvMatrix(int stage, float m00, float m01, float m10, float m11);

    void SetTransform(TransformKind kind, const Mat4& m);
    const Mat4& GetTransform(TransformKind kind) const { return state_.Get(kind); }

    void SetLight(const Light& light);
    void LightEnable(bool on);
    void SetMaterial(const Material& material);

    void SetVertexFormat(VertexFormat format);
    // The stride is the vertex format's.
    void SetStreamSource(std::shared_ptr<VertexBuffer> buffer, uint32_t offset_bytes = 0);
    void SetIndices(std::shared_ptr<IndexBuffer> indices);
    void SetTexture(int stage, std::shared_ptr<Texture> texture);

    // Render target 0. The back buffer is a render-target texture too, so a saved target can
    // always be set back. Setting a target that is not a render target is ignored.
    const std::shared_ptr<Texture>& GetRenderTarget() const { return state_.target; }
    const std::shared_ptr<Texture>& BackBuffer() const { return back_buffer_; }
    void SetRenderTarget(std::shared_ptr<Texture> target);

    void Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil);
    void BeginScene();
    void EndScene();
    void DrawPrimitive(Primitive type, uint32_t start_vertex, uint32_t count);
    void DrawIndexedPrimitive(Primitive type, int32_t base_vertex, uint32_t min_index,
                              uint32_t num_vertices, uint32_t start_index, uint32_t count);
    void Present();

    // Pixels of a render target (the back buffer when null), rows from the top.
    Image ReadPixels(const std::shared_ptr<Texture>& target);

    const DeviceState& state() const { return state_; }
    BackendStats Stats() const;
    Renderer& renderer() { return *renderer_; }

private:
    friend class Effect;
    // Effects draw with their own program while a pass is open.
    void SetEffectPass(const EffectBinding* binding);
    uint32_t EffectProgram(const EffectPassDef& pass, const EffectDef& def);

    std::unique_ptr<Renderer> renderer_;
    std::shared_ptr<Texture> back_buffer_;
    DeviceState state_;
    const EffectBinding* effect_ = nullptr;
    std::unordered_map<const EffectPassDef*, uint32_t> effect_programs_;
};

// A device drawing with OpenGL into an offscreen back buffer, with no window and no display
// server. Null and *error set when no context can be made.
std::unique_ptr<Device> CreateHeadlessDevice(uint32_t width, uint32_t height, std::string* error);

// The device of the render unit being drawn; the host switches it between units.
Device* CurrentDevice();
void SetCurrentDevice(Device* device);

// Textures from image files. Gives null (and one line on stderr) for anything that cannot
// be read; *width and *height receive the source size when given.
std::shared_ptr<Texture> CreateTextureFromMemory(Device& device, std::span<const uint8_t> bytes,
                                                 bool mip_chain, uint32_t* width, uint32_t* height);
std::shared_ptr<Texture> CreateTextureFromFile(Device& device, const std::string& path,
                                               bool mip_chain, uint32_t* width, uint32_t* height);
// A texture holding an image already decoded; null (and one line on stderr naming `what`)
// when the device cannot make it.
std::shared_ptr<Texture> CreateTextureFromImage(Device& device, const DecodedImage& image,
                                                bool mip_chain, const std::string& what);

}  // namespace vellumo::gfx
