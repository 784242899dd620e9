// What the 3D object items cost at 1920 x 1080 on the headless device: 10 and 100 butterflies
// (the built-in body and wing meshes) and a leaf array of 50 copies.
//
// - BM_ButterflyUpdate/N, BM_LeafArrayUpdate: our CPU per frame for the animation alone
//   (the render object's Update: every frame tree animated), apart from drawing.
// - BM_ButterflyFrame/N, BM_LeafArrayFrame: a whole frame of the slide: the picture, then the
//   item drawn, waiting for the GPU (glFinish, llvmpipe renders asynchronously).
// - BM_PictureOnlyFrame: the plain layer's frame in the same run, the baseline of the above.
//
// Counters: heap allocations and GL objects made per timed frame (both 0 in steady state),
// and the draw calls the item makes per frame.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "assets/meshes.h"
#include "assets/pictures.h"
#include "bench/allocation_counter.h"
#include "lights/image_layer.h"
#include "objects3d/array_3d_in_2d_obj.h"
#include "objects3d/butterfly_clock.h"
#include "objects3d/object3d_array.h"
#include "objects3d/register_objects3d.h"
#include "platform/gfx/device.h"
#include "resources/doc_res_manager.h"

namespace vellumo {
namespace {

constexpr std::uint32_t kWidth = 1920, kHeight = 1080;
constexpr std::uint32_t kLeaves = 50;

// A soft-edged texture of one colour.
std::shared_ptr<gfx::Texture> SoftTexture(gfx::Device& device, std::uint32_t argb) {
    constexpr std::uint32_t kSize = 64;
    auto texture = device.CreateTexture(kSize, kSize, 1, gfx::Format::A8R8G8B8);
    const gfx::Texture::Locked locked = texture->Lock();
    for (std::uint32_t y = 0; y < kSize; ++y)
        for (std::uint32_t x = 0; x < kSize; ++x) {
            const bool edge = x < 4 || y < 4 || x >= kSize - 4 || y >= kSize - 4;
            const std::uint32_t texel = edge ? (argb & 0x00FFFFFFu) | 0x40000000u : argb;
            std::memcpy(locked.bits + y * locked.pitch + x * 4, &texel, 4);
        }
    texture->Unlock();
    return texture;
}

// The same as a picture file a document carries.
assets::Picture SoftPicture(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    constexpr std::uint32_t kSize = 64;
    assets::Picture picture{kSize, kSize, true, {}};
    for (std::uint32_t y = 0; y < kSize; ++y)
        for (std::uint32_t x = 0; x < kSize; ++x) {
            const bool edge = x < 4 || y < 4 || x >= kSize - 4 || y >= kSize - 4;
            picture.bgra.insert(picture.bgra.end(), {b, g, r, std::uint8_t(edge ? 0x40 : 0xFF)});
        }
    return picture;
}

enum class Subject { Butterflies, Leaves };

struct Garden {
    std::unique_ptr<gfx::Device> device;
    VL_DocResManager manager;
    std::unique_ptr<VL_2D_Light> layer;
    std::vector<std::shared_ptr<VL_ABObj>> objects;

    Garden(Subject subject, std::uint32_t count) {
        std::string error;
        device = gfx::CreateHeadlessDevice(kWidth, kHeight, &error);
        if (!device)
            return;
        gfx::SetCurrentDevice(device.get());
        SetCurrentDocResManager(&manager);
        RegisterObject3DClasses();
        layer = std::make_unique<VL_2D_Light>();  // the built-in landscape
        layer->CreateDeviceObjects();
        layer->Resize(kWidth, kHeight);
        layer->RestoreDeviceObjects();

        if (subject == Subject::Butterflies) {
            const VL_ImageFileLink wing(VL_LinkKey{u"bench\\wing.png", 1});
            VL_TextureSet& set = manager.GetTextureSet(wing);
            set.textures = {SoftTexture(*device, 0xFFF08020u)};
            set.width = set.height = 64;
            VL_ButterflyConstructor item;
            item.texture = wing;
            item.count.Set(count);
            objects.push_back(std::shared_ptr<VL_ABObj>(item.CreateRenderObject()));
        } else if (subject == Subject::Leaves) {
            VL_3D_in_2D_array_Constructor item;
            item.count.Set(count);
            item.mesh.name = u"bench\\leaf.x";
            // The clock's disc as a round leaf.
            item.mesh.data = assets::EncodeXFile(assets::BuildClockDisc());
            item.texture.name = u"bench\\leaf.dds";
            item.texture.data = assets::EncodeDds(SoftPicture(0xC0, 0x40, 0x10));
            item.stream.size.Set(60);
            item.stream.direction.Set(270);
            item.stream.sway.Set(30);
            objects.push_back(std::shared_ptr<VL_ABObj>(item.CreateRenderObject()));
        }
    }
    ~Garden() {
        objects.clear();
        layer.reset();
        SetCurrentDocResManager(nullptr);
        gfx::SetCurrentDevice(nullptr);
    }

    void Update(float time) {
        for (const auto& object : objects)
            object->Update(time);
    }

    void Frame(float time) {
        Update(time);
        device->BeginScene();
        layer->BeginFrame();
        layer->RenderBackground(false);
        layer->RenderItems(objects, 0);
        layer->RenderOverlay(false);
        layer->EndFrame();
        device->EndScene();
        device->Present();
        glFinish();
    }

    // The draw calls of one frame: one per frame of a list, twice when drawn from both sides.
    double DrawCalls() const {
        double draws = 0;
        for (const auto& object : objects) {
            if (const auto* models = dynamic_cast<const VL_3DObjArray*>(object.get())) {
                for (const MeshBatch& batch : models->Batches())
                    if (batch.Drawable())
                        draws += double(batch.frames.size()) * (batch.draw.double_sided ? 2 : 1);
            } else if (const auto* array = dynamic_cast<const VL_3D_in_2D_array*>(object.get())) {
                draws += 2.0 * double(array->Mesh().frames.size());
            }
        }
        return draws;
    }
};

std::uint64_t GlObjects(const gfx::BackendStats& s) {
    return s.programs + s.samplers + s.buffers + s.textures;
}

// Runs `step(time)` per iteration after a warm-up, and reports what the timed loop made.
template <typename Step>
void Measure(benchmark::State& state, Garden& garden, Step step) {
    if (!garden.device) {
        state.SkipWithError("no headless OpenGL device");
        return;
    }
    float t = 0;
    for (int i = 0; i < 5; ++i)
        step(t += 1.0f / 30);
    const gfx::BackendStats before = garden.device->Stats();
    const std::uint64_t allocations = bench::AllocationCount();
    for (auto _ : state)
        step(t += 1.0f / 30);
    const double frames = double(state.iterations());
    state.counters["allocs_per_frame"] = double(bench::AllocationCount() - allocations) / frames;
    state.counters["gl_objects_made"] =
        double(GlObjects(garden.device->Stats()) - GlObjects(before));
    state.counters["draws_per_frame"] = garden.DrawCalls();
}

void BM_ButterflyUpdate(benchmark::State& state) {
    Garden garden(Subject::Butterflies, std::uint32_t(state.range(0)));
    Measure(state, garden, [&](float t) { garden.Update(t); });
}
void BM_LeafArrayUpdate(benchmark::State& state) {
    Garden garden(Subject::Leaves, kLeaves);
    Measure(state, garden, [&](float t) { garden.Update(t); });
}
void BM_ButterflyFrame(benchmark::State& state) {
    Garden garden(Subject::Butterflies, std::uint32_t(state.range(0)));
    Measure(state, garden, [&](float t) { garden.Frame(t); });
}
void BM_LeafArrayFrame(benchmark::State& state) {
    Garden garden(Subject::Leaves, kLeaves);
    Measure(state, garden, [&](float t) { garden.Frame(t); });
}
void BM_PictureOnlyFrame(benchmark::State& state) {
    Garden garden(Subject::Butterflies, 0);
    Measure(state, garden, [&](float t) { garden.Frame(t); });
}

BENCHMARK(BM_ButterflyUpdate)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_LeafArrayUpdate)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_PictureOnlyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_ButterflyFrame)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK(BM_LeafArrayFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
}  // namespace vellumo

BENCHMARK_MAIN();
