// What FX brushes cost at 1920 x 1080 on the headless device: a slide with one, two and four
// radial waves in FX mode (each reads the picture so far through the offscreen chain),
// beside the same slide with none and a bare full-screen blended pass of our own, and with
// move brushes, whose program does the least arithmetic of the brushes (the picture read at
// an offset): what a brush pass costs before its own arithmetic. The bare pass is
// measured twice: over the picture itself, and over the picture so far as an FX brush reads
// it (drawn into the offscreen target just before, so the renderer must finish that first).
// Each
// frame waits for the GPU (glFinish), since llvmpipe renders asynchronously. The counters
// say how many GL objects the back end made during the timed frames: none in steady state.
// BM_SlideOneFxBrush draws one of each other brush in FX mode over the whole picture, to
// set beside the bare pass over the picture so far: the pattern, copy and light programs
// are a lookup or a blend; waves, underwater, water and fire do more per pixel.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/pictures.h"
#include "bare_pass.h"
#include "brushes/background_copy.h"
#include "brushes/brush_object.h"
#include "brushes/central_brushes.h"
#include "brushes/fire_fx.h"
#include "brushes/light_fx.h"
#include "brushes/move_fx.h"
#include "brushes/pattern_brush.h"
#include "brushes/register_brushes.h"
#include "brushes/underwater_fx.h"
#include "brushes/water_fx.h"
#include "brushes/waves_fx.h"
#include "lights/image_layer.h"
#include "platform/gfx/device.h"
#include "resources/doc_res_manager.h"
#include "scene/image_metrics.h"
#include "scene/screen_quad.h"

namespace vellumo {
namespace {

constexpr std::uint32_t kWidth = 1920, kHeight = 1080;

struct Slide {
    std::unique_ptr<gfx::Device> device;
    VL_DocResManager manager;
    std::unique_ptr<VL_2D_Light> layer;
    std::vector<std::shared_ptr<VL_ABObj>> objects;
    ScreenQuad bare_quad;

    enum class Kind {
        RadialWave,
        Move,
        Pattern,
        Copy,
        Light,
        SecondLight,
        Waves,
        Underwater,
        Water,
        Fire,
    };

    // A 128 x 128 tile the document carries, for the pattern brush.
    static inline const VL_LinkKey kTileKey{u"tile.dds", 1};
    void AddPatternTile() {
        VL_ResourceFile file;
        file.name = kTileKey.name;
        file.data = assets::EncodeDds(assets::PaintFirePattern(128, 128, 3));
        manager.AddImageFiles(kTileKey, {std::move(file)});
        manager.LoadDeviceObjects(device.get());
    }

    // One brush of `kind` in FX mode over the whole picture.
    static std::unique_ptr<VL_FX_Constructor> MakeBrush(Kind kind, int i) {
        std::unique_ptr<VL_FX_Constructor> brush;
        switch (kind) {
            case Kind::RadialWave: {
                auto wave = std::make_unique<VL_RadialWaveFX>();
                wave->centre.Set(Vec3{200.0f + 150.0f * float(i), 384, 0});
                brush = std::move(wave);
                break;
            }
            case Kind::Move: {
                auto move = std::make_unique<VL_MoveFX>();
                move->second_amplitude.Set(500);
                brush = std::move(move);
                break;
            }
            case Kind::Pattern: {
                auto pattern = std::make_unique<VL_PatternBrush>();
                pattern->pattern_link = VL_ImageFileLink(kTileKey);
                pattern->size.Set(50);
                pattern->angle.Set(30);
                brush = std::move(pattern);
                break;
            }
            case Kind::Copy: {
                auto copy = std::make_unique<VL_BackgroundCopy>();
                copy->rectangle.x.Set(100);
                copy->vertical_flag.Set(1);
                brush = std::move(copy);
                break;
            }
            case Kind::Light:
                brush = std::make_unique<VL_LightFX>();
                break;
            case Kind::SecondLight: {
                auto light = std::make_unique<VL_LightFX_II>();
                light->amplitude.Set(50);
                light->blend_mode.Set(2);
                light->colour.Set(0x0040A0FF);
                brush = std::move(light);
                break;
            }
            case Kind::Waves:
                brush = std::make_unique<VL_WavesFX>();
                break;
            case Kind::Underwater:
                brush = std::make_unique<VL_UnderwaterFX>();
                break;
            case Kind::Water:
                brush = std::make_unique<VL_WaterFX>();
                break;
            case Kind::Fire: {
                auto fire = std::make_unique<VL_FireFX>();
                fire->quad.corners[0].Set(Vec3{0, 0, 0});
                fire->quad.corners[1].Set(Vec3{0, 768, 0});
                fire->quad.corners[2].Set(Vec3{1024, 0, 0});
                fire->quad.corners[3].Set(Vec3{1024, 768, 0});
                brush = std::move(fire);
                break;
            }
        }
        brush->fx_mode.Set(1);
        return brush;
    }

    explicit Slide(int brushes, Kind kind = Kind::RadialWave) {
        std::string error;
        device = gfx::CreateHeadlessDevice(kWidth, kHeight, &error);
        if (!device)
            return;
        gfx::SetCurrentDevice(device.get());
        SetCurrentDocResManager(&manager);
        RegisterBrushClasses();
        layer = std::make_unique<VL_2D_Light>();  // the built-in landscape
        layer->CreateDeviceObjects();
        layer->Resize(kWidth, kHeight);
        layer->RestoreDeviceObjects();
        if (kind == Kind::Pattern)
            AddPatternTile();
        // Render objects around the brushes themselves: the underwater brush is no slide item
        // and cannot be copied as one.
        for (int i = 0; i < brushes; ++i)
            objects.push_back(std::make_shared<VL_BrushObj>(MakeBrush(kind, i)));
        MakeTexturedScreenQuad(*device, 0, 0, kWidth, kHeight, 0x80FFFFFF, layer->PictureTexture(),
                               bare_quad);
    }
    ~Slide() {
        objects.clear();
        layer.reset();
        SetCurrentDocResManager(nullptr);
        gfx::SetCurrentDevice(nullptr);
    }

    enum class BarePass { None, OverPicture, OverPictureSoFar };

    void Frame(float time, BarePass bare_pass) {
        for (const auto& object : objects)
            object->Update(time);
        int readers = 0;
        for (const auto& object : objects)
            readers += object->NeedsBackground() ? 1 : 0;
        device->BeginScene();
        layer->BeginFrame();
        if (readers > 0 || bare_pass == BarePass::OverPictureSoFar)
            layer->BeginOffscreen();
        layer->RenderBackground(false);
        layer->RenderItems(objects, readers);
        if (bare_pass == BarePass::OverPictureSoFar) {
            layer->EndOffscreen(false);
            bare_quad.texture = layer->OffscreenPair().Current();
        }
        if (bare_pass != BarePass::None && bare_quad.vertices) {
            // A picture once more over the whole target, blended: what one full-screen
            // pass costs without a brush's program (a brush in FX mode covers the target).
            bench::DrawBareBlendedQuad(*device, bare_quad);
        }
        layer->RenderOverlay(false);
        device->EndScene();
        device->Present();
        glFinish();
    }
};

void Run(benchmark::State& state, int brushes, Slide::BarePass bare_pass,
         Slide::Kind kind = Slide::Kind::RadialWave) {
    Slide slide(brushes, kind);
    if (!slide.device) {
        state.SkipWithError("no headless OpenGL device");
        return;
    }
    float t = 0;
    for (int i = 0; i < 5; ++i)
        slide.Frame(t += 1.0f / 30, bare_pass);
    const gfx::BackendStats before = slide.device->Stats();
    for (auto _ : state)
        slide.Frame(t += 1.0f / 30, bare_pass);
    const gfx::BackendStats after = slide.device->Stats();
    state.counters["gl_objects_made"] =
        double(after.programs - before.programs + after.samplers - before.samplers + after.buffers -
               before.buffers + after.textures - before.textures);
}

void BM_SlideNoBrush(benchmark::State& state) {
    Run(state, 0, Slide::BarePass::None);
}
void BM_SlideBareBlendedPass(benchmark::State& state) {
    Run(state, 0, Slide::BarePass::OverPicture);
}
void BM_SlideBareBlendedPassOverPictureSoFar(benchmark::State& state) {
    Run(state, 0, Slide::BarePass::OverPictureSoFar);
}
void BM_SlideFxBrushes(benchmark::State& state) {
    Run(state, static_cast<int>(state.range(0)), Slide::BarePass::None);
}
void BM_SlideFxMoveBrushes(benchmark::State& state) {
    Run(state, static_cast<int>(state.range(0)), Slide::BarePass::None, Slide::Kind::Move);
}

// One brush of each kind; the label names it.
void BM_SlideOneFxBrush(benchmark::State& state) {
    static constexpr const char* kNames[] = {"pattern", "copy",       "light", "second light",
                                             "waves",   "underwater", "water", "fire"};
    const auto index = static_cast<std::size_t>(state.range(0));
    state.SetLabel(kNames[index]);
    Run(state, 1, Slide::BarePass::None,
        static_cast<Slide::Kind>(static_cast<int>(Slide::Kind::Pattern) + int(index)));
}

BENCHMARK(BM_SlideNoBrush)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_SlideBareBlendedPass)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_SlideBareBlendedPassOverPictureSoFar)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK(BM_SlideFxBrushes)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK(BM_SlideFxMoveBrushes)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

BENCHMARK(BM_SlideOneFxBrush)
    ->DenseRange(0, 7)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

}  // namespace
}  // namespace vellumo

BENCHMARK_MAIN();
