// The glass ball, the lake and the water ring at 1920x1080 on the headless device (llvmpipe
// without a GPU), each against the plain image layer drawn in the same run, so a light's cost
// over its picture shows as a ratio. The water surface's simulation is also timed alone (our
// CPU share of a frame), and the allocations of a steady frame are counted.
//
//   build/bench/bench_lights

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "assets/pictures.h"
#include "bench/allocation_counter.h"
#include "lights/glass_ball_light.h"
#include "lights/image_layer.h"
#include "lights/lake_light.h"
#include "lights/water_ring_light.h"
#include "platform/gfx/device.h"
#include "resources/doc_res_manager.h"
#include "scene/screen_context.h"

namespace {

using namespace vellumo;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kWidth = 1920, kHeight = 1080;
// Key under which World registers the landscape and that Start gives each layer as its image.
const VL_LinkKey kPicture{u"bench\\landscape.bmp", 1};

// Makes the device and manager current once per process and registers a 1024 x 768 painted
// landscape. Aspect 0.75 is 768 / 1024.
struct World {
    std::unique_ptr<gfx::Device> device;
    VL_DocResManager manager;

    World() {
        std::string error;
        device = gfx::CreateHeadlessDevice(kWidth, kHeight, &error);
        if (!device) {
            std::fprintf(stderr, "no headless device: %s\n", error.c_str());
            std::exit(1);
        }
        gfx::SetCurrentDevice(device.get());
        SetCurrentDocResManager(&manager);
        const assets::Picture picture = assets::PaintLandscape(1024, 768);
        auto texture = device->CreateTexture(1024, 768, 1, gfx::Format::A8R8G8B8);
        const gfx::Texture::Locked locked = texture->Lock();
        for (std::uint32_t y = 0; y < 768; ++y)
            std::memcpy(locked.bits + y * locked.pitch, &picture.bgra[y * 1024 * 4], 1024 * 4);
        texture->Unlock();
        VL_TextureSet& set = manager.GetTextureSet(kPicture);
        set.textures = {texture};
        set.width = 1024;
        set.height = 768;
        set.aspect = 0.75f;
    }
};

World& Shared() {
    static World world;
    return world;
}

// Points the layer at the shared picture, then creates, sizes and restores its device objects.
void Start(VL_2D_Light& layer) {
    layer.image.Set(kPicture);
    layer.CreateDeviceObjects();
    layer.Resize(kWidth, kHeight);
    layer.RestoreDeviceObjects();
}

// Times from FrameMove through glFinish on a steady clock. When BeginFrame returns false, only
// FrameMove and the wait are timed.
double DrawFrame(VL_2D_Light& layer, float t) {
    gfx::Device& device = *Shared().device;
    const auto start = Clock::now();
    layer.FrameMove(t);
    if (layer.BeginFrame()) {
        device.BeginScene();
        if (layer.NeedsOffscreen())
            layer.BeginOffscreen();
        layer.RenderBackground(false);
        layer.RenderOverlay(false);
        device.EndScene();
        device.Present();
        layer.EndFrame();
    }
    glFinish();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Draws the light and the plain layer alternately at the same time value, so both see the same
// machine load. Only the light's frame is reported, as manual time.
template <typename Layer>
void BM_Light(benchmark::State& state) {
    Shared();
    VL_2D_Light plain;
    Start(plain);
    Layer light;
    Start(light);
    float t = 0;
    for (int warm = 0; warm < 5; ++warm, t += 1.0f / 30)
        DrawFrame(light, t);
    double light_seconds = 0, plain_seconds = 0;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        // Allocations are counted around the light's frame only, not the plain one.
        const std::uint64_t before = bench::AllocationCount();
        const double frame = DrawFrame(light, t);
        allocations += bench::AllocationCount() - before;
        state.SetIterationTime(frame);
        light_seconds += frame;
        plain_seconds += DrawFrame(plain, t);
        t += 1.0f / 30;
    }
    const double n = static_cast<double>(state.iterations());
    // Ratio of total times; for example, 12 ms against 4 ms gives 3.
    state.counters["vs_plain_layer"] = light_seconds / plain_seconds;
    state.counters["plain_layer_ms"] = plain_seconds * 1e3 / n;
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / n;
}
BENCHMARK(BM_Light<VL_GlassBallLight>)
    ->Name("BM_GlassBall")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_Light<FakeLake2D>)
    ->Name("BM_Lake")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_Light<VL_WaterRingLight>)
    ->Name("BM_WaterRing")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The surface alone at the default size for a 4:3 picture: four sub-steps and the vertices.
void BM_WaterSimulation(benchmark::State& state) {
    // An aspect of 0.75 sizes the surface for a 4:3 picture.
    WaterSurface water;
    water.Setup(0.75f, 1, 1);
    std::vector<WaterVertex> vertices(water.Cells());
    int frame = 0;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = bench::AllocationCount();
        // A drop on frame 0 and on every 60th frame after it, so the surface keeps moving.
        if (frame++ % 60 == 0)
            water.Drop();
        water.Step();
        water.WriteVertices(VL_WaterRingLight::kEye, vertices);
        allocations += bench::AllocationCount() - before;
        // Keeps the written vertices from being optimised away.
        benchmark::DoNotOptimize(vertices.data());
    }
    state.counters["cells"] = water.Cells();
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
// Default CPU time: the simulation does no GPU work.
BENCHMARK(BM_WaterSimulation)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
