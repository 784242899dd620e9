// What the image-layer lights cost at 1920 x 1080 on the headless device, beside the plain
// layer over the same built-in landscape in the same run: the flame light (its band, and the
// heat haze that renders the slide offscreen and composes it once more), the underwater
// light (the slide offscreen, then the brush over it) and the matrix code (its glyph batch
// over the picture, or over black with the picture as brightness). Each frame waits for the
// GPU (glFinish). The counters say how many GL objects the back end made and how many heap
// allocations happened during the timed frames: none of either in steady state.
// BM_MatrixCodeSimulation times the cellular step and the glyph scan alone, on the CPU, for
// the grid a 1920 x 1080 picture gets at the default cell size.
//
//   build/bench/bench_light_render

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "bench/allocation_counter.h"
#include "lights/flame_light.h"
#include "lights/image_layer.h"
#include "lights/matrix_code_light.h"
#include "lights/matrix_code_simulation.h"
#include "lights/underwater_light.h"
#include "params/random.h"
#include "platform/gfx/device.h"
#include "resources/doc_res_manager.h"

namespace vellumo {
namespace {

constexpr std::uint32_t kWidth = 1920, kHeight = 1080;

enum class Kind { Plain, Flame, Underwater, MatrixCode, MatrixCodeByBrightness };

std::unique_ptr<VL_2D_Light> MakeLight(Kind kind) {
    switch (kind) {
        case Kind::Plain:
            return std::make_unique<VL_2D_Light>();
        case Kind::Flame:
            return std::make_unique<VL_FlameLight>();
        case Kind::Underwater:
            return std::make_unique<FakeUndervater>();
        case Kind::MatrixCode:
        case Kind::MatrixCodeByBrightness: {
            auto code = std::make_unique<VL_MatrixCodeLight>();
            code->density.Set(60);
            code->colour1.Set(0x0040FF30);
            if (kind == Kind::MatrixCodeByBrightness)
                code->background_mode.Set(VL_MatrixCodeLight::kPictureAsBrightness);
            return code;
        }
    }
    return nullptr;
}

struct LightSlide {
    std::unique_ptr<gfx::Device> device;
    VL_DocResManager manager;
    std::unique_ptr<VL_2D_Light> light;

    explicit LightSlide(Kind kind) {
        std::string error;
        device = gfx::CreateHeadlessDevice(kWidth, kHeight, &error);
        if (!device)
            return;
        gfx::SetCurrentDevice(device.get());
        SetCurrentDocResManager(&manager);
        light = MakeLight(kind);  // the built-in landscape
        light->CreateDeviceObjects();
        light->Resize(kWidth, kHeight);
        light->RestoreDeviceObjects();
        light->SetPicturePosition(kPictureFill);
    }
    ~LightSlide() {
        light.reset();
        SetCurrentDocResManager(nullptr);
        gfx::SetCurrentDevice(nullptr);
    }

    void Frame(float time) {
        light->FrameMove(time);
        device->BeginScene();
        light->BeginFrame();
        const bool offscreen = light->NeedsOffscreen();
        if (offscreen)
            light->BeginOffscreen();
        light->RenderBackground(false);
        light->RenderItems({}, offscreen ? 1 : 0);
        light->RenderOverlay(false);
        light->EndFrame();
        device->EndScene();
        device->Present();
        glFinish();
    }
};

void BM_Light(benchmark::State& state) {
    static constexpr const char* kNames[] = {"plain layer", "flame", "underwater", "matrix code",
                                             "matrix code, picture as brightness"};
    const auto kind = static_cast<Kind>(state.range(0));
    state.SetLabel(kNames[state.range(0)]);
    LightSlide slide(kind);
    if (!slide.device) {
        state.SkipWithError("no headless OpenGL device");
        return;
    }
    float t = 0;
    for (int i = 0; i < 5; ++i)
        slide.Frame(t += 1.0f / 30);
    const gfx::BackendStats before = slide.device->Stats();
    const std::uint64_t allocations = bench::AllocationCount();
    for (auto _ : state)
        slide.Frame(t += 1.0f / 30);
    const gfx::BackendStats after = slide.device->Stats();
    state.counters["gl_objects_made"] =
        double(after.programs - before.programs + after.samplers - before.samplers + after.buffers -
               before.buffers + after.textures - before.textures);
    state.counters["allocations"] = double(bench::AllocationCount() - allocations);
}

void BM_MatrixCodeSimulation(benchmark::State& state) {
    const std::uint32_t cell = 16;
    MatrixCodeSimulation simulation(kWidth / cell + 1, kHeight / cell + 1,
                                    {.density = 20,
                                     .spinner_count = 50,
                                     .sparkle = state.range(0) != 0,
                                     .column_start_mode = 2,
                                     .glyph_slots = 34});
    Srand(5);
    std::uint64_t sum = 0;
    auto frame = [&] {
        simulation.Step(false);
        simulation.Scan(
            [&](std::uint32_t c, std::uint32_t r, std::uint32_t glyph,
                MatrixCodeSimulation::GlyphClass kind) { sum += c + r + glyph + kind; });
    };
    for (int i = 0; i < 300; ++i)  // columns under way
        frame();
    const std::uint64_t allocations = bench::AllocationCount();
    for (auto _ : state)
        frame();
    benchmark::DoNotOptimize(sum);
    state.counters["allocations"] = double(bench::AllocationCount() - allocations);
    state.SetLabel(state.range(0) != 0 ? "121 x 68 cells, sparkle" : "121 x 68 cells");
}

BENCHMARK(BM_Light)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_MatrixCodeSimulation)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vellumo

BENCHMARK_MAIN();
