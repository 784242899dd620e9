/*
 * Drives the water-ring light: a water grid whose vertices are rewritten each frame and drawn lit
 * and textured. Stored settings become simulation parameters in Settings. SetupGrid builds the
 * grid and its buffers and makes a first drop. FrameMove adds drops at the drop rate, steps the
 * water and rewrites the vertices. WaterPass draws the surface with the picture, or in slide mode
 * 1 with the slide rendered offscreen. Resize keeps the last size, so restoring the device or
 * changing the picture position can rebuild the projection.
 */
#include "lights/water_ring_light.h"

#include <algorithm>

#include "scene/screen_context.h"

namespace vellumo {

// Records before version 2 hold only the slide mode, so the nine wave settings keep their
// defaults.
void VL_WaterRingLight::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    if (version >= 2) {
        wave_speed.ReadValue(ar, "wave speed");
        row_density.ReadValue(ar, "row density");
        column_resolution.ReadValue(ar, "column resolution");
        drop_strength.ReadValue(ar, "drop strength");
        damping.ReadValue(ar, "damping");
        bottom_depth.ReadValue(ar, "bottom depth");
        drop_rate.ReadValue(ar, "drop rate");
        specular.ReadValue(ar, "specular");
        specular_power.ReadValue(ar, "specular power");
    }
    slide_mode.ReadValue(ar, "slide mode");
    ReadKnownRecord(ar, static_cast<VL_2D_Light&>(*this));
}

// Writes all fields in the version-2 order that ReadFields expects.
void VL_WaterRingLight::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    wave_speed.WriteValue(ar, "wave speed");
    row_density.WriteValue(ar, "row density");
    column_resolution.WriteValue(ar, "column resolution");
    drop_strength.WriteValue(ar, "drop strength");
    damping.WriteValue(ar, "damping");
    bottom_depth.WriteValue(ar, "bottom depth");
    drop_rate.WriteValue(ar, "drop rate");
    specular.WriteValue(ar, "specular");
    specular_power.WriteValue(ar, "specular power");
    slide_mode.WriteValue(ar, "slide mode");
    VL_2D_Light::WriteRecord(ar);
}

// ---- Run time ----

namespace {

using gfx::RenderState;
using gfx::StageState;
using gfx::TextureArg;
using gfx::TextureOp;

// Past these the surface would gain energy each step and blow up: damping 100 gives 0.999
// and wave speed 300 a speed of 7, inside the step's stable range.
constexpr std::uint32_t kMaxDamping = 100;
constexpr std::uint32_t kMaxWaveSpeed = 300;

// A white directional light. Its specular alpha is 0.
const gfx::Light kSun{.diffuse = {1, 1, 1, 1},
                      .specular = {1, 1, 1, 0},
                      .ambient = {0, 0, 0, 0},
                      .direction = {0.5f, -1, 1}};

}  // namespace

Mat4 VL_WaterRingLight::PoolView() {
    // The camera turned a quarter about x and lifted to the eye; its depth is measured
    // downwards from the eye, so that the water lies in front of it.
    const Mat4 camera = RotationX(-1.5707964f) * Translation(kEye.x, kEye.y, kEye.z);
    Mat4 view = Mat4::Identity();
    Inverse(camera, &view);
    return view * Scaling(1, 1, -1);
}

WaterSettings VL_WaterRingLight::Settings() const {
    WaterSettings s;
    s.speed = 1 + 0.02f * static_cast<float>(std::min(wave_speed.Value(), kMaxWaveSpeed));
    s.impulse = static_cast<float>(drop_strength.Value()) * 0.01f * 0.7f + 0.1f;
    const std::uint32_t d = std::min(damping.Value(), kMaxDamping);
    s.damping = d >= 50 ? 0.99f + static_cast<float>(d - 50) * 0.009f * 0.02f
                        : static_cast<float>(d) * 0.09f * 0.02f + 0.9f;
    s.depth = static_cast<float>(bottom_depth.Value()) * 0.01f;
    return s;
}

void VL_WaterRingLight::SetupGrid() {
    water_.settings = Settings();
    // The width is clamped to 1 so a picture with no width still gives a finite aspect.
    const float aspect =
        static_cast<float>(ImageHeight()) / static_cast<float>(std::max(1u, ImageWidth()));
    water_.Setup(aspect, 1 + 0.01f * static_cast<float>(row_density.Value()),
                 1 + 0.01f * static_cast<float>(column_resolution.Value()));
    // The old buffers are dropped first. With no device they stay null, and WriteVertices and
    // WaterPass then do nothing.
    vertices_ = nullptr;
    indices_ = nullptr;
    if (gfx::Device* device = gfx::CurrentDevice()) {
        const std::uint32_t n = water_.Cells();
        vertices_ = device->CreateVertexBuffer(n * sizeof(WaterVertex));
        indices_ = device->CreateIndexBuffer(2 * n);
        if (indices_ != nullptr) {
            // Indices are written once here. Only the vertices change from frame to frame.
            water_.WriteIndices(indices_->Lock());
            indices_->Unlock();
        }
    }
    // The surface starts with one drop, written straight into the vertex buffer.
    water_.Drop();
    WriteVertices();
}

void VL_WaterRingLight::WriteVertices() {
    if (vertices_ == nullptr)
        return;
    const auto bytes = vertices_->Lock();
    // The number of vertices comes from the locked buffer's size in bytes divided by the vertex
    // size.
    water_.WriteVertices(
        kEye, {reinterpret_cast<WaterVertex*>(bytes.data()), bytes.size() / sizeof(WaterVertex)});
    vertices_->Unlock();
}

void VL_WaterRingLight::CreateDeviceObjects() {
    VL_2D_Light::CreateDeviceObjects();
    RefractionTable();
    SetupGrid();
}

// Rebuilds the grid, with a fresh drop, and reapplies the stored size to rebuild the projection.
void VL_WaterRingLight::RestoreDeviceObjects() {
    VL_2D_Light::RestoreDeviceObjects();
    SetupGrid();
    Resize(stored_width_, stored_height_);
}

void VL_WaterRingLight::InvalidateDeviceObjects() {
    VL_2D_Light::InvalidateDeviceObjects();
    vertices_ = nullptr;
    indices_ = nullptr;
}

void VL_WaterRingLight::Resize(std::int32_t width, std::int32_t height) {
    // The size is stored even when it is zero, so a later restore or picture-position change
    // applies the real one.
    stored_width_ = width;
    stored_height_ = height;
    if (width == 0 || height == 0)
        return;
    VL_2D_Light::Resize(width, height);
    // These are the half-extents of the view. In both branches x / y equals the target aspect q.
    // Image 1000 × 500 (c 0.5) on 800 × 600 (q 1.333): c × q = 0.667, so x = 15 / 0.5 = 30 and y =
    // 22.5.
    const float c = static_cast<float>(ImageHeight()) / static_cast<float>(ImageWidth());
    const float q = static_cast<float>(width) / static_cast<float>(height);
    float x = 15;
    float y = 15;
    if (c * q > 1) {
        x = 15 * q;
    } else {
        x = 15 / c;
        y = x / q;
    }
    projection_ = OrthoOffCenterLH(-x, x, -y, y, -1, 2000);
}

// The projection depends on the picture position, so it is rebuilt at the stored size.
void VL_WaterRingLight::SetPicturePosition(std::int32_t position) {
    VL_2D_Light::SetPicturePosition(position);
    Resize(stored_width_, stored_height_);
}

void VL_WaterRingLight::FrameMove(float time) {
    VL_2D_Light::FrameMove(time);
    // A time earlier than the last drop (a restart) resets the drop clock.
    if (time < last_drop_time_)
        last_drop_time_ = time;
    // A drop falls once more than 1 / drop rate has passed, for example every 0.5 s at rate 2. The
    // water then steps once per frame, whatever time has elapsed.
    if (time - last_drop_time_ > 1 / drop_rate.Result()) {
        water_.Drop();
        last_drop_time_ = time;
    }
    last_time_ = time;
    water_.Step();
    WriteVertices();
}

void VL_WaterRingLight::RenderBackground(bool flag) {
    // In slide mode 1 the base layer draws the background, and the water is drawn in the overlay
    // over the finished slide. Otherwise the water is drawn here with the picture, falling back to
    // the border texture.
    if (slide_mode.Value() == 1) {
        VL_2D_Light::RenderBackground(false);
        return;
    }
    WaterPass(PictureTexture() != nullptr ? PictureTexture() : BorderTexture());
    (void)flag;
}

void VL_WaterRingLight::RenderOverlay(bool flag) {
    if (slide_mode.Value() == 1) {
        // Ends offscreen rendering and draws the water with the rendered slide before the base
        // overlay runs.
        const VL_TargetPair& pair = EndOffscreen(true);
        WaterPass(pair.Current());
    }
    VL_2D_Light::RenderOverlay(flag);
}

void VL_WaterRingLight::WaterPass(const std::shared_ptr<gfx::Texture>& texture) {
    gfx::Device* device = FrameDevice();
    if (device == nullptr || vertices_ == nullptr || indices_ == nullptr)
        return;
    const auto& context = CurrentScreenContext();
    const Mat4 m = context.camera * context.picture_position_matrix;
    const float a = water_.Width();
    const float b = water_.Depth();
    // The camera's translation divided by its scale and by the image size gives the shift as a
    // fraction of the picture. It is then taken as that fraction of the pool's width and depth. A
    // zero scale gives no shift.
    const float ox = m.m[0][0] != 0 ? m.m[3][0] / m.m[0][0] / static_cast<float>(ImageWidth()) : 0;
    const float oy = m.m[1][1] != 0 ? m.m[3][1] / m.m[1][1] / static_cast<float>(ImageHeight()) : 0;
    Mat4 scale = m;
    // The translation is removed so that only scale and rotation reach the pool. The shift is
    // applied through ox and oy instead.
    scale.m[3][0] = 0;
    scale.m[3][1] = 0;
    const Mat4 view = Translation(a * ox + a / 2, 0, b * oy + b / 2) * PoolView() * scale *
                      Translation(-a / 2, b / 2, 0);

    device->SetTransform(gfx::TransformKind::World, Mat4::Identity());
    device->SetTransform(gfx::TransformKind::View, view);
    device->SetTransform(gfx::TransformKind::Projection, projection_);
    device->SetLight(kSun);
    device->LightEnable(true);
    const float level = specular.Result();
    // With a black diffuse and a stage that selects the texture, lighting adds only specular
    // highlights at the specular level.
    device->SetMaterial({.diffuse = {0, 0, 0, 1},
                         .ambient = {0, 0, 0, 0},
                         .specular = {level, level, level, 0},
                         .emissive = {0, 0, 0, 0},
                         .power = specular_power.Result()});
    device->SetRenderState(RenderState::Lighting, 1);
    device->SetRenderState(RenderState::SpecularEnable, 1);
    device->SetRenderState(RenderState::AlphaBlendEnable, 0);
    device->SetRenderState(RenderState::ZEnable, 0);
    device->SetRenderState(RenderState::CullMode, gfx::Cull::None);
    // Texture coordinates outside 0 to 1 mirror back into the picture.
    device->SetSamplerState(0, gfx::SamplerState::AddressU, gfx::Address::Mirror);
    device->SetSamplerState(0, gfx::SamplerState::AddressV, gfx::Address::Mirror);
    device->SetTextureStageState(0, StageState::TexCoordIndex, 0u);
    device->SetTextureStageState(0, StageState::TextureTransformFlags, 0u);
    device->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    device->SetTextureStageState(0, StageState::ColorArg2, TextureArg::Current);
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    device->SetTextureStageState(0, StageState::AlphaArg1, TextureArg::Texture);
    device->SetTextureStageState(0, StageState::AlphaArg2, TextureArg::Current);
    device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
    // Disabling stage 1 leaves stage 0 as the only stage.
    device->SetTextureStageState(1, StageState::ColorOp, TextureOp::Disable);
    device->SetTexture(0, texture);
    device->SetVertexFormat(gfx::VertexFormat::PosNormalColorTex);
    device->SetStreamSource(vertices_);
    device->SetIndices(indices_);
    const std::uint32_t n = water_.Cells();
    // A strip over 2·n indices, the count the index buffer was created with, gives 2·n − 2
    // triangles.
    device->DrawIndexedPrimitive(gfx::Primitive::TriangleStrip, 0, 0, n, 0, 2 * n - 2);
    // Items are never lit.
    device->SetRenderState(RenderState::Lighting, 0);
    device->SetRenderState(RenderState::SpecularEnable, 0);
    // Transforms go back to identity for the draws that follow.
    SetTransforms(*device, Mat4::Identity());
}

// Dumps the grid size, pool extent, times and heights under "water".
void VL_WaterRingLight::WriteState(StateWriter& out) const {
    out.BeginObject("water");
    out.Integer("columns", water_.Columns());
    out.Integer("rows", water_.Rows());
    out.Number("width", water_.Width());
    out.Number("depth", water_.Depth());
    out.Number("time", last_time_);
    out.Number("last_drop_time", last_drop_time_);
    out.Numbers("heights", water_.Heights());
    out.EndObject();
}

}  // namespace vellumo
