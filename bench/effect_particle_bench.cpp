// What the effect particle systems cost at 1920 x 1080 on the headless device, beside a bare
// blended full-screen pass of the same run.
//
// - BM_PictureOnlyFrame: the slide's picture alone, the baseline.
// - BM_BarePassFrame: the picture and one bare blended textured quad over the whole target.
// - BM_GlowFrame: the picture and a glowing discharge of 12 segments across the picture: the
//   picture drawn into the offscreen target, the glow pass into the item's 512 x 512 target,
//   the full-screen composite and the sprites.
// - BM_ExplosionFrame: the picture and one explosion a third of the picture high, fully shown.
// - BM_GlowAndExplosionFrame: both items together.
//
// Every frame waits for the GPU (glFinish; llvmpipe renders asynchronously). Counters: heap
// allocations and GL objects made per timed frame (both 0 in steady state).

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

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
#include "particles/explosion_constructor.h"
#include "particles/glow_effect.h"
#include "particles/register_particles.h"
#include "platform/gfx/device.h"
#include "resources/doc_res_manager.h"
#include "scene/image_metrics.h"
#include "scene/screen_quad.h"

namespace vellumo {
namespace {

constexpr std::uint32_t kWidth = 1920, kHeight = 1080;

enum class Draw { Picture, BarePass, Glow, Explosion, Both };

struct EffectScene {
    std::unique_ptr<gfx::Device> device;
    VL_DocResManager manager;
    std::unique_ptr<VL_2D_Light> layer;
    std::shared_ptr<VL_ABObj> glow;
    std::shared_ptr<VL_ABObj> explosion;
    std::vector<std::shared_ptr<VL_ABObj>> objects;
    ScreenQuad bare_quad;

    // A texture of one colour, or of red falling from left to right when `ramp`.
    std::shared_ptr<gfx::Texture> Picture(const VL_FileLink3& link, std::uint32_t w,
                                          std::uint32_t h, std::uint32_t argb, bool ramp) {
        auto texture = device->CreateTexture(w, h, 1, gfx::Format::A8R8G8B8);
        const gfx::Texture::Locked locked = texture->Lock();
        for (std::uint32_t y = 0; y < h; ++y)
            for (std::uint32_t x = 0; x < w; ++x) {
                const std::uint32_t texel = ramp ? 0xFF000000u | (255 - 255 * x / (w - 1)) << 16
                                                 : argb ^ ((x * 7 + y * 13) % 64)
                                                              << 8;  // a little grain
                std::memcpy(locked.bits + y * locked.pitch + x * 4, &texel, 4);
            }
        texture->Unlock();
        VL_TextureSet& set = manager.GetTextureSet(link);
        set.textures = {texture};
        set.width = w;
        set.height = h;
        set.aspect = float(h) / float(w);
        return texture;
    }

    EffectScene() {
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
        const auto& metrics = CurrentImageMetrics();
        const float w = metrics.image_width, h = metrics.image_height;

        Picture(VL_ImageFileLink(95, u"common_res.dll"), 256, 64, 0xC0FFFFFFu, false);
        const VL_ImageFileLink glow_spot(VL_LinkKey{u"bench\\glow.png", 1});
        Picture(glow_spot, 64, 64, 0x80FFFFFFu, false);
        VL_DischargeFXConstructor arc;
        arc.fraction_right = arc.fraction_bottom = 1;
        arc.start_point.Set({w * 0.1f, h * 0.4f, 0});
        arc.end_point.Set({w * 0.9f, h * 0.3f, 0});
        arc.particle_count.Set(12);
        arc.sprite_size.Set(40);
        arc.overlay_image = glow_spot;
        glow = std::shared_ptr<VL_ABObj>(arc.CreateRenderObject());

        const VL_ImageFileLink heat(VL_LinkKey{u"bench\\heat.png", 2});
        const VL_ImageFileLink noise(VL_LinkKey{u"bench\\noise.png", 3});
        Picture(heat, 64, 1, 0, true);
        Picture(noise, 128, 128, 0xFF808080u, false);
        VL_ExplosionConstructor blast;
        blast.fraction_right = blast.fraction_bottom = 1;
        blast.position.Set({w * 0.5f, h * 0.5f, 0});
        blast.sprite_size.Set(static_cast<std::uint32_t>(h / 3));
        blast.sprite_image = heat;
        blast.overlay_image = noise;
        explosion = std::shared_ptr<VL_ABObj>(blast.CreateRenderObject());

        const auto grain = Picture(VL_ImageFileLink(VL_LinkKey{u"bench\\grain.png", 4}), 64, 64,
                                   0x80FFFFFFu, false);
        MakeTexturedScreenQuad(*device, 0, 0, kWidth, kHeight, 0xFFFFFFFF, grain, bare_quad);
    }
    ~EffectScene() {
        objects.clear();
        glow.reset();
        explosion.reset();
        layer.reset();
        SetCurrentDocResManager(nullptr);
        gfx::SetCurrentDevice(nullptr);
    }

    void Choose(Draw draw) {
        objects.clear();
        if (draw == Draw::Glow || draw == Draw::Both)
            objects.push_back(glow);
        if (draw == Draw::Explosion || draw == Draw::Both)
            objects.push_back(explosion);
    }

    void Frame(float time, Draw draw) {
        int readers = 0;
        for (const auto& object : objects) {
            object->Update(time);
            readers += object->NeedsBackground() ? 1 : 0;
        }
        device->BeginScene();
        layer->BeginFrame();
        if (readers > 0)
            layer->BeginOffscreen();
        layer->RenderBackground(false);
        layer->RenderItems(objects, readers);
        if (draw == Draw::BarePass && bare_quad.vertices)
            bench::DrawBareBlendedQuad(*device, bare_quad);
        layer->RenderOverlay(false);
        device->EndScene();
        device->Present();
        glFinish();
    }
};

std::uint64_t GlObjects(const gfx::BackendStats& s) {
    return s.programs + s.samplers + s.buffers + s.textures;
}

void RunFrame(benchmark::State& state, Draw draw) {
    EffectScene scene;
    if (!scene.device) {
        state.SkipWithError("no headless OpenGL device");
        return;
    }
    scene.Choose(draw);
    float t = 0;
    for (int i = 0; i < 5; ++i)
        scene.Frame(t += 1.0f / 30, draw);
    const gfx::BackendStats before = scene.device->Stats();
    const std::uint64_t allocations = bench::AllocationCount();
    for (auto _ : state)
        scene.Frame(t += 1.0f / 30, draw);
    const double frames = double(state.iterations());
    state.counters["allocs_per_frame"] = double(bench::AllocationCount() - allocations) / frames;
    state.counters["gl_objects_made"] =
        double(GlObjects(scene.device->Stats()) - GlObjects(before));
}

void BM_PictureOnlyFrame(benchmark::State& state) {
    RunFrame(state, Draw::Picture);
}
void BM_BarePassFrame(benchmark::State& state) {
    RunFrame(state, Draw::BarePass);
}
void BM_GlowFrame(benchmark::State& state) {
    RunFrame(state, Draw::Glow);
}
void BM_ExplosionFrame(benchmark::State& state) {
    RunFrame(state, Draw::Explosion);
}
void BM_GlowAndExplosionFrame(benchmark::State& state) {
    RunFrame(state, Draw::Both);
}

BENCHMARK(BM_PictureOnlyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_BarePassFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_GlowFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_ExplosionFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_GlowAndExplosionFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
}  // namespace vellumo

BENCHMARK_MAIN();
