// Full-screen draws at 1920x1080 on the headless GL device (llvmpipe without a GPU), and
// the same textured quad drawn with bare GL calls in the same context, so that the cost
// of the fixed-function emulation shows as a ratio. Each iteration waits for the frame
// (glFinish), since llvmpipe renders asynchronously.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/gl_context.h"

namespace {

using namespace vellumo;
using namespace vellumo::gfx;

// Target size and the side of the square source texture, which every quad stretches over the whole
// target.
constexpr uint32_t kWidth = 1920, kHeight = 1080, kTextureSide = 1024;

// Pre-transformed vertex: screen position, rhw of 1, a packed colour and texture coordinates.
// CommonStates selects the RhwColorTex format that reads it.
struct RhwVertex {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};

// One device, texture and quad buffer, shared by the four device benchmarks.
struct Scene {
    std::unique_ptr<Device> device;
    std::shared_ptr<Texture> texture;
    std::shared_ptr<VertexBuffer> quad;
};

// Every texel is opaque (alpha byte 0xFF), and its RGB is the top 24 bits of a wrapping 32-bit
// product of its index. Index 0 gives 0xFF000000.
std::vector<uint32_t> Texels() {
    std::vector<uint32_t> texels(kTextureSide * kTextureSide);
    for (uint32_t i = 0; i < texels.size(); ++i) {
        texels[i] = 0xFF000000u | (i * 2654435761u >> 8);
    }
    return texels;
}

// Built on the first call and then reused, so the device and its objects are made once per
// process. Without a device the process exits, since no device benchmark can run.
Scene& Shared() {
    static Scene scene = [] {
        Scene s;
        std::string error;
        s.device = CreateHeadlessDevice(kWidth, kHeight, &error);
        if (!s.device) {
            std::fprintf(stderr, "no headless device: %s\n", error.c_str());
            std::exit(1);
        }
        s.texture = s.device->CreateTexture(kTextureSide, kTextureSide, 1, Format::A8R8G8B8);
        const auto texels = Texels();
        // One block copy, which treats the locked rows as packed at 1024 * 4 bytes each.
        std::memcpy(s.texture->Lock().bits, texels.data(), texels.size() * 4);
        s.texture->Unlock();
        const float w = kWidth, h = kHeight;
        // Corners in strip order (top-left, top-right, bottom-left, bottom-right), so two
        // triangles cover the target. The uv runs 0..1 to stretch the whole texture; the vertex
        // colours only show when the op modulates.
        const RhwVertex quad[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                                   {w - 0.5f, -0.5f, 0, 1, 0xFFC0E0FF, 1, 0},
                                   {-0.5f, h - 0.5f, 0, 1, 0xFFFFE0C0, 0, 1},
                                   {w - 0.5f, h - 0.5f, 0, 1, 0xFFFFFFFF, 1, 1}};
        s.quad = s.device->CreateVertexBuffer(sizeof quad);
        std::memcpy(s.quad->Lock().data(), quad, sizeof quad);
        s.quad->Unlock();
        return s;
    }();
    return scene;
}

// Sets every state the draws rely on, because the shared device keeps whatever the previous
// benchmark left. For example, blending and the TFactor alpha left by BM_FiveBlendedQuads are
// reset here.
void CommonStates(Device& d, TextureOp op) {
    d.SetRenderState(RenderState::Lighting, 0);
    d.SetRenderState(RenderState::CullMode, Cull::None);
    d.SetRenderState(RenderState::ZEnable, 0);
    d.SetRenderState(RenderState::AlphaBlendEnable, 0);
    d.SetSamplerState(0, SamplerState::MinFilter, Filter::Linear);
    d.SetSamplerState(0, SamplerState::MagFilter, Filter::Linear);
    // SelectArg1 outputs the texture alone; Modulate multiplies it by the vertex colour.
    d.SetTextureStageState(0, StageState::ColorOp, op);
    d.SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    d.SetTextureStageState(0, StageState::ColorArg2, TextureArg::Diffuse);
    d.SetTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
    d.SetTextureStageState(0, StageState::AlphaArg1, TextureArg::Texture);
    d.SetVertexFormat(VertexFormat::RhwColorTex);
}

enum class FirstClear { None, White };

// States are set once before the loop. The texture and stream are rebound for every quad, so each
// quad's cost includes those calls.
void DrawQuads(benchmark::State& state, TextureOp op, int quads, bool blend,
               FirstClear clear = FirstClear::None) {
    Scene& s = Shared();
    Device& d = *s.device;
    d.SetRenderTarget(d.BackBuffer());
    CommonStates(d, op);
    // Alpha comes from the texture factor's top byte, 0x40 (64/255, about 0.25), so each of the
    // five quads blends a quarter of itself over the previous result.
    if (blend) {
        d.SetRenderState(RenderState::AlphaBlendEnable, 1);
        d.SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
        d.SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
        d.SetRenderState(RenderState::TextureFactor, 0x40FFFFFF);
        d.SetTextureStageState(0, StageState::AlphaArg1, TextureArg::TFactor);
    }
    for (auto _ : state) {
        d.BeginScene();
        // Only the cleared variant clears; the other frames draw straight over the previous
        // frame's contents.
        if (clear == FirstClear::White) {
            d.Clear(ClearFlags::Target, 0xFFFFFFFF, 1.0f, 0);
        }
        for (int i = 0; i < quads; ++i) {
            d.SetTexture(0, s.texture);
            d.SetStreamSource(s.quad);
            d.DrawPrimitive(Primitive::TriangleStrip, 0, 2);
        }
        d.EndScene();
        d.Present();
        glFinish();  // the device's context is current after Present
    }
}

void BM_TexturedQuad(benchmark::State& state) {
    DrawQuads(state, TextureOp::SelectArg1, 1, false);
}
void BM_ModulatedQuad(benchmark::State& state) {
    DrawQuads(state, TextureOp::Modulate, 1, false);
}
void BM_FiveBlendedQuads(benchmark::State& state) {
    DrawQuads(state, TextureOp::Modulate, 5, true);
}
// The image layer clears to white under its picture; next to BM_TexturedQuad this is what a
// full-screen clear that the next pass covers costs.
void BM_ClearedTexturedQuad(benchmark::State& state) {
    DrawQuads(state, TextureOp::SelectArg1, 1, false, FirstClear::White);
}

// Compiles one stage and returns its handle.
GLuint Shader(GLenum type, const char* text) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

// The floor: one program, one buffer, one texture and framebuffer, with nothing between
// the loop and GL. It has a context of its own so that it cannot disturb the device's.
void BareGlQuad(benchmark::State& state, bool modulate) {
    // Runs in its own EGL context; if creation or MakeCurrent fails, the benchmark is skipped with
    // the error text.
    std::string error;
    auto context = CreateHeadlessEglContext(&error);
    if (!context || !context->MakeCurrent()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const GLuint program = glCreateProgram();
    // Maps the unit square to clip space with a_pos * 2 - 1, so (1, 1) lands at (1, 1). v is
    // flipped: corner (0, 0) samples uv (0, 1).
    const GLuint vs = Shader(GL_VERTEX_SHADER, R"(#version 330 core
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec4 a_color;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = vec2(a_pos.x, 1.0 - a_pos.y);
    v_color = a_color;
    gl_Position = vec4(a_pos * 2.0 - 1.0, 0, 1);
})");
    // The modulate variant multiplies the texel by the interpolated vertex colour; the plain one
    // ignores the colour.
    const GLuint fs = Shader(GL_FRAGMENT_SHADER, modulate ? R"(#version 330 core
uniform sampler2D tex;
in vec2 v_uv;
in vec4 v_color;
out vec4 color;
void main() { color = texture(tex, v_uv) * v_color; })"
                                                          : R"(#version 330 core
uniform sampler2D tex;
in vec2 v_uv;
out vec4 color;
void main() { color = texture(tex, v_uv); })");
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLuint vao = 0, vbo = 0, texture = 0, sampler = 0, target = 0, fbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    struct Corner {
        float x, y;
        uint32_t color;
    };
    const Corner corners[4] = {
        {0, 0, 0xFFFFFFFF}, {1, 0, 0xFFC0E0FF}, {0, 1, 0xFFFFE0C0}, {1, 1, 0xFFFFFFFF}};
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Corner), nullptr);
    glEnableVertexAttribArray(1);
    // Size GL_BGRA reads the packed 32-bit colour as normalised BGRA. Offset 8 skips the two
    // floats of the position.
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Corner),
                          reinterpret_cast<const void*>(8));
    const auto texels = Texels();
    // A 1920 x 1080 texture attached as the framebuffer's colour target, so the draw covers as
    // many pixels as the device's back buffer.
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSide, kTextureSide, 0, GL_BGRA,
                 GL_UNSIGNED_BYTE, texels.data());
    // A maximum level of 0 makes the texture complete without mipmaps. The sampler's linear
    // filters match the device's settings.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindSampler(0, sampler);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "tex"), 0);
    glViewport(0, 0, kWidth, kHeight);
    // Only the draw and the wait are timed. Nothing is cleared, as in BM_TexturedQuad.
    for (auto _ : state) {
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glFinish();
    }
    // Objects are deleted while this context is still current; the context goes away when it
    // leaves scope.
    glDeleteSamplers(1, &sampler);
    glDeleteTextures(1, &texture);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &target);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
}

void BM_BareGlTexturedQuad(benchmark::State& state) {
    BareGlQuad(state, false);
}
void BM_BareGlModulatedQuad(benchmark::State& state) {
    BareGlQuad(state, true);
}

// Registration order is run order, so the bare GL floors are measured first.
BENCHMARK(BM_BareGlTexturedQuad)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_BareGlModulatedQuad)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_TexturedQuad)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_ModulatedQuad)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_ClearedTexturedQuad)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_FiveBlendedQuads)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// Keeps each run's time so the emulation's cost can be stated against the bare draw.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Stores each run's adjusted wall time under its full name, aggregates included, before
    // printing as usual.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Prints the ratios after the console table, and only for pairs whose times were both
    // recorded.
    void Finalize() override {
        ConsoleReporter::Finalize();
        Ratio("BM_ModulatedQuad", "BM_BareGlTexturedQuad");
        Ratio("BM_ModulatedQuad", "BM_BareGlModulatedQuad");
        Ratio("BM_TexturedQuad", "BM_BareGlTexturedQuad");
    }

private:
    // Builds each name with the suffix produced by MinTime(2.0) and UseRealTime. If either
    // benchmark did not run, or the bare time is 0, nothing is printed. For example, 6 ms over 2
    // ms prints 3.000.
    void Ratio(const std::string& ours, const std::string& bare) const {
        // Medians when the run was repeated (the machine may be busy with other work).
        auto find = [this](const std::string& name) {
            const std::string base = name + "/min_time:2.000/real_time";
            const auto median = times_.find(base + "_median");
            return median != times_.end() ? median : times_.find(base);
        };
        const auto a = find(ours), b = find(bare);
        if (a != times_.end() && b != times_.end() && b->second > 0) {
            std::printf("ratio %s / %s: %.3f\n", ours.c_str(), bare.c_str(), a->second / b->second);
        }
    }

    std::map<std::string, double> times_;
};

}  // namespace

// Own main instead of BENCHMARK_MAIN, so that console output goes through RatioReporter.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
