// vellumo-render-test: draws a fixed picture through the graphics device on a headless
// context and writes it as a PNG. It exercises what a frame uses (pre-transformed and
// transformed geometry, texture stages, blending, a render-target texture, an effect) and
// is where headless scene rendering will start.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/device.h"

namespace {

using namespace vellumo;
using namespace vellumo::gfx;

// A pre-transformed vertex: pixel position plus rhw, drawn without the world and projection
// transforms; its fields are the layout the draws declare as VertexFormat::RhwColorTex.
struct RhwVertex {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};

// An untransformed vertex, the layout the effect's quad declares as VertexFormat::PosTex.
struct PosTex {
    float x, y, z, u, v;
};

// The buffer holds exactly the vector's bytes, copied in while locked; four RhwVertex of seven
// 4-byte fields take 4 × 28 = 112 bytes.
template <typename Vertex>
std::shared_ptr<VertexBuffer> Buffer(Device& device, const std::vector<Vertex>& vertices) {
    auto buffer = device.CreateVertexBuffer(uint32_t(vertices.size() * sizeof(Vertex)));
    auto span = buffer->Lock();
    std::memcpy(span.data(), vertices.data(), span.size());
    buffer->Unlock();
    return buffer;
}

// Corners go top-left, top-right, bottom-left, bottom-right, the order a two-triangle strip needs;
// top colour on the upper pair and bottom colour on the lower make a vertical blend, with UVs
// spanning 0 to 1.
std::vector<RhwVertex> Quad(float x0, float y0, float x1, float y1, uint32_t top, uint32_t bottom) {
    return {{x0, y0, 0, 1, top, 0, 0},
            {x1, y0, 0, 1, top, 1, 0},
            {x0, y1, 0, 1, bottom, 0, 1},
            {x1, y1, 0, 1, bottom, 1, 1}};
}

std::shared_ptr<Texture> Checker(Device& device) {
    auto texture = device.CreateTexture(8, 8, 1, Format::A8R8G8B8);
    const Texture::Locked locked = texture->Lock();
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            // Rows are stepped by the locked pitch, not width × 4, since a row may hold more bytes
            // than its texels; (x ^ y) & 1 alternates, so (0,0) is dark and (1,0) white.
            const uint32_t c = ((x ^ y) & 1) ? 0xFFFFFFFF : 0xFF404040;
            std::memcpy(locked.bits + y * locked.pitch + x * 4, &c, 4);
        }
    }
    texture->Unlock();
    return texture;
}

void Draw(Device& device) {
    const float w = float(device.BackBufferWidth()), h = float(device.BackBufferHeight());
    // With lighting, culling and depth testing off, either winding draws and overlap is decided by
    // draw order alone.
    device.SetRenderState(RenderState::Lighting, 0);
    device.SetRenderState(RenderState::CullMode, Cull::None);
    device.SetRenderState(RenderState::ZEnable, 0);
    device.BeginScene();

    // A sky gradient into a render-target texture, then the texture onto the back buffer.
    auto sky = device.CreateRenderTarget(64, 64);
    // Kept so the back buffer can be restored once the sky target is filled.
    const auto back = device.GetRenderTarget();
    device.SetRenderTarget(sky);
    device.SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    device.SetTextureStageState(0, StageState::ColorArg1, TextureArg::Diffuse);
    device.SetVertexFormat(VertexFormat::RhwColorTex);
    device.SetStreamSource(Buffer(device, Quad(0, 0, 64, 64, 0xFF1E3C78, 0xFFF0A050)));
    device.DrawPrimitive(Primitive::TriangleStrip, 0, 2);
    device.SetRenderTarget(back);
    // The clear comes after switching back, so it clears the back buffer and leaves the sky
    // texture as drawn.
    device.Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000, 1, 0);
    device.SetTexture(0, sky);
    device.SetSamplerState(0, SamplerState::MinFilter, Filter::Linear);
    device.SetSamplerState(0, SamplerState::MagFilter, Filter::Linear);
    device.SetSamplerState(0, SamplerState::AddressU, Address::Clamp);
    device.SetSamplerState(0, SamplerState::AddressV, Address::Clamp);
    device.SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    // The half-pixel shift lines texel centres up with pixel centres under Direct3D 9-style
    // rasterization; the white vertex colours play no part, as the stage selects only the texture.
    device.SetStreamSource(Buffer(device, Quad(-0.5f, -0.5f, w - 0.5f, h - 0.5f, ~0u, ~0u)));
    device.DrawPrimitive(Primitive::TriangleStrip, 0, 2);

    // A checkered board in picture space, modulated by a vertex tint, half transparent.
    device.SetTransform(TransformKind::Projection, OrthoOffCenterLH(0, w, h, 0, -5000, 5000));
    // In row-vector order the square first turns 0.2 radians about its corner at the origin, then
    // moves 30% across and 25% down.
    device.SetTransform(TransformKind::World,
                        RotationZ(0.2f) * Translation(w * 0.3f, h * 0.25f, 0));
    device.SetTexture(0, Checker(device));
    device.SetSamplerState(0, SamplerState::MinFilter, Filter::Point);
    device.SetSamplerState(0, SamplerState::MagFilter, Filter::Point);
    device.SetSamplerState(0, SamplerState::AddressU, Address::Wrap);
    device.SetSamplerState(0, SamplerState::AddressV, Address::Wrap);
    device.SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
    device.SetTextureStageState(0, StageState::ColorArg2, TextureArg::Diffuse);
    device.SetTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
    // Alpha comes from the texture factor alone: 0xC0 is 192/255, about 0.75, so blending keeps
    // about a quarter of what lies beneath.
    device.SetTextureStageState(0, StageState::AlphaArg1, TextureArg::TFactor);
    device.SetRenderState(RenderState::TextureFactor, 0xC0FFFFFF);
    device.SetRenderState(RenderState::AlphaBlendEnable, 1);
    device.SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device.SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    const float s = h * 0.4f;
    struct PosColorTex {
        float x, y, z;
        uint32_t color;
        float u, v;
    };
    device.SetVertexFormat(VertexFormat::PosColorTex);
    // UVs run 0 to 2 with wrapping, so the 8×8 checker repeats twice each way, 16 cells across,
    // kept hard-edged by point filtering.
    device.SetStreamSource(Buffer(device, std::vector<PosColorTex>{{0, 0, 0, 0xFFFFC080, 0, 0},
                                                                   {s, 0, 0, 0xFF80C0FF, 2, 0},
                                                                   {0, s, 0, 0xFFC0FF80, 0, 2},
                                                                   {s, s, 0, 0xFFFFFFFF, 2, 2}}));
    device.DrawPrimitive(Primitive::TriangleStrip, 0, 2);

    // Additive glows: blend one, one.
    device.SetRenderState(RenderState::SrcBlend, Blend::One);
    device.SetRenderState(RenderState::DestBlend, Blend::One);
    // Colour now comes from the vertices only, so the checker still bound on stage 0 is ignored
    // while blending, still enabled, adds each glow to the picture.
    device.SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    device.SetTextureStageState(0, StageState::ColorArg1, TextureArg::Diffuse);
    device.SetVertexFormat(VertexFormat::RhwColorTex);
    for (int i = 0; i < 3; ++i) {
        // At 640×360, i = 2 places the square at 505.6, 255.6 and it reaches 601.6, 309.6, so all
        // three stay on screen.
        const float x = w * (0.55f + 0.12f * float(i)), y = h * (0.55f + 0.08f * float(i));
        device.SetStreamSource(
            Buffer(device, Quad(x, y, x + w * 0.15f, y + h * 0.15f, 0xFF402010, 0xFF102040)));
        device.DrawPrimitive(Primitive::TriangleStrip, 0, 2);
    }
    device.SetRenderState(RenderState::AlphaBlendEnable, 0);

    // The built-in tint effect over the lower left corner.
    if (auto effect = Effect::FromModule(device, "vellumo", 1)) {
        effect->SetTechnique("Tint");
        effect->SetTexture("Picture", sky);
        const float tint[4] = {0.2f, 1.0f, 0.4f, 1};
        effect->SetFloatArray("TintColor", tint);
        effect->SetFloat("Amount", 0.8f);
        effect->SetMatrix("Transform", OrthoOffCenterLH(0, w, h, 0, -5000, 5000));
        const float x0 = w * 0.05f, y0 = h * 0.7f, x1 = w * 0.3f, y1 = h * 0.95f;
        device.SetVertexFormat(VertexFormat::PosTex);
        device.SetStreamSource(Buffer(
            device,
            std::vector<PosTex>{
                {x0, y0, 0, 0, 0}, {x1, y0, 0, 1, 0}, {x0, y1, 0, 0, 1}, {x1, y1, 0, 1, 1}}));
        // One draw per pass the technique reports; zero passes draw nothing.
        const uint32_t passes = effect->Begin();
        for (uint32_t p = 0; p < passes; ++p) {
            effect->BeginPass(p);
            device.DrawPrimitive(Primitive::TriangleStrip, 0, 2);
            effect->EndPass();
        }
        effect->End();
    }
    device.EndScene();
    device.Present();
}

bool ParseSize(const char* text, uint32_t* w, uint32_t* h) {
    unsigned a = 0, b = 0;
    char tail = 0;
    // Exactly two fields must match: "640x360p" gives 3 and "640x" gives 1, both refused; "-1"
    // read by %u wraps to a huge value that the 16384 limit refuses.
    if (std::sscanf(text, "%ux%u%c", &a, &b, &tail) != 2 || a == 0 || b == 0 || a > 16384 ||
        b > 16384) {
        return false;
    }
    *w = a;
    *h = b;
    return true;
}

int Usage() {
    std::fprintf(stderr, "usage: vellumo-render-test OUT.png [--size WxH]\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    uint32_t width = 640, height = 360;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            if (!ParseSize(argv[++i], &width, &height)) {
                return Usage();
            }
        } else if (argv[i][0] != '-' && out.empty()) {
            out = argv[i];
        } else {
            return Usage();
        }
    }
    if (out.empty()) {
        return Usage();
    }
    std::string error;
    // On failure the device is null and error holds the reason, giving exit code 2, as a failed
    // PNG write does.
    auto device = CreateHeadlessDevice(width, height, &error);
    if (!device) {
        std::fprintf(stderr, "vellumo-render-test: %s\n", error.c_str());
        return 2;
    }
    Draw(*device);
    if (!WritePng(out, device->ReadPixels(nullptr), &error)) {
        std::fprintf(stderr, "vellumo-render-test: %s\n", error.c_str());
        return 2;
    }
    return 0;
}
