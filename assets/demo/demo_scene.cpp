#include "assets/demo/demo_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/demo/creature_slides.h"
#include "assets/demo/demo_sounds.h"
#include "brushes/brush_bases.h"
#include "brushes/central_brushes.h"
#include "brushes/waterfall_fx.h"
#include "lights/image_layer.h"
#include "resources/doc_res_manager.h"
#include "scene/slide_container.h"
#include "scene/slide_show.h"
#include "sound/audio_file.h"
#include "sound/sound_items.h"

namespace vellumo {

namespace {

// --- pictures -------------------------------------------------------------------------------

struct Rgb {
    float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Add(Rgb a, Rgb b, float k) {
    return {a.r + b.r * k, a.g + b.g * k, a.b + b.b * k};
}

float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// A fixed integer hash, so the stars fall in the same places on every machine.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y) {
    std::uint32_t h = x * 374761393u + y * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// A picture of width × height, drawn by a function of (x, y) in 0..1, as a 24-bit BMP.
template <typename Shade>
std::vector<std::uint8_t> Bmp(std::uint32_t width, std::uint32_t height, Shade shade) {
    const std::uint32_t stride = (width * 3 + 3) & ~3u;
    const std::uint32_t pixels = stride * height;
    std::vector<std::uint8_t> out(54 + pixels, 0);
    auto put16 = [&](std::size_t at, std::uint32_t v) {
        out[at] = std::uint8_t(v);
        out[at + 1] = std::uint8_t(v >> 8);
    };
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, std::uint32_t(out.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);  // positive: rows from the bottom
    put16(26, 1);
    put16(28, 24);
    put32(34, pixels);
    for (std::uint32_t row = 0; row < height; ++row) {
        const std::uint32_t y = height - 1 - row;
        std::uint8_t* p = &out[54 + std::size_t(row) * stride];
        for (std::uint32_t x = 0; x < width; ++x) {
            const Rgb c =
                shade(x, y, (float(x) + 0.5f) / float(width), (float(y) + 0.5f) / float(height));
            auto byte = [](float v) {
                return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
            };
            p[x * 3 + 0] = byte(c.b);
            p[x * 3 + 1] = byte(c.g);
            p[x * 3 + 2] = byte(c.r);
        }
    }
    return out;
}

constexpr std::uint32_t kHarbourW = 384, kHarbourH = 576;
constexpr std::uint32_t kAuroraW = 768, kAuroraH = 288;

}  // namespace

// A lighthouse on a point of rock, the moon over a calm sea, stars; mostly deep blue.
std::vector<std::uint8_t> DemoHarbourPicture() {
    const float aspect = float(kHarbourW) / float(kHarbourH);
    return Bmp(
        kHarbourW, kHarbourH,
        [aspect](std::uint32_t px, std::uint32_t py, float x, float y) -> Rgb {
            const float horizon = 0.64f;
            const Rgb zenith{0.02f, 0.04f, 0.16f}, low{0.22f, 0.16f, 0.38f},
                glow{0.85f, 0.45f, 0.3f};
            const float moon_x = 0.7f, moon_y = 0.2f, moon_r = 0.065f;
            auto sky = [&](float sy) {
                Rgb c = Mix(zenith, low, Smooth(0.0f, horizon, sy));
                return Mix(c, glow, Smooth(horizon - 0.12f, horizon, sy) * 0.6f);
            };
            if (y < horizon) {
                Rgb c = sky(y);
                const float dx = (x - moon_x) * aspect, dy = y - moon_y;
                const float d = std::sqrt(dx * dx + dy * dy);
                c = Add(c, {0.9f, 0.85f, 0.6f}, 0.35f * std::exp(-d * 9.0f));  // halo
                if (d < moon_r)
                    c = Mix(Rgb{0.98f, 0.95f, 0.82f}, Rgb{0.85f, 0.82f, 0.7f}, d / moon_r);
                else if ((Hash(px, py) & 1023u) == 0 && y < horizon - 0.1f)
                    c = Add(c, {1, 1, 1}, 0.5f + float(Hash(py, px) & 255u) / 512.0f);
                // The lighthouse: a tapered tower with red bands and a lit lamp.
                const float base = horizon - 0.02f, top = 0.3f, cx = 0.28f;
                if (y > top && y < base) {
                    const float t = (y - top) / (base - top);
                    const float half = 0.022f + 0.018f * t;
                    if (std::fabs(x - cx) < half) {
                        const bool band = int((y - top) / 0.045f) % 2 == 1;
                        const float lit = 0.55f + 0.45f * (1.0f - (x - cx + half) / (2 * half));
                        const Rgb wall = band ? Rgb{0.62f, 0.1f, 0.1f} : Rgb{0.85f, 0.85f, 0.8f};
                        c = {wall.r * lit, wall.g * lit, wall.b * lit};
                    }
                }
                if (y > top - 0.035f && y <= top && std::fabs(x - cx) < 0.018f)
                    c = {1.0f, 0.9f, 0.55f};
                const float beam = std::fabs((y - (top - 0.018f)) - (x - cx) * 0.12f);
                if (x > cx && beam < 0.012f * (x - cx) * 4 + 0.004f)
                    c = Add(c, {1.0f, 0.9f, 0.6f}, 0.25f * (1 - (x - cx)));
                // The rock under the tower.
                const float rock = horizon - 0.035f + 0.05f * std::pow(std::fabs(x - cx) * 3, 2.0f);
                if (y > rock)
                    c = {0.05f, 0.05f, 0.08f};
                return c;
            }
            // The sea: the sky mirrored and darkened, the moon's path broken by ripples.
            const float depth = (y - horizon) / (1 - horizon);
            Rgb c = sky(2 * horizon - y);
            c = Mix(c, Rgb{0.01f, 0.03f, 0.1f}, 0.45f + 0.4f * depth);
            const float ripple = std::sin(y * 260.0f + std::sin(x * 17.0f) * 2.0f);
            const float path = std::exp(-std::pow((x - moon_x) * 9.0f / (0.4f + depth), 2.0f));
            if (ripple > 0.3f)
                c = Add(c, {0.9f, 0.85f, 0.6f}, 0.55f * path * (1 - depth * 0.5f));
            return c;
        });
}

// Green and violet curtains over snowy ridges under a dark teal sky.
std::vector<std::uint8_t> DemoAuroraPicture() {
    return Bmp(kAuroraW, kAuroraH, [](std::uint32_t px, std::uint32_t py, float x, float y) -> Rgb {
        Rgb c = Mix(Rgb{0.01f, 0.03f, 0.07f}, Rgb{0.03f, 0.12f, 0.16f}, y);
        if ((Hash(px + 7, py) & 511u) == 0)
            c = Add(c, {1, 1, 1}, 0.6f);
        // Two curtains: bright at a wavy lower edge, fading upwards.
        const struct {
            float centre, amplitude, frequency, phase;
            Rgb colour;
        } curtains[] = {{0.42f, 0.08f, 9.0f, 0.0f, {0.2f, 0.95f, 0.45f}},
                        {0.3f, 0.06f, 6.0f, 1.7f, {0.55f, 0.25f, 0.85f}}};
        for (const auto& k : curtains) {
            const float edge = k.centre + k.amplitude * std::sin(x * k.frequency + k.phase) +
                               0.02f * std::sin(x * 53.0f + k.phase);
            const float above = edge - y;
            if (above > 0) {
                const float rays = 0.6f + 0.4f * std::sin(x * 140.0f + k.phase);
                c = Add(c, k.colour, std::exp(-above * 7.0f) * rays * 0.9f);
            }
        }
        // Ridges, far (lighter) then near (darker), with snow on the far peaks.
        const float far = 0.62f - 0.12f * std::sin(x * 7.0f + 0.5f) * std::sin(x * 3.0f) -
                          0.05f * std::sin(x * 23.0f);
        if (y > far) {
            c = Mix(Rgb{0.75f, 0.8f, 0.85f}, Rgb{0.12f, 0.16f, 0.22f}, Smooth(far, far + 0.06f, y));
        }
        const float near = 0.8f - 0.08f * std::sin(x * 5.0f + 2.0f) - 0.03f * std::sin(x * 31.0f);
        if (y > near)
            c = Mix(Rgb{0.05f, 0.07f, 0.1f}, Rgb{0.02f, 0.03f, 0.04f}, (y - near) * 4);
        return c;
    });
}

namespace {

// A picture the document carries: a link by (path, modification time) and the file's bytes
// in the resource manager's image table under that key.
VL_ImageFileLink Embed(VL_DocResManager& manager, std::u16string path, std::int64_t time,
                       std::vector<std::uint8_t> bytes) {
    VL_ResourceFile file;
    file.name = path;
    file.data = std::move(bytes);
    manager.AddImageFiles({path, time}, {std::move(file)});
    return VL_ImageFileLink(VL_LinkKey{std::move(path), time});
}

struct SlideSpec {
    std::u16string name;
    std::int32_t camera_mode;  // 0 still
    std::uint32_t zoom;        // percent
    std::uint32_t speed;
};

std::shared_ptr<VL_SlideContainer> Slide(const SlideSpec& spec, VL_ImageFileLink picture) {
    auto slide = std::make_shared<VL_SlideContainer>();
    slide->fade_in.Set(1);
    slide->fade_out.Set(1);
    slide->display_time.Set(6);
    slide->name.Set(spec.name);
    slide->image_layer->image = std::move(picture);
    slide->image_layer->camera.mode.Set(spec.camera_mode);
    slide->image_layer->camera.zoom.Set(spec.zoom);
    slide->image_layer->camera.speed.Set(spec.speed);
    return slide;
}

// A brush over the region (left, top)–(right, bottom) of the picture, with a fixed mask key
// so the demo's bytes stay the same; no mask is stored, so the brush acts on all its region.
template <typename Brush>
std::unique_ptr<Brush> DemoBrush(std::u16string name, std::u16string_view mask_key, float left,
                                 float top, float right, float bottom) {
    auto brush = std::make_unique<Brush>();
    brush->name = std::move(name);
    brush->mask_key = *ParseGuid(mask_key);
    brush->quad.corners[0].Set(Vec3{left, top, 0});
    brush->quad.corners[1].Set(Vec3{left, bottom, 0});
    brush->quad.corners[2].Set(Vec3{right, top, 0});
    brush->quad.corners[3].Set(Vec3{right, bottom, 0});
    return brush;
}

// "Brushes": the landscape brought to life. A stream runs down the lower third (noise and
// three colour waves, drawn on its own grid), the picture swells and settles about the sun,
// and ripples run out from the middle through everything drawn before them.
std::shared_ptr<VL_SlideContainer> BrushSlide() {
    auto slide = Slide({u"Brushes", 0, 120, 50}, VL_ImageFileLink(5, u"common_res.dll"));

    auto stream = DemoBrush<VL_WaterfallFX>(
        u"Stream brush", u"{6B1D2C3E-4F50-4A61-8B72-93A4B5C6D7E8}", 0, 512, 1024, 768);
    stream->effect_link = VL_HLSLEffectFile{105, u"common_res.dll"};
    stream->speed.Set(50);
    stream->scale.Set(50);
    stream->amplitude.Set(50);
    stream->angle.Set(270);
    stream->translucency.Set(40);
    stream->wave_count.Set(3);
    stream->noise_amplitude.Set(40);
    stream->threshold.Set(300);
    stream->noise_map = VL_ImageFileLink(62, u"common_res.dll");
    stream->base_colour.Set(0x00C09060);

    auto swell = DemoBrush<VL_ExpandFX>(u"Expand brush", u"{7C2E3D4F-5061-4B72-9C83-A4B5C6D7E8F9}",
                                        0, 0, 1024, 768);
    swell->fx_mode.Set(1);
    swell->amplitude_a.Set(8);
    swell->amplitude_b.Set(4);
    swell->centre.Set(Vec3{780, 200, 0});

    auto ripples = DemoBrush<VL_RadialWaveFX>(
        u"Radial wave brush", u"{8D3F4E50-6172-4C83-AD94-B5C6D7E8F90A}", 0, 0, 1024, 768);
    ripples->fx_mode.Set(1);
    ripples->speed.Set(35);
    ripples->amplitude.Set(14);
    ripples->centre.Set(Vec3{512, 384, 0});

    // Drawn from the last to the first: the ripples read everything, the stream draws first.
    slide->visual_items.push_back(std::move(ripples));
    slide->visual_items.push_back(std::move(swell));
    slide->visual_items.push_back(std::move(stream));
    return slide;
}

// A fixed modification time (1 January 2024 as a Windows file time), so the bytes of the
// demo never change from one build to the next.
constexpr std::int64_t kPictureTime = 133485408000000000;

// The background music, carried by the document, and a chime on the harbour slide that
// sounds every few seconds, a little to the left.
void AddDemoSounds(SceneDocument& document) {
    auto music = std::make_shared<VL_AudioFile>();
    music->name = u"Evening";
    music->file.name = u"demo\\evening.wav";
    music->file.data = DemoMusicWav();
    document.slide_show->audio_files.push_back(std::move(music));

    const VL_LinkKey chime_key{u"demo\\chime.wav", kPictureTime};
    VL_ResourceFile chime_file;
    chime_file.name = chime_key.name;
    chime_file.data = DemoChimeWav();
    document.resources->AddStoredFiles(chime_key, {std::move(chime_file)});
    auto chime = std::make_unique<VL_WAV_Constructor>();
    chime->name = u"Harbour bell";
    chime->sound = VL_FileLink3(chime_key);
    chime->volume.Set(70);
    chime->pan.Set(35);
    chime->timeline.mode.Set(VL_TimeLineControl::kRandomCycle);
    chime->timeline.invisible_min.Set(150);  // a pause of 1.5 to 3 seconds between chimes
    chime->timeline.invisible_max.Set(300);
    for (const auto& slide : document.slide_show->slides) {
        if (slide->name.Value() == u"Harbour at night")
            slide->sound_items.push_back(std::move(chime));
    }
}

}  // namespace

SceneDocument BuildDemoScene() {
    SceneDocument document;
    VL_DocResManager& manager = *document.resources;
    auto& slides = document.slide_show->slides;
    slides.push_back(Slide({u"Valley", 0, 120, 50}, VL_ImageFileLink(5, u"common_res.dll")));
    slides.push_back(
        Slide({u"Harbour at night", 1, 120, 50},
              Embed(manager, u"demo\\harbour.bmp", kPictureTime, DemoHarbourPicture())));
    slides.push_back(Slide({u"Aurora", 1, 140, 70},
                           Embed(manager, u"demo\\aurora.bmp", kPictureTime, DemoAuroraPicture())));
    AddDemoSounds(document);
    slides.push_back(BrushSlide());
    slides.push_back(AquariumSlide(manager));
    slides.push_back(FlockSlide(manager));
    slides.push_back(GhostSlide(manager,
                                VL_ImageFileLink(VL_LinkKey{u"demo\\harbour.bmp", kPictureTime}),
                                kHarbourW, kHarbourH));
    return document;
}

std::vector<std::uint8_t> DemoSceneBytes() {
    return WriteDocument(BuildDemoScene());
}

}  // namespace vellumo
