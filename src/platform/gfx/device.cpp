/*
 * Device keeps its own full copy of the render, sampler, stage, transform, light, material,
 * stream, texture and target state, and every setter writes that copy first and then reports the
 * call to the renderer through Note together with the whole state. Draws and clears hand the
 * renderer the current state, plus for draws a DrawCall carrying the open effect pass. Resources
 * are checked against one size limit and created through the renderer. The back buffer is an
 * ordinary render-target texture made in the constructor, and a single global pointer names the
 * device being drawn.
 */
#include "platform/gfx/device.h"

#include <bit>

#include "platform/gfx/effect_table.h"
#include "platform/gfx/renderer.h"

namespace vellumo::gfx {

// Reads back the raw bits stored by the float overload of SetTextureStageState, so 1.0f stored as
// its bit pattern comes back as exactly 1.0f.
float DeviceState::GetFloat(int stage_index, StageState s) const {
    return std::bit_cast<float>(Get(stage_index, s));
}

// Blending starts off with One/Zero, so the source replaces the destination. Depth test and write
// are on with LessEqual, and lighting is on. Every sampler uses point filtering with no mip
// filtering and wraps.
DeviceState DeviceState::Defaults() {
    DeviceState d;
    // The value is taken as auto so enum constants and plain integers both go through the same
    // static_cast to uint32_t.
    auto set = [&d](RenderState s, auto v) { d.render[size_t(s)] = static_cast<uint32_t>(v); };
    set(RenderState::AlphaBlendEnable, 0);
    set(RenderState::SrcBlend, Blend::One);
    set(RenderState::DestBlend, Blend::Zero);
    set(RenderState::BlendOp, BlendOp::Add);
    set(RenderState::CullMode, Cull::CounterClockwise);
    set(RenderState::ZEnable, 1);
    set(RenderState::ZWriteEnable, 1);
    set(RenderState::ZFunc, Compare::LessEqual);
    set(RenderState::TextureFactor, 0xFFFFFFFFu);
    set(RenderState::Lighting, 1);
    set(RenderState::SpecularEnable, 0);
    set(RenderState::Ambient, 0);
    set(RenderState::AlphaTestEnable, 0);
    set(RenderState::AlphaRef, 0);
    set(RenderState::AlphaFunc, Compare::Always);
    for (int i = 0; i < kStages; ++i) {
        auto& smp = d.sampler[size_t(i)];
        smp[size_t(SamplerState::MinFilter)] = uint32_t(Filter::Point);
        smp[size_t(SamplerState::MagFilter)] = uint32_t(Filter::Point);
        smp[size_t(SamplerState::MipFilter)] = uint32_t(Filter::None);
        smp[size_t(SamplerState::AddressU)] = uint32_t(Address::Wrap);
        smp[size_t(SamplerState::AddressV)] = uint32_t(Address::Wrap);
        auto& st = d.stage[size_t(i)];
        // Only stage 0 is active: it modulates the texture with the incoming colour and takes
        // alpha from the texture alone. Disable at stage 1 ends the chain there.
        st[size_t(StageState::ColorOp)] =
            uint32_t(i == 0 ? TextureOp::Modulate : TextureOp::Disable);
        st[size_t(StageState::ColorArg1)] = uint32_t(TextureArg::Texture);
        st[size_t(StageState::ColorArg2)] = uint32_t(TextureArg::Current);
        st[size_t(StageState::AlphaOp)] =
            uint32_t(i == 0 ? TextureOp::SelectArg1 : TextureOp::Disable);
        st[size_t(StageState::AlphaArg1)] = uint32_t(TextureArg::Texture);
        st[size_t(StageState::AlphaArg2)] = uint32_t(TextureArg::Current);
        // Each stage reads the texture coordinate set with its own index by default.
        st[size_t(StageState::TexCoordIndex)] = uint32_t(i);
    }
    for (auto& m : d.transform) {
        m = Mat4::Identity();
    }
    return d;
}

// renderer_ is declared before the other members, so it is built before CreateRenderTarget uses
// it. Render target 0 starts as the back buffer.
Device::Device(std::unique_ptr<Renderer> renderer, uint32_t width, uint32_t height)
    : renderer_(std::move(renderer)), state_(DeviceState::Defaults()) {
    back_buffer_ = CreateRenderTarget(width, height);
    state_.target = back_buffer_;
}

bool Device::ResizeBackBuffer(uint32_t width, uint32_t height) {
    // An unchanged size keeps the existing buffer and its pixels and reports success without
    // touching the target.
    if (width == back_buffer_->width() && height == back_buffer_->height())
        return true;
    auto resized = CreateRenderTarget(width, height);
    if (!resized)
        return false;
    // This must be tested before back_buffer_ is replaced, because afterwards the comparison would
    // be against the new buffer.
    const bool target_follows = state_.target == back_buffer_;
    back_buffer_ = std::move(resized);
    if (target_follows)
        SetRenderTarget(back_buffer_);
    return true;
}

bool Device::MakeCurrent() {
    return renderer_->MakeCurrent();
}

bool Device::WasReset() {
    return renderer_->WasReset();
}

std::string Device::RendererName() {
    return renderer_->Name();
}

// Clearing the global stops CurrentDevice from handing out a pointer to a destroyed device.
Device::~Device() {
    if (CurrentDevice() == this) {
        SetCurrentDevice(nullptr);
    }
}

std::shared_ptr<VertexBuffer> Device::CreateVertexBuffer(uint32_t bytes) {
    if (bytes == 0) {
        return nullptr;
    }
    return std::make_shared<VertexBuffer>(bytes, renderer_->CreateBuffer(false, bytes));
}

std::shared_ptr<IndexBuffer> Device::CreateIndexBuffer(uint32_t count) {
    if (count == 0) {
        return nullptr;
    }
    // Indices are 16-bit, so the size is twice the count: 300 indices take 600 bytes.
    return std::make_shared<IndexBuffer>(count, renderer_->CreateBuffer(true, count * 2));
}

namespace {

// Larger than any texture the scenes use, small enough that width x height x 4 never wraps.
constexpr uint32_t kMaxTextureSide = 16384;

}  // namespace

std::shared_ptr<Texture> Device::CreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                               Format format) {
    if (width == 0 || height == 0 || width > kMaxTextureSide || height > kMaxTextureSide) {
        return nullptr;
    }
    // A levels value of 1 asks for one level. Any other value, 0 or 2 alike, is passed as 0.
    const TextureDesc desc{width, height, levels == 1 ? 1u : 0u, format, false};
    auto backend = renderer_->CreateTexture(desc);
    if (!backend) {
        return nullptr;
    }
    return std::make_shared<Texture>(desc, std::move(backend));
}

std::shared_ptr<Texture> Device::CreateHeldTexture(uint32_t width, uint32_t height, Format format) {
    if (width == 0 || height == 0 || width > kMaxTextureSide || height > kMaxTextureSide) {
        return nullptr;
    }
    // A null backend is what marks the texture as held; MakeResident supplies one later.
    return std::make_shared<Texture>(TextureDesc{width, height, 1, format, false}, nullptr);
}

// The new device texture is created before anything is touched, so a refusal leaves `texture` as
// it was. Only after that is the old backend evicted and the description and backend swapped in.
bool Device::MakeResident(Texture& texture, const DecodedImage& image) {
    if (texture.is_render_target() || image.width == 0 || image.height == 0 ||
        image.width > kMaxTextureSide || image.height > kMaxTextureSide) {
        return false;
    }
    const TextureDesc desc{image.width, image.height, 1, image.format, false};
    auto backend = renderer_->CreateTexture(desc);
    if (!backend) {
        return false;
    }
    const TextureDesc before = texture.desc_;
    texture.Evict();
    texture.desc_ = desc;
    texture.backend_ = std::move(backend);
    // If the fill fails, the texture ends evicted and gets back its former description.
    if (!texture.Fill(image.texels)) {
        texture.Evict();
        texture.desc_ = before;
        return false;
    }
    return true;
}

std::shared_ptr<Texture> Device::CreateRenderTarget(uint32_t width, uint32_t height) {
    if (width == 0 || height == 0 || width > kMaxTextureSide || height > kMaxTextureSide) {
        return nullptr;
    }
    const TextureDesc desc{width, height, 1, Format::A8R8G8B8, true};
    auto backend = renderer_->CreateTexture(desc);
    if (!backend) {
        return nullptr;
    }
    return std::make_shared<Texture>(desc, std::move(backend));
}

void Device::SetRenderState(RenderState s, uint32_t value) {
    // The state is written before Note so the renderer sees the new value in the state it is
    // handed.
    state_.render[size_t(s)] = value;
    renderer_->Note({CallKind::RenderState, uint32_t(s), value}, state_);
}

void Device::SetSamplerState(int sampler, SamplerState s, uint32_t value) {
    // An out-of-range sampler is dropped without a Note, so the recorder never sees it.
    if (sampler < 0 || sampler >= kStages) {
        return;
    }
    state_.sampler[size_t(sampler)][size_t(s)] = value;
    renderer_->Note({CallKind::SamplerState, uint32_t(sampler), uint32_t(s), value}, state_);
}

void Device::SetTextureStageState(int stage, StageState s, uint32_t value) {
    if (stage < 0 || stage >= kStages) {
        return;
    }
    state_.stage[size_t(stage)][size_t(s)] = value;
    renderer_->Note({CallKind::StageState, uint32_t(stage), uint32_t(s), value}, state_);
}

void Device::SetTextureStageState(int stage, StageState s, float value) {
    // The float is stored as its raw bits in the integer slot; GetFloat undoes this.
    SetTextureStageState(stage, s, std::bit_cast<uint32_t>(value));
}

void Device::SetBumpEnvMatrix(int stage, float m00, float m01, float m10, float m11) {
    SetTextureStageState(stage, StageState::BumpEnvMat00, m00);
    SetTextureStageState(stage, StageState::BumpEnvMat01, m01);
    SetTextureStageState(stage, StageState::BumpEnvMat10, m10);
    SetTextureStageState(stage, StageState::BumpEnvMat11, m11);
}

void Device::SetTransform(TransformKind kind, const Mat4& m) {
    state_.transform[size_t(kind)] = m;
    renderer_->Note({CallKind::Transform, uint32_t(kind)}, state_);
}

void Device::SetLight(const Light& light) {
    state_.light = light;
    renderer_->Note({CallKind::Light}, state_);
}

void Device::LightEnable(bool on) {
    state_.light_enabled = on;
    renderer_->Note({CallKind::LightEnable, on ? 1u : 0u}, state_);
}

void Device::SetMaterial(const Material& material) {
    state_.material = material;
    renderer_->Note({CallKind::Material}, state_);
}

void Device::SetVertexFormat(VertexFormat format) {
    state_.format = format;
    renderer_->Note({CallKind::VertexFormat, uint32_t(format)}, state_);
}

void Device::SetStreamSource(std::shared_ptr<VertexBuffer> buffer, uint32_t offset_bytes) {
    state_.stream = std::move(buffer);
    state_.stream_offset = offset_bytes;
    // Only whether a stream is bound (1 or 0) is reported, not which one.
    renderer_->Note({CallKind::Stream, state_.stream ? 1u : 0u, offset_bytes}, state_);
}

void Device::SetIndices(std::shared_ptr<IndexBuffer> indices) {
    state_.indices = std::move(indices);
    renderer_->Note({CallKind::Indices, state_.indices ? 1u : 0u}, state_);
}

void Device::SetTexture(int stage, std::shared_ptr<Texture> texture) {
    if (stage < 0 || stage >= kStages) {
        return;
    }
    state_.textures[size_t(stage)] = std::move(texture);
    renderer_->Note({CallKind::Texture, uint32_t(stage), state_.textures[size_t(stage)] ? 1u : 0u},
                    state_);
}

void Device::SetRenderTarget(std::shared_ptr<Texture> target) {
    // A null texture or one that is not a render target is ignored, with no Note and with the
    // current target kept.
    if (!target || !target->is_render_target()) {
        return;
    }
    state_.target = std::move(target);
    // The argument is 0 when the target is the back buffer and 1 for any other target.
    renderer_->Note({CallKind::RenderTarget, state_.target == back_buffer_ ? 0u : 1u}, state_);
}

void Device::Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) {
    renderer_->Note({CallKind::Clear, flags, argb, stencil}, state_);
    renderer_->Clear(state_, flags, argb, z, stencil);
}

void Device::BeginScene() {
    renderer_->Note({CallKind::BeginScene}, state_);
}
void Device::EndScene() {
    renderer_->Note({CallKind::EndScene}, state_);
}

void Device::DrawPrimitive(Primitive type, uint32_t start_vertex, uint32_t count) {
    // The call is noted even when it is then skipped for a zero count or a missing stream, so a
    // recorder sees every draw asked for.
    renderer_->Note({CallKind::Draw, uint32_t(type), start_vertex, count}, state_);
    if (count == 0 || !state_.stream) {
        return;
    }
    // The count of primitives is turned into a vertex count for the type. The open effect binding,
    // if any, travels with the draw.
    const DrawCall call{type, false, 0, start_vertex, VertexCountOf(type, count), effect_};
    renderer_->Draw(state_, call);
}

// min_index and num_vertices are accepted for the platform's signature but unused; base_vertex
// offsets every index.
void Device::DrawIndexedPrimitive(Primitive type, int32_t base_vertex, uint32_t /*min_index*/,
                                  uint32_t /*num_vertices*/, uint32_t start_index, uint32_t count) {
    renderer_->Note({CallKind::DrawIndexed, uint32_t(type), start_index, count}, state_);
    if (count == 0 || !state_.stream || !state_.indices) {
        return;
    }
    const DrawCall call{type, true, base_vertex, start_index, VertexCountOf(type, count), effect_};
    renderer_->Draw(state_, call);
}

void Device::Present() {
    renderer_->Note({CallKind::Present}, state_);
    // The back buffer is always what gets presented, whatever render target is current.
    renderer_->Present(*back_buffer_);
}

Image Device::ReadPixels(const std::shared_ptr<Texture>& target) {
    // A null argument selects the back buffer. A texture that is not a render target gives an
    // empty Image.
    const Texture& t = target ? *target : *back_buffer_;
    if (!t.is_render_target()) {
        return {};
    }
    return renderer_->ReadPixels(t);
}

BackendStats Device::Stats() const {
    return renderer_->Stats();
}

void Device::SetEffectPass(const EffectBinding* binding) {
    // The pointer is not owned. It stays in effect for every draw until the next call replaces it.
    effect_ = binding;
}

// The cache key is the pass's address, so two passes with equal contents at different addresses
// get separate programs.
uint32_t Device::EffectProgram(const EffectPassDef& pass, const EffectDef& def) {
    // Compiled once per device; every effect of the same definition shares the program.
    if (auto it = effect_programs_.find(&pass); it != effect_programs_.end()) {
        return it->second;
    }
    const uint32_t program = renderer_->CreateProgram(pass, def.params);
    effect_programs_.emplace(&pass, program);
    return program;
}

namespace {
// One process-wide pointer, shared by all threads and all devices.
Device* g_current_device = nullptr;
}  // namespace

Device* CurrentDevice() {
    return g_current_device;
}
void SetCurrentDevice(Device* device) {
    g_current_device = device;
}

}  // namespace vellumo::gfx
