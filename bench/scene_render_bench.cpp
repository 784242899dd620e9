// The built-in demo's first slide at 1920x1080 on the headless device (llvmpipe without a
// GPU), against the same picture drawn as one bare textured quad in the same run, so the cost
// of the slide show over the picture itself shows as a ratio. Also reported once: the time
// from start to the first scene frame (splash, load, first frame) and the peak memory.
//
//   build/bench/bench_scene_render

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/gfx/device.h"
#include "player/scene_driver.h"
#include "resources/doc_res_manager.h"

namespace {

using namespace vellumo;
using namespace vellumo::gfx;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kWidth = 1920, kHeight = 1080;

double PeakResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

struct RhwVertex {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};

struct Run {
    std::unique_ptr<Device> device;
    std::unique_ptr<SceneDriver> driver;
    std::shared_ptr<Texture> picture;
    std::shared_ptr<VertexBuffer> quad;
    double start_to_first_frame_ms = 0;
    double peak_mb = 0;
};

Run& Shared() {
    static Run run = [] {
        Run r;
        // In the player's order: the scene's driver, then the device.
        const auto start = Clock::now();
        r.driver = std::make_unique<SceneDriver>(DocumentSource::BuiltInDemo(), PlayerSettings{});
        std::string error;
        r.device = CreateHeadlessDevice(kWidth, kHeight, &error);
        if (!r.device) {
            std::fprintf(stderr, "no headless device: %s\n", error.c_str());
            std::exit(1);
        }
        for (float t : {0.0f, 0.0f, 0.0f}) {  // splash, load, first scene frame
            r.driver->SelectRenderUnit(0, *r.device);
            r.driver->RenderScene(t);
            r.device->Present();
        }
        glFinish();
        r.start_to_first_frame_ms =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        r.peak_mb = PeakResidentMegabytes();

        // The first slide's picture, as the manager made it.
        const auto& set = CurrentDocResManager()->GetTextureSet(VL_LinkKey{u"common_res.dll", 5});
        if (set.Empty()) {
            std::fprintf(stderr, "the demo's first picture is missing\n");
            std::exit(1);
        }
        r.picture = set.textures.front();
        const float w = kWidth, h = kHeight;
        const RhwVertex quad[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                                   {w - 0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                                   {-0.5f, h - 0.5f, 0, 1, 0xFFFFFFFF, 0, 1},
                                   {w - 0.5f, h - 0.5f, 0, 1, 0xFFFFFFFF, 1, 1}};
        r.quad = r.device->CreateVertexBuffer(sizeof quad);
        std::memcpy(r.quad->Lock().data(), quad, sizeof quad);
        r.quad->Unlock();
        return r;
    }();
    return run;
}

double DrawBareQuad(Run& r) {
    Device& d = *r.device;
    const auto start = Clock::now();
    d.SetRenderTarget(d.BackBuffer());
    d.SetRenderState(RenderState::AlphaBlendEnable, 0);
    d.SetRenderState(RenderState::CullMode, Cull::None);
    d.SetRenderState(RenderState::ZEnable, 0);
    d.SetSamplerState(0, SamplerState::MinFilter, Filter::Linear);
    d.SetSamplerState(0, SamplerState::MagFilter, Filter::Linear);
    d.SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    d.SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    d.SetTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
    d.SetTextureStageState(0, StageState::AlphaArg1, TextureArg::Texture);
    d.SetVertexFormat(VertexFormat::RhwColorTex);
    d.BeginScene();
    d.SetTexture(0, r.picture);
    d.SetStreamSource(r.quad);
    d.DrawPrimitive(Primitive::TriangleStrip, 0, 2);
    d.EndScene();
    d.Present();
    glFinish();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_DemoFirstSlide(benchmark::State& state) {
    Run& r = Shared();
    double scene_seconds = 0, bare_seconds = 0;
    float t = 1.0f;  // within the first slide's display time, past its fade-in
    for (auto _ : state) {
        const auto start = Clock::now();
        r.driver->SelectRenderUnit(0, *r.device);
        r.driver->RenderScene(t);
        r.device->Present();
        glFinish();
        const double frame = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(frame);
        scene_seconds += frame;
        bare_seconds += DrawBareQuad(r);
        t += 1.0f / 30;
        if (t > 5.0f) t = 1.0f;
    }
    state.counters["vs_bare_quad"] = scene_seconds / bare_seconds;
    state.counters["bare_quad_ms"] = bare_seconds * 1e3 / static_cast<double>(state.iterations());
    state.counters["start_to_first_frame_ms"] = r.start_to_first_frame_ms;
    state.counters["peak_MB"] = r.peak_mb;
}
BENCHMARK(BM_DemoFirstSlide)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
