#pragma once

// The interface between the device and its back ends. Not for scene code.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/gfx/effect.h"
#include "platform/gfx/image.h"
#include "platform/gfx/state.h"

namespace vellumo::gfx {

class BackendBuffer {
public:
    virtual ~BackendBuffer() = default;
    virtual void Upload(uint32_t offset, std::span<const uint8_t> bytes) = 0;
};

class BackendTexture {
public:
    virtual ~BackendTexture() = default;
    // Level 0 in the texture's own format; rebuilds the chain when the texture has one.
    virtual void Upload(std::span<const uint8_t> texels) = 0;
    // Reads level 0 back in the texture's own format (uncompressed formats only); false when
    // the back end cannot.
    virtual bool Download(std::span<uint8_t> texels) = 0;
};

struct EffectParamDef {
    std::string_view name;
    ParamType type;
    uint8_t floats;  // floats a Vector or Float holds
    std::string_view uniform;
    Address address = Address::Clamp;
    Filter filter = Filter::Linear;
};

// A render state a pass sets while it is open; the value before the pass comes back at
// EndPass, as the original's effects saved and restored the states they touched.
struct EffectPassState {
    RenderState state;
    uint32_t value;
};

struct EffectPassDef {
    std::string_view vertex;  // GLSL bodies; the back end adds the version and helpers
    std::string_view fragment;
    std::span<const EffectPassState> states{};
    // The same pass for when the texture parameter `optional_texture` is unset: it draws
    // exactly what this pass draws with that texture plain white, without sampling it.
    const EffectPassDef* without_texture = nullptr;
    std::string_view optional_texture{};
};

struct EffectBinding {
    uint32_t program = 0;
    std::string_view effect;
    std::string_view technique;
    uint32_t pass = 0;
    std::span<const EffectParamDef> params;
    std::span<const ParamValue> values;
};

struct DrawCall {
    Primitive type;
    bool indexed;
    int32_t base_vertex;
    uint32_t first;  // first vertex, or first index when indexed
    uint32_t count;  // vertices or indices
    const EffectBinding* effect;
};

// A state change or call as the device received it, for back ends that keep the sequence.
enum class CallKind : uint8_t {
    RenderState,
    SamplerState,
    StageState,
    Transform,
    Light,
    LightEnable,
    Material,
    VertexFormat,
    Stream,
    Indices,
    Texture,
    RenderTarget,
    Clear,
    BeginScene,
    EndScene,
    Draw,
    DrawIndexed,
    Present,
    EffectBegin,
    EffectBeginPass,
    EffectCommit,
    EffectEndPass,
    EffectEnd,
};

struct Call {
    CallKind kind;
    uint32_t a = 0, b = 0, c = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    virtual std::unique_ptr<BackendBuffer> CreateBuffer(bool index, uint32_t bytes) = 0;
    virtual std::unique_ptr<BackendTexture> CreateTexture(const TextureDesc& desc) = 0;
    // 0 when the program does not compile (the effect then draws nothing).
    virtual uint32_t CreateProgram(const EffectPassDef& pass,
                                   std::span<const EffectParamDef> params) = 0;

    virtual void Clear(const DeviceState& state, uint32_t flags, uint32_t argb, float z,
                       uint32_t stencil) = 0;
    virtual void Draw(const DeviceState& state, const DrawCall& call) = 0;
    virtual void Present(const Texture& back_buffer) = 0;
    virtual Image ReadPixels(const Texture& target) = 0;

    virtual BackendStats Stats() const { return {}; }
    // Back-end objects alive now (GL names: buffers, textures, framebuffers, programs,
    // samplers), for long runs that watch for leaks; 0 for back ends that hold none.
    virtual std::uint64_t LiveObjects() const { return 0; }

    // The context behind the device: made current before a unit draws, asked for a reset
    // once a frame, named for the user. A back end without one has nothing to lose.
    virtual bool MakeCurrent() { return true; }
    virtual bool WasReset() { return false; }
    virtual std::string Name() { return {}; }

    // Every call in order, with the state at draws; only the recorder keeps them.
    virtual void Note(const Call&, const DeviceState&) {}
};

}  // namespace vellumo::gfx
