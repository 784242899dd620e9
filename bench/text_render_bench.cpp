// What text items cost at 1920 x 1080 on the headless device, beside the same number of
// plain sprites of the same size: the text is rasterised once and then drawn as a sprite.
//
// - BM_PictureOnlyFrame: the slide's picture alone, the baseline.
// - BM_TenSpritesFrame: the picture and ten static sprites of 400 x 80 pixels.
// - BM_TenTextsFrame: the picture and ten text items of 400 x 80 pixels, unchanged between
//   frames (counter rasterised_per_frame: 0 in steady state).
// - BM_RasteriseText: shaping and rasterising one two-line text into 400 x 80 on the CPU,
//   what a change of the text costs once.
//
// Every frame waits for the GPU (glFinish; llvmpipe renders asynchronously). Counters: heap
// allocations and GL objects made per timed frame.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "lights/image_layer.h"
#include "particles/fx_obj.h"
#include "particles/register_particles.h"
#include "particles/stat_obj_constructor.h"
#include "platform/font/font.h"
#include "platform/gfx/device.h"
#include "resources/doc_res_manager.h"
#include "scene/image_metrics.h"
#include "text/register_text.h"
#include "text/static_text_constructor.h"
#include "text/text_font.h"

namespace vellumo {
namespace {

// Every frame is drawn at this size on the headless device and the layer.
constexpr std::uint32_t kWidth = 1920, kHeight = 1080;
// The sprite picture and each text box both take this size, so the sprite and text runs cover the
// same area.
constexpr std::uint32_t kItemW = 400, kItemH = 80;
// Ten items, laid out by the constructor's loop in two columns of five rows.
constexpr int kItems = 10;

// Which object list RunFrame hands to the scene: none, the sprites or the texts.
enum class Draw { Picture, Sprites, Texts };

// Builds both item sets up front, so the three frame benchmarks share one setup and differ only in
// what objects holds.
struct TextScene {
    std::unique_ptr<gfx::Device> device;
    VL_DocResManager manager;
    std::unique_ptr<VL_2D_Light> layer;
    std::vector<std::shared_ptr<VL_ABObj>> sprites;
    std::vector<std::shared_ptr<VL_ABObj>> texts;
    // Frame updates and draws only this list; it stays empty for the picture-only baseline.
    std::vector<std::shared_ptr<VL_ABObj>> objects;

    TextScene() {
        std::string error;
        device = gfx::CreateHeadlessDevice(kWidth, kHeight, &error);
        // Without a device the constructor stops here; RunFrame checks device and skips the
        // benchmark.
        if (!device)
            return;
        gfx::SetCurrentDevice(device.get());
        SetCurrentDocResManager(&manager);
        manager.SetFontFactory(TextFontFactory());
        RegisterParticleClasses();
        RegisterTextClasses();
        layer = std::make_unique<VL_2D_Light>();  // the built-in landscape
        layer->CreateDeviceObjects();
        layer->Resize(kWidth, kHeight);
        layer->RestoreDeviceObjects();
        const auto& metrics = CurrentImageMetrics();
        // Item positions below are fractions of the picture's size after Resize.
        const float w = metrics.image_width, h = metrics.image_height;

        // A sprite picture of the text's size: white with a soft alpha pattern.
        const VL_ImageFileLink picture(VL_LinkKey{u"bench\\label.png", 1});
        auto texture = device->CreateTexture(kItemW, kItemH, 1, gfx::Format::A8R8G8B8);
        const gfx::Texture::Locked locked = texture->Lock();
        for (std::uint32_t y = 0; y < kItemH; ++y)
            for (std::uint32_t x = 0; x < kItemW; ++x) {
                // Alpha is (7x + 13y) mod 256 in the top byte and the colour bits are white; for x
                // = 10, y = 3 the alpha is 109.
                const std::uint32_t texel = ((x * 7 + y * 13) % 256) << 24 | 0xFFFFFFu;
                // Rows are addressed through locked.pitch, which may be wider than kItemW * 4
                // bytes.
                std::memcpy(locked.bits + y * locked.pitch + x * 4, &texel, 4);
            }
        texture->Unlock();
        // Storing the texture under the picture's link lets the sprites find it without any file;
        // the aspect is 80 / 400 = 0.2.
        VL_TextureSet& set = manager.GetTextureSet(picture);
        set.textures = {texture};
        set.width = kItemW;
        set.height = kItemH;
        set.aspect = float(kItemH) / float(kItemW);

        for (int i = 0; i < kItems; ++i) {
            // Even i sits at a quarter of the width and odd i at three quarters; rows start at 0.1
            // of the height and step by 0.18, so i = 9 lands at 0.75w, 0.82h.
            const float x = w * (0.25f + 0.5f * float(i % 2)),
                        y = h * (0.1f + 0.18f * float(i / 2));
            VL_StatObjConstructor sprite;
            sprite.fraction_right = sprite.fraction_bottom = 1;
            sprite.placement.x.Set(static_cast<std::int32_t>(x));
            sprite.placement.y.Set(static_cast<std::int32_t>(y));
            sprite.sprite_size.Set(kItemW);
            sprite.sprite_image = picture;
            sprites.push_back(std::shared_ptr<VL_ABObj>(sprite.CreateRenderObject()));

            VL_StaticTextConstructor text;
            // Each text is placed at the same point as the sprite with the same index.
            text.position.Set({x, y, 0});
            text.second_value.Set(kItemW);
            text.first_value.Set(kItemH);
            // A single character '0' + i gives the digits 0 to 9, so each text differs only while
            // kItems stays at most 10.
            text.text.Set(u"Line " + std::u16string(1, char16_t(u'0' + i)) +
                          u" of the text\nand its second line");
            text.font.height = 32;
            text.horizontal_alignment.Set(VL_StaticTextConstructor::kCentre);
            texts.push_back(std::shared_ptr<VL_ABObj>(text.CreateRenderObject()));
        }
    }
    // Items and the layer are released while the device and manager are still current, and only
    // then are the globals cleared.
    ~TextScene() {
        objects.clear();
        sprites.clear();
        texts.clear();
        layer.reset();
        SetCurrentDocResManager(nullptr);
        gfx::SetCurrentDevice(nullptr);
    }

    // Reaches each text's counter through its Effects() cast to the constructor type; RunFrame
    // subtracts the sum taken before the timed loop from the sum after it.
    std::uint32_t Rasterisations() const {
        std::uint32_t sum = 0;
        for (const auto& object : texts)
            sum += static_cast<const VL_StaticTextConstructor&>(
                       static_cast<const VL_FXObj&>(*object).Effects())
                       .Rasterisations();
        return sum;
    }

    // glFinish makes each timed frame include the GPU's rendering, not just the submission of
    // work.
    void Frame(float time) {
        for (const auto& object : objects)
            object->Update(time);
        device->BeginScene();
        layer->BeginFrame();
        layer->RenderBackground(false);
        layer->RenderItems(objects, 0);
        layer->RenderOverlay(false);
        device->EndScene();
        device->Present();
        glFinish();
    }
};

// The difference between two snapshots gives the GL objects made between them.
std::uint64_t GlObjects(const gfx::BackendStats& s) {
    return s.programs + s.samplers + s.buffers + s.textures;
}

void RunFrame(benchmark::State& state, Draw draw) {
    TextScene scene;
    if (!scene.device) {
        state.SkipWithError("no headless OpenGL device");
        return;
    }
    if (draw == Draw::Sprites)
        scene.objects = scene.sprites;
    else if (draw == Draw::Texts)
        scene.objects = scene.texts;
    float t = 0;
    // Five untimed frames, one thirtieth of a second apart, keep the work of the first frames out
    // of the snapshots taken below.
    for (int i = 0; i < 5; ++i)
        scene.Frame(t += 1.0f / 30);
    const gfx::BackendStats before = scene.device->Stats();
    const std::uint64_t allocations = bench::AllocationCount();
    const std::uint32_t rasterised = scene.Rasterisations();
    for (auto _ : state)
        scene.Frame(t += 1.0f / 30);
    const double frames = double(state.iterations());
    // Per-frame averages: 3 allocations over 300 frames report 0.01.
    state.counters["allocs_per_frame"] = double(bench::AllocationCount() - allocations) / frames;
    // A total over the whole timed loop, not divided by frames.
    state.counters["gl_objects_made"] =
        double(GlObjects(scene.device->Stats()) - GlObjects(before));
    state.counters["rasterised_per_frame"] = double(scene.Rasterisations() - rasterised) / frames;
}

void BM_PictureOnlyFrame(benchmark::State& state) {
    RunFrame(state, Draw::Picture);
}
void BM_TenSpritesFrame(benchmark::State& state) {
    RunFrame(state, Draw::Sprites);
}
void BM_TenTextsFrame(benchmark::State& state) {
    RunFrame(state, Draw::Texts);
}

// The font is matched once outside the loop, so only the rasterising is timed, on the same text as
// a scene item.
void BM_RasteriseText(benchmark::State& state) {
    const auto font = font::Font::Match(font::FontSpec{32, 700, false, u"Arial"});
    if (!font) {
        state.SkipWithError("no font");
        return;
    }
    // The coverage buffer is reused across iterations.
    std::vector<std::uint8_t> coverage;
    for (auto _ : state) {
        font->Rasterise(u"Line 1 of the text\nand its second line", kItemW, kItemH, font::kCentre,
                        coverage, kItemW, kItemH);
        benchmark::DoNotOptimize(coverage.data());
    }
}

// Wall time is measured because much of each frame is spent waiting on the GPU in glFinish, not
// using this thread's CPU.
BENCHMARK(BM_PictureOnlyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_TenSpritesFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_TenTextsFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
// Pure CPU work, so the default CPU time is reported, in microseconds.
BENCHMARK(BM_RasteriseText)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vellumo

BENCHMARK_MAIN();
