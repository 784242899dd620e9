/*
 * Implements the lake variant of the image layer. It serialises its own parameters, a GUID key for
 * the bump picture and then the base layer record, and at run time draws a rippled mirror of the
 * picture below a shoreline. Geometry turns the lake size, tiling, tint and haze values into three
 * small meshes in picture pixels, which WriteGeometry copies into vertex buffers each time the
 * picture is reloaded. MakeBumpTexture converts the keyed RGB picture into a signed two-channel
 * bump map, FrameMove turns the bump matrix each frame, and RenderBackground draws the picture,
 * the reflection, the tint and the haze in that order.
 */
#include "lights/lake_light.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "platform/log/warn.h"

namespace vellumo {

namespace {

// A random (version 4) GUID, as the authoring tool gives every new lake.
Guid NewRandomGuid() {
    // Seeded once from random_device and shared by every call.
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> byte(0, 255);
    Guid guid;
    for (auto& b : guid.bytes)
        b = static_cast<std::uint8_t>(byte(generator));
    // Only the high nibble of byte 7 and the top two bits of byte 8 are forced; the other 122 bits
    // stay random.
    guid.bytes[7] = static_cast<std::uint8_t>((guid.bytes[7] & 0x0F) | 0x40);  // Data3: version 4
    guid.bytes[8] = static_cast<std::uint8_t>((guid.bytes[8] & 0x3F) | 0x80);  // variant 1
    return guid;
}

}  // namespace

// Every new lake gets a fresh key; ReadFields overwrites it for a stored lake.
FakeLake2D::FakeLake2D() : bump_key(NewRandomGuid()) {}

void FakeLake2D::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    // Version 1 stores none of these, so they keep their defaults; the key, name, flag and base
    // record follow in every version.
    if (version >= 2) {
        // The stored order differs from the declaration order: bump tiling comes first.
        bump_tiling.ReadValue(ar, "bump tiling");
        speed.ReadValue(ar, "speed");
        lake_size.ReadValue(ar, "lake size");
        spare_scale.ReadValue(ar, "spare scale");
        tint_strength.ReadValue(ar, "tint strength");
        tint_fade.ReadValue(ar, "tint fade");
        bump_height.ReadValue(ar, "bump height");
        haze_height.ReadValue(ar, "haze height");
        copy_size.ReadValue(ar, "copy size");
        tint_colour.ReadValue(ar, "tint colour");
    }
    ReadGuid(ar, bump_key, "bump key");
    ar.Read(bump_name, "bump name");
    ar.Read(bump_flag, "bump flag");
    // The base layer's record is nested last, matching WriteRecord.
    ReadKnownRecord(ar, static_cast<VL_2D_Light&>(*this));
}

void FakeLake2D::WriteRecord(VL_IOF_Virtual& ar) const {
    // Always writes the current layout, with the parameters in the same order ReadFields expects
    // for version 2 and above.
    WriteRecordHeader(ar, kClassName, kVersion);
    bump_tiling.WriteValue(ar, "bump tiling");
    speed.WriteValue(ar, "speed");
    lake_size.WriteValue(ar, "lake size");
    spare_scale.WriteValue(ar, "spare scale");
    tint_strength.WriteValue(ar, "tint strength");
    tint_fade.WriteValue(ar, "tint fade");
    bump_height.WriteValue(ar, "bump height");
    haze_height.WriteValue(ar, "haze height");
    copy_size.WriteValue(ar, "copy size");
    tint_colour.WriteValue(ar, "tint colour");
    WriteGuid(ar, bump_key, "bump key");
    ar.Write(bump_name, "bump name");
    ar.Write(bump_flag, "bump flag");
    VL_2D_Light::WriteRecord(ar);
}

// ---- Run time ----

namespace {

using gfx::RenderState;
using gfx::StageState;
using gfx::TextureArg;
using gfx::TextureOp;

// The tint colour (red in the low byte) with an opacity in [0, 1].
std::uint32_t TintArgb(std::uint32_t colour, float opacity) {
    // NaN or infinity gives alpha 0, and other values are clamped to [0, 1] before scaling.
    const float clamped = std::isfinite(opacity) ? std::clamp(opacity, 0.0f, 1.0f) : 0.0f;
    const auto alpha = static_cast<std::uint32_t>(clamped * 255);
    // Moves red to bits 16–23 and blue to the low byte: colour 0x00FF8040 at opacity 0.5 gives
    // alpha 127 (truncated from 127.5), so 0x7F4080FF.
    return alpha << 24 | (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

// A corner of a picture quad: its height and its texture v.
struct Corner {
    float y;
    float v;
};

}  // namespace

float FakeLake2D::LakeFraction() const {
    // Values of 100 and above would give an empty or upside-down lake and a haze band
    // divided by zero: the lake keeps at least a sliver.
    return std::clamp(lake_size.Result(), 0.005f, 0.5f);
}

LakeGeometry FakeLake2D::Geometry(float width, float height) const {
    const float x = LakeFraction();
    // The lake's height as a ratio of the part above it: x = 0.25 gives j = 1/3.
    const float j = x / (1 - x);
    // The picture quad: q0 bottom-left, q1 top-left, q2 bottom-right, q3 top-right.
    const Corner q0{height, 1}, q1{0, 0}, q2{height, 1}, q3{0, 0};
    // The shoreline, with the picture's v there; v at the bottom reaches as far above the
    // shoreline as the lake reaches below it.
    const Corner shore_left{q1.y + x * (q0.y - q1.y), q0.v + x * (q1.v - q0.v)};
    const Corner shore_right{q3.y + x * (q2.y - q3.y), q2.v + x * (q3.v - q2.v)};
    // Worked through with height 600 and x = 0.25: the shoreline falls at y 150 with v 0.75, the
    // bottom v is 0.5, n is 300 and delta is 300, so the lake spans y 450..600.
    const float bottom_left_v = shore_left.v - j * (shore_left.v - q1.v);
    const float bottom_right_v = shore_right.v - j * (shore_right.v - q3.v);
    const float n = shore_left.y - j * (shore_left.y - q0.y);
    const float delta = q0.y - n;
    const Corner lake0{q0.y, bottom_left_v};
    // Adding delta moves the shoreline from its place in the picture down to the top of the lake
    // band.
    const Corner lake1{shore_left.y + delta, shore_left.v};
    const Corner lake2{shore_right.y - j * (shore_right.y - q2.y) + delta, bottom_right_v};
    const Corner lake3{shore_right.y + delta, shore_right.v};

    const float t = bump_tiling.Result();
    // The first coordinate pair addresses the bump map, from 0.01 to the tiling t; the second
    // addresses the picture, with u from 0 to 1 and the mirrored v.
    const LakeVertex v0{0, lake0.y, 0, 0.01f, t, 0, lake0.v};
    const LakeVertex v1{0, lake1.y, 0, 0.01f, 0.01f, 0, lake1.v};
    const LakeVertex v2{width, lake2.y, 0, t, t, 1, lake2.v};
    const LakeVertex v3{width, lake3.y, 0, t, 0.01f, 1, lake3.v};

    LakeGeometry g;
    // Two triangles of a triangle list: (v1, v0, v2) and (v1, v2, v3).
    g.plane = {v1, v0, v2, v1, v2, v3};
    const float a = tint_strength.Result();
    // The shoreline's opacity is the strength reduced by the fade: strength 0.6 with fade 0.5
    // gives 0.3, against 0.6 at the bottom.
    const float b = a * (1 - tint_fade.Result());
    const std::uint32_t colour = tint_colour.Value();
    const std::uint32_t deep = TintArgb(colour, a);
    const std::uint32_t shallow = TintArgb(colour, b);
    g.tint = {TintVertex{0, lake0.y, 0, deep}, TintVertex{0, lake1.y, 0, shallow},
              TintVertex{width, lake2.y, 0, deep}, TintVertex{width, lake3.y, 0, shallow}};
    g.shoreline = lake1.y;
    // The band grows with the haze value and as the lake narrows, never past the top.
    g.haze_height = std::min(std::trunc(static_cast<float>(haze_height.Value()) / x), g.shoreline);
    const float top = g.shoreline - g.haze_height;
    const std::uint32_t clear = TintArgb(colour, 0);
    // Alpha goes from the shallow tint at the shoreline to 0 at the band's top, so the haze fades
    // out upwards.
    g.haze = {TintVertex{0, g.shoreline, 0, shallow}, TintVertex{0, top, 0, clear},
              TintVertex{width, g.shoreline, 0, shallow}, TintVertex{width, top, 0, clear}};
    return g;
}

void FakeLake2D::WriteGeometry() {
    // The buffers exist only after CreateDeviceObjects has run with a device; before that the
    // geometry is not written.
    if (lake_plane_ == nullptr || tint_mesh_ == nullptr || haze_mesh_ == nullptr)
        return;
    // Sized by the picture, not the render target: the meshes sit in the same picture-pixel space
    // as the image quad.
    const LakeGeometry g =
        Geometry(static_cast<float>(ImageWidth()), static_cast<float>(ImageHeight()));
    auto write = [](gfx::VertexBuffer& buffer, const auto& vertices) {
        const auto bytes = buffer.Lock();
        std::memcpy(bytes.data(), vertices.data(), std::min(bytes.size(), sizeof(vertices)));
        buffer.Unlock();
    };
    write(*lake_plane_, g.plane);
    write(*tint_mesh_, g.tint);
    write(*haze_mesh_, g.haze);
}

// The document keeps the bump map as an ordinary picture: red and green hold du and dv
// biased by 128. The ripple stage reads signed components.
void FakeLake2D::MakeBumpTexture() {
    bump_texture_ = nullptr;
    gfx::Device* device = gfx::CurrentDevice();
    VL_DocResManager* manager = CurrentDocResManager();
    if (device == nullptr || manager == nullptr)
        return;
    // With no picture for the key, bump_texture_ stays null, which was set at the top of the
    // function.
    const std::shared_ptr<gfx::Texture> source = manager->GetGuidTexture(bump_key);
    if (source == nullptr)
        return;
    const gfx::TextureDesc& desc = source->desc();
    // Only 32-bit RGB layouts are accepted, since the loop reads four bytes per texel.
    if (desc.format != gfx::Format::A8R8G8B8 && desc.format != gfx::Format::X8R8G8B8) {
        WarnOnce("lake bump format",
                 "FakeLake2D: the lake's bump map is not an RGB picture; the lake stays still");
        return;
    }
    const gfx::Texture::Locked in = source->Lock();
    auto bump = device->CreateTexture(desc.width, desc.height, 1, gfx::Format::V8U8);
    // The source is already locked here, so it is unlocked before returning on failure.
    if (in.bits == nullptr || bump == nullptr) {
        source->Unlock();
        return;
    }
    const gfx::Texture::Locked out = bump->Lock();
    for (std::uint32_t y = 0; y < desc.height; ++y) {
        const std::uint8_t* src = in.bits + std::size_t(y) * in.pitch;
        auto* dst = reinterpret_cast<std::int8_t*>(out.bits + std::size_t(y) * out.pitch);
        for (std::uint32_t x = 0; x < desc.width; ++x) {
            // In A8R8G8B8 memory order red is byte 2 and green byte 1; subtracting the bias maps
            // 200 to 72, 128 to 0 and 0 to -128.
            dst[2 * x] = static_cast<std::int8_t>(int(src[4 * x + 2]) - 128);      // red: du
            dst[2 * x + 1] = static_cast<std::int8_t>(int(src[4 * x + 1]) - 128);  // green: dv
        }
    }
    bump->Unlock();
    source->Unlock();
    bump_texture_ = std::move(bump);
}

void FakeLake2D::CreateDeviceObjects() {
    VL_2D_Light::CreateDeviceObjects();
    // The buffers must exist before ReloadImage below, or WriteGeometry returns without writing.
    if (gfx::Device* device = gfx::CurrentDevice()) {
        lake_plane_ = device->CreateVertexBuffer(sizeof(LakeGeometry::plane));
        tint_mesh_ = device->CreateVertexBuffer(sizeof(LakeGeometry::tint));
        haze_mesh_ = device->CreateVertexBuffer(sizeof(LakeGeometry::haze));
    }
    // Rewrites the image quad, places it and fills the three lake buffers at the loaded picture's
    // size.
    ReloadImage();
    MakeBumpTexture();
}

void FakeLake2D::RestoreDeviceObjects() {
    VL_2D_Light::RestoreDeviceObjects();
    if (gfx::Device* device = gfx::CurrentDevice()) {
        // No culling, so the mirrored triangles still draw whatever their winding.
        device->SetRenderState(RenderState::CullMode, gfx::Cull::None);
        device->SetRenderState(RenderState::Ambient, 0xFFFFFFFFu);
        device->SetRenderState(RenderState::SpecularEnable, 0);
        // Stage 1 samples the picture for the reflection and gets the same linear, mirrored
        // sampling as stage 0.
        device->SetSamplerState(1, gfx::SamplerState::MinFilter, gfx::Filter::Linear);
        device->SetSamplerState(1, gfx::SamplerState::MagFilter, gfx::Filter::Linear);
        device->SetSamplerState(1, gfx::SamplerState::AddressU, gfx::Address::Mirror);
        device->SetSamplerState(1, gfx::SamplerState::AddressV, gfx::Address::Mirror);
    }
}

void FakeLake2D::ReloadImage() {
    VL_2D_Light::ReloadImage();
    WriteGeometry();
}

void FakeLake2D::FrameMove(float time) {
    VL_2D_Light::FrameMove(time);
    // The angle grows 4.5 radians per unit of the speed accumulator.
    const float y = (speed.Advance(time) * 0.5f) * 9;
    const float c = 0.04f * std::cos(y);
    const float s = 0.04f * std::sin(y);
    // A rotation scaled by 0.04: at angle 0 the matrix is {0.04, 0, 0, 0.04}, so a full-scale du
    // of 127 shifts the picture's u by about 5.
    bump_matrix_ = {c, -s, s, c};
}

void FakeLake2D::DrawTextured(TexturedMesh& mesh, int argument) {
    gfx::Device* device = FrameDevice();
    // Wrap addressing for the textured object's draw; afterwards stage 0 is left at Clamp.
    device->SetSamplerState(0, gfx::SamplerState::AddressU, gfx::Address::Wrap);
    device->SetSamplerState(0, gfx::SamplerState::AddressV, gfx::Address::Wrap);
    VL_2D_Light::DrawTextured(mesh, argument);
    device->SetSamplerState(0, gfx::SamplerState::AddressU, gfx::Address::Clamp);
    device->SetSamplerState(0, gfx::SamplerState::AddressV, gfx::Address::Clamp);
}

void FakeLake2D::RenderBackground(bool /*flag*/) {
    gfx::Device* device = FrameDevice();
    // The flag is ignored: Z is cleared here and the base draw always clears the target to white
    // first.
    device->Clear(gfx::ClearFlags::ZBuffer, 0, 1.0f, 0);
    VL_2D_Light::RenderBackground(false);
    // Without the lake buffers only the plain picture is drawn.
    if (lake_plane_ == nullptr || tint_mesh_ == nullptr || haze_mesh_ == nullptr)
        return;
    SetTransforms(*device, Mat4::Identity());

    // The mirrored band, its coordinates moved by the turning ripples. The bump map repeats
    // across the lake as often as the tiling says.
    device->SetTexture(0, bump_texture_);
    device->SetSamplerState(0, gfx::SamplerState::AddressU, gfx::Address::Wrap);
    device->SetSamplerState(0, gfx::SamplerState::AddressV, gfx::Address::Wrap);
    // Stage 0 reads du and dv from the bump map, turns them by this matrix and offsets stage 1's
    // picture coordinates.
    device->SetBumpEnvMatrix(0, bump_matrix_[0], bump_matrix_[1], bump_matrix_[2], bump_matrix_[3]);
    device->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    device->SetTextureStageState(0, StageState::ColorArg2, TextureArg::Current);
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::BumpEnvMap);
    device->SetTextureStageState(0, StageState::TexCoordIndex, 0u);
    // Without a picture, the reflection samples the border texture, as the picture quad does.
    device->SetTexture(1, PictureTexture() != nullptr ? PictureTexture() : BorderTexture());
    device->SetTextureStageState(1, StageState::ColorArg1, TextureArg::Texture);
    device->SetTextureStageState(1, StageState::ColorOp, TextureOp::SelectArg1);
    device->SetTextureStageState(1, StageState::TexCoordIndex, 1u);
    device->SetVertexFormat(gfx::VertexFormat::PosTex2);
    device->SetStreamSource(lake_plane_);
    device->DrawPrimitive(gfx::Primitive::TriangleList, 0, 2);
    device->SetTexture(1, nullptr);
    // Returns stage 0 to plain texture selection, disables stage 1 and restores mirror addressing,
    // as RestoreDeviceObjects left them.
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    device->SetTextureStageState(1, StageState::ColorOp, TextureOp::Disable);
    device->SetSamplerState(0, gfx::SamplerState::AddressU, gfx::Address::Mirror);
    device->SetSamplerState(0, gfx::SamplerState::AddressV, gfx::Address::Mirror);

    // The tint deepening downwards, then the haze above the shoreline.
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Diffuse);
    device->SetTextureStageState(0, StageState::AlphaArg1, TextureArg::Diffuse);
    device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
    device->SetVertexFormat(gfx::VertexFormat::PosColor);
    device->SetStreamSource(tint_mesh_);
    device->DrawPrimitive(gfx::Primitive::TriangleStrip, 0, 2);
    // The haze is drawn after the tint, so it blends over it.
    device->SetStreamSource(haze_mesh_);
    device->DrawPrimitive(gfx::Primitive::TriangleStrip, 0, 2);
    // Colour and alpha arguments go back to the texture; the alpha op stays at SelectArg1.
    device->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    device->SetTextureStageState(0, StageState::AlphaArg1, TextureArg::Texture);
}

}  // namespace vellumo
