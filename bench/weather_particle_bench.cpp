// What one sprite item of 1,000 sprites costs, for every weather, light, static and flowing
// family, at 1920 x 1080 on the headless device.
//
// - BM_Step/<family>: our CPU for the simulation alone (clocks and every sprite's step).
// - BM_Update/<family>: the render object's whole Update: the step, then every quad written
//   into the vertex buffer and handed to the driver, the item's CPU per frame apart from
//   drawing.
// - BM_Frame/<family>: a whole frame of the slide: picture and the 1,000 sprites in one draw,
//   waiting for the GPU (glFinish, llvmpipe renders asynchronously).
// - BM_BareQuads/<family>: the same frame with, instead of the sprites, bare blended textured
//   quads covering as many pixels as that family's sprites do (measured from the sprites
//   themselves after the warm-up): what the sprites' pixels cost before their vertices and
//   per-sprite triangles.
// - BM_PictureOnlyFrame: the frame with neither, the baseline of the two above.
//
// Counters: heap allocations and GL objects made per timed frame (both 0 in steady state),
// and the sprites drawn and their pixels on the target.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bare_pass.h"
#include "bench/allocation_counter.h"
#include "lights/image_layer.h"
#include "particles/flow_constructor.h"
#include "particles/fog_constructor.h"
#include "particles/god_ray_constructor.h"
#include "particles/grass_constructor.h"
#include "particles/lighting_constructor.h"
#include "particles/register_particles.h"
#include "particles/sparkle_constructor.h"
#include "particles/sprite_array_obj.h"
#include "particles/stat_obj_constructor.h"
#include "platform/gfx/device.h"
#include "resources/doc_res_manager.h"
#include "scene/image_metrics.h"
#include "scene/screen_quad.h"

namespace vellumo {
namespace {

constexpr std::uint32_t kWidth = 1920, kHeight = 1080;
constexpr std::uint32_t kSprites = 1000;
constexpr std::uint32_t kTextureSize = 32;

// Each family as a document would set it up for 1,000 sprites over the whole picture.
template <typename Family>
std::unique_ptr<Family> Sprites(const VL_ImageFileLink& link, std::uint32_t size) {
    auto item = std::make_unique<Family>();
    item->sprite_image = link;
    item->sprite_size.Set(size);
    item->particle_count.Set(kSprites);
    item->scale_min = 0.7f;
    item->scale_max = 1.2f;
    item->pulse_rate = 0.8f;
    item->pulse_min = 0.1f;
    item->pulse_max = 1;
    return item;
}

template <typename Family>
std::unique_ptr<Family> Standing(const VL_ImageFileLink& link) {
    auto item = Sprites<Family>(link, 24);
    item->placement.x.Set(500);
    item->placement.y.Set(300);
    item->rotation.Set(20);
    return item;
}

struct FamilyCase {
    const char* name;
    std::function<std::unique_ptr<VL_ParticleSystemCtrl>(const VL_ImageFileLink&)> make;
};

const FamilyCase kFamilies[] = {
    {"sparkle", [](const auto& link) { return Sprites<VL_SparkleConstructor>(link, 24); }},
    {"god_ray",
     [](const auto& link) {
         // Shafts are as tall as the picture: narrow ones, or a thousand fill the screen
         // many times over.
         auto rays = Sprites<VL_GodRayConstructor>(link, 2);
         rays->ray_angle.Set(110);
         return rays;
     }},
    {"fog", [](const auto& link) { return Sprites<VL_FogConstructor>(link, 24); }},
    {"lightning",
     [](const auto& link) {
         auto lightning = Sprites<VL_LightingConstructor>(link, 24);
         lightning->timeline.invisible_min.Set(10);
         lightning->timeline.invisible_max.Set(40);
         return lightning;
     }},
    {"grass", [](const auto& link) { return Sprites<VL_GrassConstructor>(link, 24); }},
    {"stat_obj", [](const auto& link) { return Standing<VL_StatObjConstructor>(link); }},
    {"flower", [](const auto& link) { return Standing<VL_FlowerConstructor>(link); }},
    {"discharge",
     [](const auto& link) {
         auto discharge = Standing<VL_DischargeConstructor>(link);
         discharge->strip_animated = true;
         discharge->frame_count = 4;
         discharge->frame_rate = 60;
         return discharge;
     }},
    {"flow",
     [](const auto& link) {
         auto flow = Sprites<VL_FlowConstructor>(link, 24);
         flow->flow_angle.Set(250);
         flow->flow_speed = 120;
         flow->wobble.Set(30);
         flow->wobble_rate.Set(20);
         flow->orientation_mode.Set(VL_FlowConstructor::kMirrorByX);
         flow->edges[VL_BoundControl::kBottom].fade_out_time.Set(300);
         flow->edges[VL_BoundControl::kBottom].fade_in_time.Set(300);
         flow->edges[VL_BoundControl::kLeft].behaviour.Set(VL_BoundControl::kBounce);
         flow->edges[VL_BoundControl::kRight].behaviour.Set(VL_BoundControl::kPause);
         flow->edges[VL_BoundControl::kRight].maximum_wait.Set(500);
         return flow;
     }},
    {"rain", [](const auto& link) { return Sprites<VL_RainConstructor>(link, 24); }},
};

struct Scene {
    std::unique_ptr<gfx::Device> device;
    VL_DocResManager manager;
    std::unique_ptr<VL_2D_Light> layer;
    std::vector<std::shared_ptr<VL_ABObj>> objects;
    VL_SpriteArrayObj* sprites = nullptr;
    std::shared_ptr<gfx::Texture> texture;
    std::vector<ScreenQuad> bare_quads;
    double sprite_pixels = 0;

    explicit Scene(const FamilyCase* family) {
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

        // A soft round sprite picture.
        const VL_ImageFileLink link(VL_LinkKey{u"bench\\sprite.png", 1});
        texture = device->CreateTexture(kTextureSize, kTextureSize, 1, gfx::Format::A8R8G8B8);
        const gfx::Texture::Locked locked = texture->Lock();
        for (std::uint32_t y = 0; y < kTextureSize; ++y)
            for (std::uint32_t x = 0; x < kTextureSize; ++x) {
                const float dx = (float(x) + 0.5f) / kTextureSize - 0.5f;
                const float dy = (float(y) + 0.5f) / kTextureSize - 0.5f;
                const float a = std::clamp(1 - 2 * std::hypot(dx, dy), 0.0f, 1.0f);
                const std::uint32_t argb = std::uint32_t(a * 255) << 24 | 0xE0F0FFu;
                std::memcpy(locked.bits + y * locked.pitch + x * 4, &argb, 4);
            }
        texture->Unlock();
        VL_TextureSet& set = manager.GetTextureSet(link);
        set.textures = {texture};
        set.width = kTextureSize;
        set.height = kTextureSize;
        set.aspect = 1;

        if (family == nullptr)
            return;
        const auto item = family->make(link);
        objects.push_back(std::shared_ptr<VL_ABObj>(item->CreateRenderObject()));
        sprites = static_cast<VL_SpriteArrayObj*>(objects.back().get());
    }
    ~Scene() {
        objects.clear();
        layer.reset();
        SetCurrentDocResManager(nullptr);
        gfx::SetCurrentDevice(nullptr);
    }

    // The target pixels the drawn sprites cover (overlaps counted), after the warm-up.
    double SpritePixels() const {
        const auto& metrics = CurrentImageMetrics();
        const double fit = std::min(kWidth / metrics.image_width, kHeight / metrics.image_height);
        double area = 0;
        const auto particles = sprites->Particles();
        const std::uint32_t drawn = sprites->Sprites().ParticleCount();
        for (std::uint32_t i = 0; i < drawn && i < particles.size(); ++i) {
            const Particle& p = particles[i];
            const Vec3 turn = Cross(p.right_axis, p.down_axis);
            area += 4.0 * std::fabs(p.half_width * p.half_height) * Length(turn);
        }
        return area * fit * fit;
    }

    // Full-screen quads, then one partial, covering `pixels` in all.
    void MakeBareQuads(double pixels) {
        sprite_pixels = pixels;
        const double screen = double(kWidth) * kHeight;
        while (pixels > 0) {
            const double height = std::min(pixels, screen) / kWidth;
            bare_quads.emplace_back();
            MakeTexturedScreenQuad(*device, 0, 0, kWidth, float(std::max(height, 1.0)), 0xFFFFFFFF,
                                   texture, bare_quads.back());
            pixels -= screen;
        }
    }

    enum class Draw { Picture, Sprites, BareQuads };

    void Frame(float time, Draw draw) {
        if (draw == Draw::Sprites)
            sprites->Update(time);
        device->BeginScene();
        layer->BeginFrame();
        layer->RenderBackground(false);
        if (draw == Draw::Sprites)
            layer->RenderItems(objects, 0);
        if (draw == Draw::BareQuads) {
            for (const ScreenQuad& quad : bare_quads)
                bench::DrawBareBlendedQuad(*device, quad);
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

constexpr int kWarmUp = 30;

// Runs `step(time)` per iteration after a few untimed ones (the first frames build the
// layer's and the driver's objects), and reports what the timed loop made.
template <typename Step>
void Measure(benchmark::State& state, Scene& scene, float& t, Step step) {
    for (int i = 0; i < 5; ++i)
        step(t += 1.0f / 30);
    const gfx::BackendStats before = scene.device->Stats();
    const std::uint64_t allocations = bench::AllocationCount();
    for (auto _ : state)
        step(t += 1.0f / 30);
    const double frames = double(state.iterations());
    state.counters["allocs_per_frame"] = double(bench::AllocationCount() - allocations) / frames;
    state.counters["gl_objects_made"] =
        double(GlObjects(scene.device->Stats()) - GlObjects(before));
    if (scene.sprites != nullptr)
        state.counters["sprites"] = double(scene.sprites->Sprites().ParticleCount());
    state.counters["sprite_pixels"] = scene.sprite_pixels;
}

enum class Part { Step, Update, Frame, BareQuads };

void Run(benchmark::State& state, const FamilyCase* family, Part part) {
    Scene scene(family);
    if (!scene.device) {
        state.SkipWithError("no headless OpenGL device");
        return;
    }
    float t = 0;
    for (int i = 0; i < kWarmUp; ++i)
        scene.sprites->Update(t += 1.0f / 30);
    scene.sprite_pixels = scene.SpritePixels();
    switch (part) {
        case Part::Step:
            Measure(state, scene, t, [&](float time) { scene.sprites->StepParticles(time); });
            break;
        case Part::Update:
            Measure(state, scene, t, [&](float time) { scene.sprites->Update(time); });
            break;
        case Part::Frame:
            Measure(state, scene, t, [&](float time) { scene.Frame(time, Scene::Draw::Sprites); });
            break;
        case Part::BareQuads:
            scene.MakeBareQuads(scene.sprite_pixels);
            Measure(state, scene, t,
                    [&](float time) { scene.Frame(time, Scene::Draw::BareQuads); });
            break;
    }
}

void BM_PictureOnlyFrame(benchmark::State& state) {
    Scene scene(nullptr);
    if (!scene.device) {
        state.SkipWithError("no headless OpenGL device");
        return;
    }
    float t = 0;
    Measure(state, scene, t, [&](float time) { scene.Frame(time, Scene::Draw::Picture); });
}

[[maybe_unused]] const bool kRegistered = [] {
    for (const FamilyCase& family : kFamilies) {
        const std::string name = family.name;
        benchmark::RegisterBenchmark(("BM_Step/" + name).c_str(), Run, &family, Part::Step)
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(0.5);
        benchmark::RegisterBenchmark(("BM_Update/" + name).c_str(), Run, &family, Part::Update)
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(0.5);
    }
    benchmark::RegisterBenchmark("BM_PictureOnlyFrame", BM_PictureOnlyFrame)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1.0)
        ->UseRealTime();
    for (const FamilyCase& family : kFamilies) {
        const std::string name = family.name;
        benchmark::RegisterBenchmark(("BM_BareQuads/" + name).c_str(), Run, &family,
                                     Part::BareQuads)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("BM_Frame/" + name).c_str(), Run, &family, Part::Frame)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0)
            ->UseRealTime();
    }
    return true;
}();

}  // namespace
}  // namespace vellumo

BENCHMARK_MAIN();
