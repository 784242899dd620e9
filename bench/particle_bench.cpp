// What one sprite item of 10,000 fish costs at 1920 x 1080 on the headless device.
//
// - BM_FishStep: our CPU for the simulation alone (clocks and every fish's step).
// - BM_FishUpdate: the render object's whole Update: the step, then every quad written into
//   the vertex buffer and handed to the driver. This is the per-frame CPU of the item apart
//   from drawing.
// - BM_FishFrame: a whole frame of the slide: picture, the 10,000 sprites in one draw,
//   waiting for the GPU (glFinish, llvmpipe renders asynchronously).
// - BM_BareQuadFrame: the same frame with, instead of the sprites, one bare blended textured
//   quad covering as many pixels as the sprites do: what the sprites' pixels cost before
//   their vertices and per-sprite triangles.
// - BM_PictureOnlyFrame: the frame with neither, the baseline of the two above.
//
// Counters: heap allocations and GL objects made per timed frame (both 0 in steady state),
// and the draws the sprite item made (one per 16,383 sprites).

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bare_pass.h"
#include "bench/allocation_counter.h"
#include "lights/image_layer.h"
#include "particles/fish_constructor.h"
#include "particles/register_particles.h"
#include "particles/sprite_array_obj.h"
#include "platform/gfx/device.h"
#include "resources/doc_res_manager.h"
#include "scene/image_metrics.h"
#include "scene/screen_quad.h"

namespace vellumo {
namespace {

constexpr std::uint32_t kWidth = 1920, kHeight = 1080;
constexpr std::uint32_t kFish = 10000;
// 12 × 6 pixels of the picture a fish, about 17 × 8 on the target once the picture is fitted:
// some 1.4 million pixels in all (some overlap), two thirds of the target.
constexpr std::uint32_t kSpriteSize = 12;
constexpr std::uint32_t kSpriteW = 32, kSpriteH = 16;

struct Aquarium {
    std::unique_ptr<gfx::Device> device;
    VL_DocResManager manager;
    std::unique_ptr<VL_2D_Light> layer;
    std::vector<std::shared_ptr<VL_ABObj>> objects;
    VL_SpriteArrayObj* fish = nullptr;
    ScreenQuad bare_quad;

    Aquarium() {
        std::string error;
        device = gfx::CreateHeadlessDevice(kWidth, kHeight, &error);
        if (!device)
            return;
        gfx::SetCurrentDevice(device.get());
        SetCurrentDocResManager(&manager);
        RegisterParticleClasses();
        layer = std::make_unique<VL_2D_Light>();  // the built-in landscape
        layer->CreateDeviceObjects();
        layer->Resize(kWidth, kHeight);
        layer->RestoreDeviceObjects();

        // A soft-edged sprite picture, twice as wide as high.
        const VL_ImageFileLink link(VL_LinkKey{u"bench\\fish.png", 1});
        auto texture = device->CreateTexture(kSpriteW, kSpriteH, 1, gfx::Format::A8R8G8B8);
        const gfx::Texture::Locked locked = texture->Lock();
        for (std::uint32_t y = 0; y < kSpriteH; ++y)
            for (std::uint32_t x = 0; x < kSpriteW; ++x) {
                const bool edge = x == 0 || y == 0 || x == kSpriteW - 1 || y == kSpriteH - 1;
                const std::uint32_t argb = edge ? 0x40FF8020u : 0xFFFF8020u;
                std::memcpy(locked.bits + y * locked.pitch + x * 4, &argb, 4);
            }
        texture->Unlock();
        VL_TextureSet& set = manager.GetTextureSet(link);
        set.textures = {texture};
        set.width = kSpriteW;
        set.height = kSpriteH;
        set.aspect = float(kSpriteH) / float(kSpriteW);

        VL_FishConstructor item;
        item.sprite_image = link;
        item.sprite_size.Set(kSpriteSize);
        item.particle_count.Set(kFish);
        item.horizontal_speed = 120;
        item.vertical_speed = 60;
        objects.push_back(std::shared_ptr<VL_ABObj>(item.CreateRenderObject()));
        fish = static_cast<VL_SpriteArrayObj*>(objects.back().get());

        // As many pixels as the sprites cover, in one quad the width of the target.
        const auto& metrics = CurrentImageMetrics();
        const float fit = std::min(kWidth / metrics.image_width, kHeight / metrics.image_height);
        const float sprite_pixels = float(kFish) * kSpriteSize * (kSpriteSize / 2) * fit * fit;
        MakeTexturedScreenQuad(*device, 0, 0, kWidth, sprite_pixels / kWidth, 0xFFFFFFFF, texture,
                               bare_quad);
    }
    ~Aquarium() {
        objects.clear();
        layer.reset();
        SetCurrentDocResManager(nullptr);
        gfx::SetCurrentDevice(nullptr);
    }

    enum class Draw { Picture, Sprites, BareQuad };

    void Frame(float time, Draw draw) {
        if (draw == Draw::Sprites)
            fish->Update(time);
        device->BeginScene();
        layer->BeginFrame();
        layer->RenderBackground(false);
        if (draw == Draw::Sprites)
            layer->RenderItems(objects, 0);
        if (draw == Draw::BareQuad && bare_quad.vertices) {
            bench::DrawBareBlendedQuad(*device, bare_quad);
        }
        layer->RenderOverlay(false);
        device->EndScene();
        device->Present();
        glFinish();
    }
};

std::uint64_t GlObjects(const gfx::BackendStats& s) {
    return s.programs + s.samplers + s.buffers + s.textures;
}

// Runs `step(time)` per iteration after a warm-up, and reports what the timed loop made.
template <typename Step>
void Measure(benchmark::State& state, Aquarium& aquarium, Step step) {
    float t = 0;
    for (int i = 0; i < 5; ++i)
        step(t += 1.0f / 30);
    const gfx::BackendStats before = aquarium.device->Stats();
    const std::uint64_t allocations = bench::AllocationCount();
    for (auto _ : state)
        step(t += 1.0f / 30);
    const double frames = double(state.iterations());
    state.counters["allocs_per_frame"] = double(bench::AllocationCount() - allocations) / frames;
    state.counters["gl_objects_made"] =
        double(GlObjects(aquarium.device->Stats()) - GlObjects(before));
    state.counters["sprites"] = double(aquarium.fish->Sprites().ParticleCount());
    state.counters["draws_per_item"] = double(aquarium.fish->Batches().size());
}

void BM_FishStep(benchmark::State& state) {
    Aquarium aquarium;
    if (!aquarium.device) {
        state.SkipWithError("no headless OpenGL device");
        return;
    }
    Measure(state, aquarium, [&](float t) { aquarium.fish->StepParticles(t); });
}

void BM_FishUpdate(benchmark::State& state) {
    Aquarium aquarium;
    if (!aquarium.device) {
        state.SkipWithError("no headless OpenGL device");
        return;
    }
    Measure(state, aquarium, [&](float t) { aquarium.fish->Update(t); });
}

void RunFrame(benchmark::State& state, Aquarium::Draw draw) {
    Aquarium aquarium;
    if (!aquarium.device) {
        state.SkipWithError("no headless OpenGL device");
        return;
    }
    Measure(state, aquarium, [&](float t) { aquarium.Frame(t, draw); });
}

void BM_FishFrame(benchmark::State& state) {
    RunFrame(state, Aquarium::Draw::Sprites);
}
void BM_BareQuadFrame(benchmark::State& state) {
    RunFrame(state, Aquarium::Draw::BareQuad);
}
void BM_PictureOnlyFrame(benchmark::State& state) {
    RunFrame(state, Aquarium::Draw::Picture);
}

BENCHMARK(BM_FishStep)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_FishUpdate)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_PictureOnlyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_BareQuadFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_FishFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
}  // namespace vellumo

BENCHMARK_MAIN();
