#include "lights/image_layer.h"

#include <cstring>
#include <utility>
#include <vector>

#include "platform/log/assert.h"
#include "scene/image_metrics.h"

namespace vellumo {

namespace {

using gfx::Blend;
using gfx::RenderState;
using gfx::StageState;
using gfx::TextureArg;
using gfx::TextureOp;

// One render size saved by PushRenderSize and restored by PopRenderSize.
struct PushedSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Process-wide, like the ScreenContext: layers push and pop sizes one render unit at a time.
std::vector<PushedSize>& SizeStack() {
    // A function-local static, so every layer shares one stack, created on first use; pushes from
    // different layers unwind in reverse order.
    static std::vector<PushedSize> stack;
    return stack;
}

// Null when no manager is current, so callers treat "no manager" the same as "no picture".
VL_TextureSet* SetOf(const VL_FileLink3& link) {
    VL_DocResManager* manager = CurrentDocResManager();
    return manager != nullptr ? &manager->GetTextureSet(link) : nullptr;
}

}  // namespace

std::size_t PushedSizeCount() {
    return SizeStack().size();
}

// The controller calls ReloadImage whenever the link changes; ReloadImage's own guard covers the
// call made at attach time.
VL_2D_Light::VL_2D_Light() {
    controllers_.Attach(image, &VL_2D_Light::ReloadImage);
}

VL_2D_Light::~VL_2D_Light() = default;

// Version 1 reads nothing, so image and camera keep their defaults; each later version adds one
// field in order.
void VL_2D_Light::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    if (version >= 2)
        image.ReadValue(ar, "image");
    if (version >= 3)
        ReadKnownRecord(ar, camera);
}

// Always writes the version 3 layout, whatever version was read.
void VL_2D_Light::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    image.WriteValue(ar, "image");
    camera.WriteRecord(ar);
}

// ---- Device objects ----

void VL_2D_Light::CreateDeviceObjects() {
    // Without a device both buffers stay null, and WriteImageQuad and WriteBorderQuads return
    // early, but the picture's size and aspect are still loaded.
    gfx::Device* device = gfx::CurrentDevice();
    if (device != nullptr) {
        image_quad_.vertices = device->CreateVertexBuffer(4 * sizeof(PosTexVertex));
        // Sixteen vertices: four quads of four, which RenderOverlay draws from offsets 0, 4, 8 and
        // 12.
        border_buffer_ = device->CreateVertexBuffer(16 * sizeof(PosTexVertex));
    }
    image_quad_.primitive = gfx::Primitive::TriangleStrip;
    image_quad_.primitive_count = 2;
    image_quad_.vertex_count = 4;
    LoadPicture();

    const VL_TextureSet* border = SetOf(camera.frame_image);
    border_texture_ = border != nullptr && !border->Empty() ? border->textures.front() : nullptr;
    // LoadPicture ran before border_texture_ was fetched, so its fallback bound the previous
    // value; rebinding here gives the current border texture.
    if (!picture_available_)
        image_quad_.texture = border_texture_;
    // Clearing the cache forces WriteBorderQuads to fill the new buffer even when the context's
    // quads have not changed.
    written_borders_ = {};
    WriteBorderQuads();
}

void VL_2D_Light::LoadPicture() {
    const VL_TextureSet* set = SetOf(image);
    picture_available_ = set != nullptr && !set->Empty() && set->textures.front() != nullptr &&
                         set->width > 0 && set->height > 0;
    if (picture_available_) {
        image_texture_ = set->textures.front();
        image_width_ = set->width;
        image_height_ = set->height;
        image_aspect_ = set->aspect;
        image_quad_.texture = image_texture_;
    } else {
        // Without a picture the layer keeps a stand-in of the back buffer's size, so that
        // placement, items and borders keep sensible numbers.
        const gfx::Device* device = gfx::CurrentDevice();
        image_texture_ = nullptr;
        image_width_ = device != nullptr ? device->BackBufferWidth() : 1;
        image_height_ = device != nullptr ? device->BackBufferHeight() : 1;
        image_aspect_ = static_cast<float>(image_height_) / static_cast<float>(image_width_);
        image_quad_.texture = border_texture_;
    }
    WriteImageQuad();
}

void VL_2D_Light::WriteImageQuad() {
    if (image_quad_.vertices == nullptr)
        return;
    const float w = static_cast<float>(image_width_);
    const float h = static_cast<float>(image_height_);
    const PosTexVertex vertices[4] = {
        {0, h, 0, 0, 1}, {0, 0, 0, 0, 0}, {w, h, 0, 1, 1}, {w, 0, 0, 1, 0}};
    auto bytes = image_quad_.vertices->Lock();
    // The min keeps the copy inside a buffer smaller than the four vertices.
    std::memcpy(bytes.data(), vertices, std::min(bytes.size(), sizeof(vertices)));
    image_quad_.vertices->Unlock();
}

// The border quads change only with the image size: they are written when they differ.
void VL_2D_Light::WriteBorderQuads() {
    const auto& quads = CurrentScreenContext().border_quads;
    // Returns when there is no buffer or nothing changed, so the buffer is only locked when the
    // context's quads differ from the last ones written.
    if (border_buffer_ == nullptr || quads == written_borders_)
        return;
    written_borders_ = quads;
    auto bytes = border_buffer_->Lock();
    std::memcpy(bytes.data(), quads.data(), std::min(bytes.size(), sizeof(quads)));
    border_buffer_->Unlock();
}

void VL_2D_Light::RestoreDeviceObjects() {
    gfx::Device* device = gfx::CurrentDevice();
    if (device == nullptr)
        return;
    // Z testing and lighting off: the layer and its objects draw in call order as flat 2D.
    device->SetRenderState(RenderState::ZEnable, 0);
    device->SetRenderState(RenderState::ZWriteEnable, 0);
    device->SetRenderState(RenderState::Lighting, 0);
    device->SetSamplerState(0, gfx::SamplerState::MinFilter, gfx::Filter::Linear);
    device->SetSamplerState(0, gfx::SamplerState::MagFilter, gfx::Filter::Linear);
    // Mirror addressing reflects coordinates slightly outside 0..1 instead of wrapping them.
    device->SetSamplerState(0, gfx::SamplerState::AddressU, gfx::Address::Mirror);
    device->SetSamplerState(0, gfx::SamplerState::AddressV, gfx::Address::Mirror);
    device->SetTextureStageState(1, StageState::TexCoordIndex, 1u);
    device->SetTextureStageState(0, StageState::TexCoordIndex, 0u);
    device->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    device->SetTextureStageState(0, StageState::ColorArg2, TextureArg::Diffuse);
    // Stage 0 outputs the texture colour alone, and stage 1 is disabled until a draw turns it on.
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    device->SetTextureStageState(1, StageState::ColorArg1, TextureArg::Texture);
    device->SetTextureStageState(1, StageState::ColorOp, TextureOp::Disable);
    // Standard alpha blend factors, used by any draw that enables AlphaBlendEnable; blending
    // itself is not switched on here.
    device->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    if (VL_DocResManager* manager = CurrentDocResManager())
        manager->OnDeviceRestored();
    // The offscreen pair comes with the first frame that draws through it (BeginOffscreen):
    // most slides never do, and it costs two targets of the back buffer's size.
    pair_.Release();
}

void VL_2D_Light::InvalidateDeviceObjects() {
    pair_.Release();
    // background_texture_ may point at a target of the released pair, so it is dropped too.
    background_texture_ = nullptr;
}

void VL_2D_Light::ReloadImage() {
    // The link's controller calls this as soon as it is attached, before any device object.
    if (image_quad_.vertices == nullptr)
        return;
    LoadPicture();
    // The picture's size may have changed, so it is placed again at the current render size.
    Resize(render_width_, render_height_);
}

// ---- Placement ----

void VL_2D_Light::Place(std::int32_t position) {
    const gfx::Device* device = gfx::CurrentDevice();
    // Back buffer dimensions are 0 without a device; everything else comes from the layer's
    // current image and render size.
    const PlacementInput input{
        .image_width = static_cast<float>(image_width_),
        .image_height = static_cast<float>(image_height_),
        .target_width = static_cast<float>(render_width_),
        .target_height = static_cast<float>(render_height_),
        .picture_position = position,
        .backbuffer_width = device != nullptr ? static_cast<float>(device->BackBufferWidth()) : 0,
        .backbuffer_height = device != nullptr ? static_cast<float>(device->BackBufferHeight()) : 0,
        .size_pushed = size_pushed_,
    };
    const Placement placement = ComputePlacement(input);
    auto& context = CurrentScreenContext();
    // StorePlacement fills the context, and the border quads are then taken from that context, so
    // this order is needed.
    StorePlacement(input, placement, context);
    WriteBorderQuads();
    placed_quad_ = placement.published_quad;
    if (gfx::Device* current = gfx::CurrentDevice()) {
        current->SetTransform(gfx::TransformKind::World, context.WorldChain());
        current->SetTransform(gfx::TransformKind::View, context.view);
        current->SetTransform(gfx::TransformKind::Projection, context.projection);
    }
}

void VL_2D_Light::Resize(std::int32_t width, std::int32_t height) {
    if (!size_pushed_) {
        // Zero or negative sizes become 1, keeping the back-buffer scales below finite.
        render_width_ = width > 0 ? width : 1;
        render_height_ = height > 0 ? height : 1;
    }
    Place(CurrentScreenContext().picture_position);
    const gfx::Device* device = gfx::CurrentDevice();
    // Only a resize publishes the fitted quad: the placements of an offscreen pass or a
    // pushed size are the layer's own business.
    auto& metrics = CurrentImageMetrics();
    for (std::size_t i = 0; i < 4; ++i) {
        const PosTexVertex& v = placed_quad_[i];
        metrics.fitted_quad[i] = {v.x, v.y, v.z, v.u, v.v};
    }
    const float w = static_cast<float>(render_width_);
    const float h = static_cast<float>(render_height_);
    // Back buffer size over render size: a 1920-wide back buffer with a 960-wide render target
    // gives 2.
    metrics.backbuffer_scale_x = device != nullptr ? device->BackBufferWidth() / w : 1.0f;
    metrics.backbuffer_scale_y = device != nullptr ? device->BackBufferHeight() / h : 1.0f;
    metrics.image_width = static_cast<float>(image_width_);
    metrics.image_height = static_cast<float>(image_height_);
}

void VL_2D_Light::SetPicturePosition(std::int32_t position) {
    // Remembered so EndOffscreen can return to this position.
    saved_position_ = position;
    Place(position);
    Resize(render_width_, render_height_);
}

void VL_2D_Light::PushRenderSize(std::uint32_t width, std::uint32_t height,
                                 std::int32_t picture_position) {
    saved_stack_position_ = CurrentScreenContext().picture_position;
    // The current size is pushed even when a size is already pushed, so nested pushes unwind one
    // level at a time.
    SizeStack().push_back({render_width_, render_height_});
    size_pushed_ = true;
    render_width_ = width > 0 ? static_cast<std::int32_t>(width) : 1;
    render_height_ = height > 0 ? static_cast<std::int32_t>(height) : 1;
    Place(picture_position);
}

void VL_2D_Light::PopRenderSize() {
    auto& stack = SizeStack();
    if (!stack.empty()) {
        render_width_ = stack.back().width;
        render_height_ = stack.back().height;
        stack.pop_back();
    }
    // The flag clears only when the shared stack is empty: after two pushes, the first pop leaves
    // it set and the second clears it.
    if (stack.empty())
        size_pushed_ = false;
    // Only the position saved by the latest push is kept, so nested pops all return to it.
    Place(saved_stack_position_);
}

// ---- Per frame ----

void VL_2D_Light::FrameMove(float time) {
    camera.Advance(time);
}

void VL_2D_Light::SetTransforms(gfx::Device& device, const Mat4& local) const {
    const auto& context = CurrentScreenContext();
    device.SetTransform(gfx::TransformKind::View, context.view);
    device.SetTransform(gfx::TransformKind::Projection, context.projection);
    device.SetTransform(gfx::TransformKind::World, local * context.WorldChain());
}

void VL_2D_Light::RenderBackground(bool flag) {
    gfx::Device* device = FrameDevice();
    SetTransforms(*device, image_quad_.local);
    if (!flag)
        device->Clear(gfx::ClearFlags::Target, 0xFFFFFFFFu, 1.0f, 0);
    device->SetTexture(0, image_quad_.texture);
    device->SetVertexFormat(gfx::VertexFormat::PosTex);
    device->SetStreamSource(image_quad_.vertices);
    device->DrawPrimitive(gfx::Primitive::TriangleStrip, 0, 2);
}

void VL_2D_Light::RenderOverlay(bool flag) {
    if (flag || border_buffer_ == nullptr)
        return;
    gfx::Device* device = FrameDevice();
    SetTransforms(*device, Mat4::Identity());
    device->SetVertexFormat(gfx::VertexFormat::PosTex);
    for (std::uint32_t quad = 0; quad < 4; ++quad) {
        // The texture and stream are set again for every quad; quad n starts at vertex 4n.
        device->SetTexture(0, border_texture_);
        device->SetStreamSource(border_buffer_);
        device->DrawPrimitive(gfx::Primitive::TriangleStrip, quad * 4, 2);
    }
}

void VL_2D_Light::RenderItems(std::span<const std::shared_ptr<VL_ABObj>> items, int brush_count) {
    // By default the picture itself is what brushes read as the background.
    background_texture_ = image_texture_;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        VL_ABObj& object = **it;
        if (object.NeedsBackground()) {
            --brush_count;
            // The count is decremented before the test: with brush_count 2 and two such objects,
            // the first one reached flips the pair (1 > 0), and the second ends the chain (0) and
            // reads the pair's current target.
            if (brush_count > 0) {
                background_texture_ = FlipOffscreen();
            } else {
                EndOffscreen(false);
                background_texture_ = pair_.Current();
            }
        }
        if (object.Enabled())
            object.Render(*this);
        // Reset after each object, so only the object that asked for the offscreen picture sees
        // it.
        background_texture_ = image_texture_;
    }
}

void VL_2D_Light::BeginOffscreen() {
    saved_position_ = CurrentScreenContext().picture_position;
    gfx::Device& device = *FrameDevice();
    // Created lazily at the back buffer's size; RestoreDeviceObjects and InvalidateDeviceObjects
    // release it.
    if (pair_.Current() == nullptr)
        pair_.Create(device, device.BackBufferWidth(), device.BackBufferHeight());
    pair_.BeginRender(device);
    offscreen_active_ = true;
    // Until EndOffscreen, the picture is placed for the offscreen target.
    Place(kPictureOffscreen);
}

std::shared_ptr<gfx::Texture> VL_2D_Light::FlipOffscreen() {
    if (!offscreen_active_)
        return pair_.Current();
    return pair_.Swap(*FrameDevice());
}

VL_TargetPair& VL_2D_Light::EndOffscreen(bool clear) {
    // The saved placement is restored even when no offscreen pass is active.
    Place(saved_position_);
    if (offscreen_active_) {
        gfx::Device* device = FrameDevice();
        pair_.EndRender(*device);
        offscreen_active_ = false;
        if (clear)
            device->Clear(gfx::ClearFlags::Target | gfx::ClearFlags::ZBuffer, 0xFF000000u, 1.0f, 0);
    }
    return pair_;
}

}  // namespace vellumo
