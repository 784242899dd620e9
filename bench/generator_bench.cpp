// What the particle generators cost: a storm of three branching lightning bolts and a smoke
// column, on the headless device at 1920 x 1080.
//
// - BM_GeneratorStep: our CPU per frame for their simulation alone (flicker, puff steps and
//   emission, every quad written to the meshes), no drawing.
// - BM_PictureOnlyFrame: the slide's picture alone, the baseline.
// - BM_BarePassFrame: the picture and one bare blended textured quad over the whole target.
// - BM_StormFrame: the picture and the three bolts, each two mask passes into its own
//   full-size target and two full-picture composites.
// - BM_SmokeFrame: the picture and the smoke column (about forty puffs, one draw).
// - BM_StormAndSmokeFrame: all of them.
//
// Every frame waits for the GPU (glFinish; llvmpipe renders asynchronously). Counters: heap
// allocations and GL objects made per timed frame (both 0 in steady state).

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bare_pass.h"
#include "bench/allocation_counter.h"
#include "generators/lightning_gn.h"
#include "generators/register_generators.h"
#include "generators/smoke.h"
#include "lights/image_layer.h"
#include "platform/gfx/device.h"
#include "resources/doc_res_manager.h"
#include "scene/image_metrics.h"
#include "scene/screen_quad.h"

namespace vellumo {
namespace {

// Size of the headless device's target, the layer after its Resize, and the bare quad, which spans
// all of it.
constexpr std::uint32_t kWidth = 1920, kHeight = 1080;

// Picks what a frame draws. Picture and BarePass leave the object list empty, so their frames draw
// only the layer; BarePass adds the bare quad after the items.
enum class Draw { Picture, BarePass, Storm, Smoke, Both };

// Owns the device, the resource manager, the image layer and the generators' render objects. The
// constructor makes the device and the manager current before it builds anything; the destructor
// frees the objects while both are still current.
struct GeneratorScene {
    std::unique_ptr<gfx::Device> device;
    VL_DocResManager manager;
    std::unique_ptr<VL_2D_Light> layer;
    // The three bolts' render objects. They are shared so that Choose can copy them into objects
    // and the scene still keeps them.
    std::vector<std::shared_ptr<VL_ABObj>> bolts;
    std::shared_ptr<VL_ABObj> smoke;
    // The list that Step updates and RenderItems draws, rebuilt by each Choose.
    std::vector<std::shared_ptr<VL_ABObj>> objects;
    // Textured quad over the whole target, used only by BarePass. Its vertices stay empty when the
    // constructor returns early, and Frame checks for that.
    ScreenQuad bare_quad;

    // A soft-edged picture: alpha falling from the middle row (or the centre when `round`).
    std::shared_ptr<gfx::Texture> Picture(const VL_FileLink3& link, std::uint32_t w,
                                          std::uint32_t h, bool round) {
        auto texture = device->CreateTexture(w, h, 1, gfx::Format::A8R8G8B8);
        const gfx::Texture::Locked locked = texture->Lock();
        for (std::uint32_t y = 0; y < h; ++y)
            for (std::uint32_t x = 0; x < w; ++x) {
                // Maps the row's centre onto -1..1 and takes the distance from the middle. For h =
                // 32, row 15 gives 0.03125 and alpha 247, while row 0 gives 0.96875 and alpha 7.
                const float dy = std::abs(2.0f * (float(y) + 0.5f) / float(h) - 1);
                // With round false, dx is 0, so alpha depends on the row alone: a horizontal band
                // fading to the top and bottom edges.
                const float dx = round ? std::abs(2.0f * (float(x) + 0.5f) / float(w) - 1) : 0;
                // Radial distance clamped at 0, so texels beyond radius 1 (the corners of a round
                // picture) are fully transparent.
                const float a = std::max(0.0f, 1 - std::sqrt(dx * dx + dy * dy));
                // Alpha goes in the top byte over white RGB. The product is truncated, not
                // rounded.
                const std::uint32_t texel = std::uint32_t(a * 255) << 24 | 0xFFFFFFu;
                // Rows are addressed by the locked pitch, which may be larger than w * 4.
                std::memcpy(locked.bits + y * locked.pitch + x * 4, &texel, 4);
            }
        texture->Unlock();
        // Registers the texture under the link, so anything naming that link resolves to it.
        // Aspect is height over width: 64 x 32 gives 0.5.
        VL_TextureSet& set = manager.GetTextureSet(link);
        set.textures = {texture};
        set.width = w;
        set.height = h;
        set.aspect = float(h) / float(w);
        // Only the grain texture's return value is used; the four generator pictures are reached
        // through the manager.
        return texture;
    }

    GeneratorScene() {
        std::string error;
        device = gfx::CreateHeadlessDevice(kWidth, kHeight, &error);
        // Without a device nothing else is built and layer stays null; each benchmark checks
        // device and skips.
        if (!device)
            return;
        gfx::SetCurrentDevice(device.get());
        SetCurrentDocResManager(&manager);
        RegisterGeneratorClasses();
        layer = std::make_unique<VL_2D_Light>();  // the built-in landscape
        layer->CreateDeviceObjects();
        layer->Resize(kWidth, kHeight);
        layer->RestoreDeviceObjects();
        // Read after Resize. Every bolt and smoke position below is a fraction of the picture's
        // width and height.
        const auto& metrics = CurrentImageMetrics();
        const float w = metrics.image_width, h = metrics.image_height;

        // Each link gets its own key index, so each picture has a separate texture set.
        const VL_ImageFileLink core(VL_LinkKey{u"bench\\core.png", 1});
        const VL_ImageFileLink halo(VL_LinkKey{u"bench\\halo.png", 2});
        const VL_ImageFileLink end(VL_LinkKey{u"bench\\end.png", 3});
        const VL_ImageFileLink puff(VL_LinkKey{u"bench\\puff.png", 4});
        Picture(core, 64, 32, false);
        Picture(halo, 64, 32, false);
        Picture(end, 64, 64, true);
        Picture(puff, 64, 64, true);

        // The bolts differ in seed, placement and blend mode. For i = 0, 1, 2 the start x is 0.25,
        // 0.5 and 0.75 of the width, and the end x is 0.3, 0.5 and 0.7.
        for (int i = 0; i < 3; ++i) {
            VL_LightningGN bolt;
            bolt.pictures = {core, halo, end};
            bolt.start_point.Set({w * (0.25f + 0.25f * float(i)), h * 0.05f, 0});
            bolt.end_point.Set({w * (0.3f + 0.2f * float(i)), h * 0.8f, 0});
            bolt.core_width.Set(7);
            bolt.halo_width.Set(46);
            bolt.detail.Set(6);
            bolt.roughness.Set(45);
            bolt.seed.Set(static_cast<std::uint32_t>(5 + i));
            bolt.branch_length.Set(35);
            bolt.branch_angle.Set(38);
            bolt.taper.Set(40);
            bolt.branches.Set(4);
            bolt.sub_branches.Set(3);
            bolt.twigs.Set(4);
            bolt.flicker.Set(45);
            bolt.primary_colour.Set(0x00FFFFFF);
            bolt.primary_opacity.Set(100);
            bolt.secondary_colour.Set(0x00FFC8A8);
            bolt.secondary_opacity.Set(75);
            // Only the first bolt uses blend mode 3; the other two use 0.
            bolt.blend_mode.Set(i == 0 ? 3 : 0);
            // The new render object is owned by a shared_ptr, so it is deleted when both bolts and
            // objects let go of it.
            bolts.push_back(std::shared_ptr<VL_ABObj>(bolt.CreateRenderObject()));
        }

        VL_Smoke column;
        column.pictures = {puff};
        column.origin.Set({w * 0.5f, h * 0.85f, 0});
        column.direction.Set(90);
        column.wind.Set(57);
        column.life.Set(100);
        column.rate.Set(10);
        column.size.Set(120);
        column.speed.Set(50);
        column.primary_colour.Set(0x00B0B0B0);
        column.primary_opacity.Set(60);
        // One render object for the smoke column, with the puff texture as its only picture.
        smoke = std::shared_ptr<VL_ABObj>(column.CreateRenderObject());

        // A round 64 x 64 picture stretched over the full 1920 x 1080 target by the bare quad,
        // tinted opaque white.
        const auto grain =
            Picture(VL_ImageFileLink(VL_LinkKey{u"bench\\grain.png", 5}), 64, 64, true);
        MakeTexturedScreenQuad(*device, 0, 0, kWidth, kHeight, 0xFFFFFFFF, grain, bare_quad);
    }
    // Render objects and the layer are released before the device and manager stop being current.
    // After this body, bare_quad, manager and device are destroyed, in that order.
    ~GeneratorScene() {
        objects.clear();
        bolts.clear();
        smoke.reset();
        layer.reset();
        SetCurrentDocResManager(nullptr);
        gfx::SetCurrentDevice(nullptr);
    }

    // Both gives four objects, the three bolts followed by the smoke.
    void Choose(Draw draw) {
        objects.clear();
        if (draw == Draw::Storm || draw == Draw::Both)
            objects.insert(objects.end(), bolts.begin(), bolts.end());
        if (draw == Draw::Smoke || draw == Draw::Both)
            objects.push_back(smoke);
    }

    // Time is absolute seconds, and each object is given the same value.
    void Step(float time) {
        for (const auto& object : objects)
            object->Update(time);
    }

    // Counts the objects that read the background. Any nonzero count makes the layer render
    // offscreen first; for example, if all three Storm bolts report it, readers is 3 and that
    // count goes on to RenderItems.
    void Frame(float time, Draw draw) {
        Step(time);
        int readers = 0;
        for (const auto& object : objects)
            readers += object->NeedsBackground() ? 1 : 0;
        device->BeginScene();
        layer->BeginFrame();
        if (readers > 0)
            layer->BeginOffscreen();
        layer->RenderBackground(false);
        layer->RenderItems(objects, readers);
        // Drawn after the items and before the overlay, only for BarePass, and only when the quad
        // got vertices.
        if (draw == Draw::BarePass && bare_quad.vertices)
            bench::DrawBareBlendedQuad(*device, bare_quad);
        layer->RenderOverlay(false);
        device->EndScene();
        device->Present();
        // Waits for rendering to complete so that the GPU's work falls inside the timed frame.
        glFinish();
    }
};

// Total of the four back-end object counters; a difference of two totals is the number of objects
// made in between.
std::uint64_t GlObjects(const gfx::BackendStats& s) {
    return s.programs + s.samplers + s.buffers + s.textures;
}

// Allocations are averaged per iteration. GL objects are a total over all timed frames, not a
// per-frame value.
void Counters(benchmark::State& state, GeneratorScene& scene, std::uint64_t allocations,
              const gfx::BackendStats& before) {
    const double frames = double(state.iterations());
    state.counters["allocs_per_frame"] = double(bench::AllocationCount() - allocations) / frames;
    state.counters["gl_objects_made"] =
        double(GlObjects(scene.device->Stats()) - GlObjects(before));
}

// Times Step alone for all four objects, with no device frame.
void BM_GeneratorStep(benchmark::State& state) {
    GeneratorScene scene;
    if (!scene.device) {
        state.SkipWithError("no headless OpenGL device");
        return;
    }
    scene.Choose(Draw::Both);
    float t = 0;
    // Past the first seconds the smoke's meshes have their largest size.
    for (int i = 0; i < 300; ++i)
        scene.Step(t += 1.0f / 30);
    // Both baselines are taken after the warm-up, so setup and warm-up allocations are left out.
    const gfx::BackendStats before = scene.device->Stats();
    const std::uint64_t allocations = bench::AllocationCount();
    for (auto _ : state)
        scene.Step(t += 1.0f / 30);
    Counters(state, scene, allocations, before);
}

// Like BM_GeneratorStep, it warms the simulation for 300 steps, then draws five untimed frames so
// that the objects' first frame of work happens before the baselines are taken.
void RunFrame(benchmark::State& state, Draw draw) {
    GeneratorScene scene;
    if (!scene.device) {
        state.SkipWithError("no headless OpenGL device");
        return;
    }
    scene.Choose(draw);
    float t = 0;
    for (int i = 0; i < 300; ++i)
        scene.Step(t += 1.0f / 30);
    for (int i = 0; i < 5; ++i)
        scene.Frame(t += 1.0f / 30, draw);
    const gfx::BackendStats before = scene.device->Stats();
    const std::uint64_t allocations = bench::AllocationCount();
    for (auto _ : state)
        scene.Frame(t += 1.0f / 30, draw);
    Counters(state, scene, allocations, before);
}

void BM_PictureOnlyFrame(benchmark::State& state) {
    RunFrame(state, Draw::Picture);
}
void BM_BarePassFrame(benchmark::State& state) {
    RunFrame(state, Draw::BarePass);
}
void BM_StormFrame(benchmark::State& state) {
    RunFrame(state, Draw::Storm);
}
void BM_SmokeFrame(benchmark::State& state) {
    RunFrame(state, Draw::Smoke);
}
void BM_StormAndSmokeFrame(benchmark::State& state) {
    RunFrame(state, Draw::Both);
}

// The step benchmark uses CPU time; the frame benchmarks use wall time, since they also wait in
// glFinish for rendering that happens outside this thread's CPU time.
BENCHMARK(BM_GeneratorStep)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PictureOnlyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_BarePassFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_StormFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_SmokeFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_StormAndSmokeFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
}  // namespace vellumo

// Supplies main, which parses the usual benchmark flags and runs all six benchmarks.
BENCHMARK_MAIN();
