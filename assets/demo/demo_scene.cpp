#include "assets/demo/demo_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/demo/creature_slides.h"
#include "assets/demo/demo_embed.h"
#include "assets/demo/demo_sounds.h"
#include "assets/demo/effect_slides.h"
#include "assets/demo/flame_underwater_code_slides.h"
#include "assets/demo/garden_slides.h"
#include "assets/demo/generator_slides.h"
#include "assets/demo/light_slides.h"
#include "assets/demo/paint.h"
#include "assets/demo/text_slides.h"
#include "assets/demo/weather_slides.h"
#include "assets/pictures.h"
#include "brushes/background_copy.h"
#include "brushes/brush_bases.h"
#include "brushes/central_brushes.h"
#include "brushes/fire_fx.h"
#include "brushes/light_fx.h"
#include "brushes/pattern_brush.h"
#include "brushes/water_fx.h"
#include "brushes/waterfall_fx.h"
#include "brushes/waves_fx.h"
#include "lights/image_layer.h"
#include "resources/doc_res_manager.h"
#include "scene/slide_container.h"
#include "scene/slide_show.h"
#include "sound/audio_file.h"
#include "sound/sound_items.h"

namespace vellumo {

namespace {

// --- pictures -------------------------------------------------------------------------------

using assets::paint::Mix;
using assets::paint::Rgb;
using assets::paint::Smooth;

Rgb Add(Rgb a, Rgb b, float k) {
    return {a.r + b.r * k, a.g + b.g * k, a.b + b.b * k};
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

// A bay at dusk, wide: a lighthouse on a headland to the left, a far island, the moon over
// a still, dark sea that the brushes of its slide bring to life. The sea holds no
// reflection of its own: the slide's background copy makes it.
constexpr std::uint32_t kBayW = 768, kBayH = 432;
constexpr float kBayHorizon = 0.56f;
constexpr float kBayLampX = 0.14f, kBayLampY = 0.185f;

std::vector<std::uint8_t> DemoBayPicture() {
    const float aspect = float(kBayW) / float(kBayH);
    return Bmp(kBayW, kBayH, [aspect](std::uint32_t px, std::uint32_t py, float x, float y) -> Rgb {
        const float horizon = kBayHorizon;
        if (y >= horizon) {
            const float depth = (y - horizon) / (1 - horizon);
            Rgb c = Mix(Rgb{0.16f, 0.12f, 0.24f}, Rgb{0.02f, 0.03f, 0.08f}, std::sqrt(depth));
            // Faint swell lines, closer together towards the horizon.
            const float line = std::sin(std::log(depth + 0.02f) * 40.0f + std::sin(x * 9.0f));
            return Add(c, {0.1f, 0.1f, 0.16f}, 0.15f * std::max(line, 0.0f) * (1 - depth));
        }
        // Sky: night above, the afterglow along the horizon.
        const float t = y / horizon;
        Rgb c = Mix(Rgb{0.03f, 0.05f, 0.17f}, Rgb{0.3f, 0.2f, 0.42f}, Smooth(0.2f, 0.85f, t));
        c = Mix(c, Rgb{0.95f, 0.55f, 0.35f}, Smooth(0.7f, 1.0f, t) * 0.75f);
        const float mx = (x - 0.72f) * aspect, my = y - 0.2f;
        const float d = std::sqrt(mx * mx + my * my);
        c = Add(c, {0.9f, 0.85f, 0.65f}, 0.3f * std::exp(-d * 8.0f));
        if (d < 0.045f)
            c = Mix(Rgb{1.0f, 0.97f, 0.86f}, Rgb{0.88f, 0.85f, 0.74f}, d / 0.045f);
        else if ((Hash(px, py + 91) & 1023u) == 0 && t < 0.6f)
            c = Add(c, {1, 1, 1}, 0.45f + float(Hash(py, px) & 255u) / 600.0f);
        // The far island to the right, rising from the horizon and sinking back.
        if (x > 0.52f && x < 0.92f) {
            const float k = (x - 0.52f) / 0.4f;
            const float island = horizon - std::sin(k * 3.1415927f) *
                                               (0.05f + 0.015f * std::sin(k * 19.0f)) *
                                               (0.6f + 0.4f * std::sin(k * 5.0f + 0.4f));
            if (y > island)
                c = Mix(c, Rgb{0.17f, 0.12f, 0.25f}, 0.9f);
        }
        // The headland, and the lighthouse on it with its lit lamp.
        const float slope = Smooth(0.2f, 0.36f, x);
        const float rock =
            horizon - 0.09f + 0.09f * slope + 0.006f * (1 - slope) * std::sin(x * 90.0f);
        if (x < 0.4f && y > rock)
            return {0.04f, 0.04f, 0.07f};
        const float base = horizon - 0.088f, top = 0.2f;
        if (y > top && y < base) {
            const float k = (y - top) / (base - top);
            const float half = 0.014f + 0.008f * k;
            if (std::fabs(x - kBayLampX) < half) {
                const bool band = int((y - top) / 0.05f) % 2 == 1;
                const float lit = 0.5f + 0.5f * (1.0f - (x - kBayLampX + half) / (2 * half));
                const Rgb wall = band ? Rgb{0.6f, 0.1f, 0.1f} : Rgb{0.86f, 0.85f, 0.8f};
                return {wall.r * lit, wall.g * lit, wall.b * lit};
            }
        }
        if (y > top - 0.035f && y <= top && std::fabs(x - kBayLampX) < 0.012f)
            return {1.0f, 0.9f, 0.55f};
        if (y > top - 0.05f && y <= top - 0.035f && std::fabs(x - kBayLampX) < 0.016f)
            return {0.25f, 0.08f, 0.08f};  // the lantern's roof
        return c;
    });
}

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

constexpr std::int64_t kPictureTime = kDemoFileTime;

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

// A painted mask for a brush, kept in the document under the brush's mask key: white, its
// alpha a function of the picture's (u, v) in 0..1.
template <typename Alpha>
void AddMask(VL_DocResManager& manager, std::u16string_view key, Alpha alpha) {
    constexpr std::uint32_t kSize = 256;
    assets::Picture mask{kSize, kSize, true, std::vector<std::uint8_t>(kSize * kSize * 4, 255)};
    for (std::uint32_t y = 0; y < kSize; ++y)
        for (std::uint32_t x = 0; x < kSize; ++x) {
            const float a = alpha((float(x) + 0.5f) / kSize, (float(y) + 0.5f) / kSize);
            mask.bgra[(y * kSize + x) * 4 + 3] =
                std::uint8_t(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
        }
    manager.AddGuidImage(
        VL_GuidImage{*ParseGuid(key), u"", true, VL_DataBlock{u"mask", assets::EncodeDds(mask)}});
}

// "Bay lights": the bay at dusk with its sea come alive. The sky, the island and the
// lighthouse are mirrored into the sea by a background copy, a water surface ripples over
// the reflection and glints in the moonlight, and the lamp's glow swells and fades.
std::shared_ptr<VL_SlideContainer> BayLightsSlide(VL_DocResManager& manager) {
    const float horizon = kBayHorizon;
    const float w = float(kBayW), h = float(kBayH);
    auto slide = Slide({u"Bay lights", 0, 100, 50},
                       Embed(manager, u"demo\\bay.bmp", kPictureTime, DemoBayPicture()));
    slide->display_time.Set(8);

    // The reflection: the picture mirrored about the horizon, fading with depth.
    auto copy = DemoBrush<VL_BackgroundCopy>(u"Reflection",
                                             u"{9E405F61-7283-4D94-BEA5-C6D7E8F90A1B}", 0, 0, w, h);
    copy->vertical_flag.Set(1);
    copy->rectangle.y.Set(-std::int32_t(std::lround((2 * horizon - 1) * h)));
    AddMask(manager, u"{9E405F61-7283-4D94-BEA5-C6D7E8F90A1B}", [horizon](float, float v) {
        return 0.7f * Smooth(horizon, horizon + 0.01f, v) * (1.0f - 1.2f * (v - horizon));
    });

    // The sea: ripples drifting to the right, glints where they face the moon.
    auto water =
        DemoBrush<VL_WaterFX>(u"Sea", u"{AF516072-8394-4EA5-8FB6-D7E8F90A1B2C}", 0, 0, w, h);
    water->fx_mode.Set(1);
    water->scale.Set(12);
    water->bump_scale.Set(30);
    water->shape.Set(50);
    water->drift.Set(60);
    water->wavelength.Set(40);
    water->angle.Set(0);
    water->shadows.Set(40);
    water->light_height.Set(4);
    water->colour.Set(0x00FFE8D8);
    water->speed.Set(20);
    AddMask(manager, u"{AF516072-8394-4EA5-8FB6-D7E8F90A1B2C}",
            [horizon](float, float v) { return Smooth(horizon, horizon + 0.04f, v); });

    // The lamp: a warm glow screened over the lantern, swelling and fading.
    auto lamp =
        DemoBrush<VL_LightFX_II>(u"Lamp", u"{B0627183-94A5-4FB6-90C7-E8F90A1B2C3D}", 0, 0, w, h);
    lamp->fx_mode.Set(1);
    lamp->mode.Set(1);  // pulse
    lamp->speed.Set(12);
    lamp->amplitude.Set(90);
    lamp->blend_mode.Set(1);  // "Blend_Screen"
    lamp->colour.Set(0x0050C8FF);
    const float aspect = w / h;
    AddMask(manager, u"{B0627183-94A5-4FB6-90C7-E8F90A1B2C3D}", [aspect](float u, float v) {
        const float dx = (u - kBayLampX) * aspect, dy = v - kBayLampY;
        return std::exp(-(dx * dx + dy * dy) / (2 * 0.045f * 0.045f));
    });

    // Drawn from the last to the first: the copy, the water over it, the glow over all.
    slide->visual_items.push_back(std::move(lamp));
    slide->visual_items.push_back(std::move(water));
    slide->visual_items.push_back(std::move(copy));
    return slide;
}

// Three frames of stars that come and go: a few sparkles each, on a transparent tile.
std::vector<std::uint8_t> TwinkleFrame(std::uint32_t frame) {
    constexpr std::uint32_t kSize = 128;
    assets::Picture tile{kSize, kSize, true, std::vector<std::uint8_t>(kSize * kSize * 4, 0)};
    for (std::uint32_t star = 0; star < 6; ++star) {
        const std::uint32_t hash = Hash(star * 3 + frame, 977);
        const float cx = float(hash % kSize), cy = float((hash >> 8) % kSize);
        const float size = 1.2f + float((hash >> 16) % 100) / 60.0f;
        for (std::uint32_t y = 0; y < kSize; ++y)
            for (std::uint32_t x = 0; x < kSize; ++x) {
                const float dx = float(x) - cx, dy = float(y) - cy;
                // A soft core with thin rays along the axes.
                const float core = std::exp(-(dx * dx + dy * dy) / (size * size));
                const float rays = std::exp(-std::fabs(dx * dy) / size) *
                                   std::exp(-(dx * dx + dy * dy) / (16 * size * size));
                const float a = std::clamp(core + 0.6f * rays, 0.0f, 1.0f);
                std::uint8_t* p = &tile.bgra[(y * kSize + x) * 4];
                const std::uint8_t alpha = std::uint8_t(std::lround(a * 255.0f));
                if (alpha > p[3]) {
                    p[0] = 255;
                    p[1] = 240;
                    p[2] = 225;
                    p[3] = alpha;
                }
            }
    }
    return assets::EncodeDds(tile);
}

// "Aurora night": the aurora's curtains sway and breathe, stars twinkle above them, and a
// campfire burns on the near ridge.
std::shared_ptr<VL_SlideContainer> AuroraNightSlide(VL_DocResManager& manager) {
    const float w = float(kAuroraW), h = float(kAuroraH);
    auto slide = Slide({u"Aurora night", 0, 100, 50},
                       Embed(manager, u"demo\\aurora.bmp", kPictureTime, DemoAuroraPicture()));
    slide->display_time.Set(8);
    const auto sky = [](float, float v) { return 1.0f - Smooth(0.42f, 0.6f, v); };

    // The curtains: slow waves running along them, displacing them up and down.
    auto waves = DemoBrush<VL_WavesFX>(u"Swaying curtains",
                                       u"{C1738294-A5B6-4C07-A1D8-F90A1B2C3D4E}", 0, 0, w, h);
    waves->fx_mode.Set(1);
    waves->amplitude.Set(36);
    waves->wavelength.Set(220);
    waves->speed.Set(20);
    AddMask(manager, u"{C1738294-A5B6-4C07-A1D8-F90A1B2C3D4E}", sky);

    // The stars: a three-frame sequence the document carries, tiled over the upper sky.
    const VL_LinkKey stars_key{u"demo\\stars.dds", kPictureTime};
    ResourceFileList frames;
    for (std::uint32_t f = 0; f < 3; ++f) {
        VL_ResourceFile file;
        file.name = u"demo\\stars" + std::u16string(1, char16_t(u'1' + f)) + u".dds";
        file.data = TwinkleFrame(f);
        frames.push_back(std::move(file));
    }
    manager.AddImageFiles(stars_key, std::move(frames));
    manager.AddFrameTimes(stars_key, {0.45f, 0.35f, 0.55f});
    auto stars = DemoBrush<VL_PatternBrush>(u"Twinkling stars",
                                            u"{D2849305-B6C7-4D18-B2E9-0A1B2C3D4E5F}", 0, 0, w, h);
    stars->pattern_link = VL_ImageFileLink(stars_key);
    stars->size.Set(150);
    stars->angle.Set(17);
    AddMask(manager, u"{D2849305-B6C7-4D18-B2E9-0A1B2C3D4E5F}",
            [](float, float v) { return 1.0f - Smooth(0.15f, 0.4f, v); });

    // The curtains breathe: brighter and dimmer every few seconds.
    auto glow = DemoBrush<VL_LightFX>(u"Breathing light", u"{E3950A16-C7D8-4E29-83FA-1B2C3D4E5F60}",
                                      0, 0, w, h);
    glow->amplitude.Set(45);
    glow->speed.Set(9);
    AddMask(manager, u"{E3950A16-C7D8-4E29-83FA-1B2C3D4E5F60}", sky);

    // The campfire: flames on their own grid, rising from the near ridge.
    auto fire = DemoBrush<VL_FireFX>(u"Campfire", u"{F4A61B27-D8E9-4F3A-94AB-2C3D4E5F6071}",
                                     0.44f * w, 0.47f * h, 0.56f * w, 0.93f * h);
    fire->brightness.Set(26);
    fire->density.Set(88);
    fire->repeat.Set(100);
    fire->colour1.Set(0x0050E8FF);
    fire->colour2.Set(0x000A28E0);
    // Narrow at the tips, wide at the embers.
    AddMask(manager, u"{F4A61B27-D8E9-4F3A-94AB-2C3D4E5F6071}", [](float u, float v) {
        const float rise = Smooth(0.47f, 0.93f, v);
        const float half = 0.012f + 0.045f * rise;
        return Smooth(half, half * 0.4f, std::fabs(u - 0.5f));
    });

    // Drawn from the last to the first: the fire, the light, the stars over it, and the
    // waves through everything in the sky.
    slide->visual_items.push_back(std::move(waves));
    slide->visual_items.push_back(std::move(stars));
    slide->visual_items.push_back(std::move(glow));
    slide->visual_items.push_back(std::move(fire));
    return slide;
}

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
    slides.push_back(BayLightsSlide(manager));
    slides.push_back(AuroraNightSlide(manager));
    slides.push_back(AquariumSlide(manager));
    slides.push_back(FlockSlide(manager));
    slides.push_back(GhostSlide(manager,
                                VL_ImageFileLink(VL_LinkKey{u"demo\\harbour.bmp", kPictureTime}),
                                kHarbourW, kHarbourH));
    slides.push_back(ForestLightSlide(manager));
    slides.push_back(StormSlide(manager));
    slides.push_back(SparkTowersSlide(manager));
    slides.push_back(GardenSlide(manager));
    slides.push_back(
        GlassBallSlide(VL_ImageFileLink(VL_LinkKey{u"demo\\harbour.bmp", kPictureTime})));
    slides.push_back(LakeSlide(manager));
    slides.push_back(PoolSlide(VL_ImageFileLink(VL_LinkKey{u"demo\\aurora.bmp", kPictureTime})));
    slides.push_back(WildfireSlide());
    slides.push_back(UnderWaterSlide(manager));
    slides.push_back(CodeRainSlide());
    slides.push_back(CampfireSlide(manager));
    slides.push_back(ThunderMoorSlide(manager));
    slides.push_back(TitleSlide(manager));
    return document;
}

std::vector<std::uint8_t> DemoSceneBytes() {
    return WriteDocument(BuildDemoScene());
}

}  // namespace vellumo
