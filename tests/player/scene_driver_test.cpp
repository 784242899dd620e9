// The scene driver on the recording back end: the splash square, the order splash → load →
// scene, render units with their own documents and managers, and documents that cannot be
// loaded.

#include "player/scene_driver.h"
#include "lights/flame_light.h"
#include "lights/matrix_code_light.h"
#include "lights/underwater_light.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/text.h"
#include "assets/demo/demo_scene.h"
#include "assets/demo/embedded_demo.h"
#include "brushes/fx_constructor.h"
#include "document/document.h"
#include "lights/glass_ball_light.h"
#include "lights/lake_light.h"
#include "lights/water_ring_light.h"
#include "objects3d/array_3d_in_2d.h"
#include "objects3d/butterfly_clock.h"
#include "particles/explosion_constructor.h"
#include "particles/glow_effect.h"
#include "particles/sprite_prop.h"
#include "platform/gfx/device.h"
#include "platform/gfx/recording.h"
#include "platform/math/matrix.h"
#include "platform/modules/pe_builder.h"
#include "resources/doc_res_manager.h"
#include "scene/slide_container.h"
#include "scene/slide_show.h"
#include "text/static_text_constructor.h"

namespace vellumo {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

struct SplashVertex {
    float x, y, z, rhw;
    std::uint32_t diffuse;
    float u, v;
};

std::vector<SplashVertex> SplashVertices(const SceneSlot& slot) {
    const auto bytes = slot.splash.vertices->data();
    std::vector<SplashVertex> out(bytes.size() / sizeof(SplashVertex));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(SplashVertex));
    return out;
}

// A 2 x 2 BMP, 24 bits, rows from the bottom.
std::vector<std::uint8_t> TinyBmp() {
    std::vector<std::uint8_t> b(54 + 16, 0);
    b[0] = 'B';
    b[1] = 'M';
    b[2] = std::uint8_t(b.size());
    b[10] = 54;
    b[14] = 40;
    b[18] = 2;
    b[22] = 2;
    b[26] = 1;
    b[28] = 24;
    return b;
}

std::vector<std::uint8_t> DocumentBytes(std::size_t slides, std::size_t audio_files) {
    SceneDocument document;
    for (std::size_t i = 0; i < slides; ++i)
        document.slide_show->slides.push_back(std::make_shared<VL_SlideContainer>());
    for (std::size_t i = 0; i < audio_files; ++i) {
        auto file = std::make_shared<VL_AudioFile>();
        file->name = u"track.mp3";
        document.slide_show->audio_files.push_back(file);
    }
    return WriteDocument(document);
}

class SceneDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("vellumo-scene-driver-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        SetCurrentDocResManager(nullptr);
        gfx::SetCurrentDevice(nullptr);
        std::filesystem::remove_all(dir_);
    }

    std::unique_ptr<gfx::Device> Device(std::uint32_t w, std::uint32_t h) {
        return gfx::CreateRecordingDevice(w, h, recording_);
    }
    std::filesystem::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const auto path = dir_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    // One frame of unit 0, with the recording holding that frame only.
    void Frame(SceneDriver& driver, gfx::Device& device, float time) {
        recording_->Clear();
        driver.SelectRenderUnit(0, device);
        driver.RenderScene(time);
    }

    std::shared_ptr<gfx::Recording> recording_ = std::make_shared<gfx::Recording>();
    std::filesystem::path dir_;
};

TEST_F(SceneDriverTest, SplashIsACentredSquareTwoThirdsOfTheHeight) {
    struct Case {
        std::uint32_t width, height;
        float side, left, top;
    } cases[] = {
        {1920, 1080, 720, 600, 180},
        {1280, 720, 480, 400, 120},
        {600, 400, 800.0f / 3, (600 - 800.0f / 3) / 2, (400 - 800.0f / 3) / 2},
        {300, 600, 400, -50, 100},  // taller than wide: the square overhangs both sides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        auto device = Device(c.width, c.height);
        SceneDriver driver(DocumentSource::BuiltInDemo(), {});
        Frame(driver, *device, 0);
        const SceneSlot& slot = driver.Slot(0);
        ASSERT_TRUE(slot.splash.vertices);
        const auto v = SplashVertices(slot);
        ASSERT_EQ(v.size(), 4u);
        const float r = c.left + c.side, b = c.top + c.side;
        // Bottom left, top left, bottom right, top right: a strip of two triangles.
        const float expected[4][4] = {
            {c.left, b, 0, 1}, {c.left, c.top, 0, 0}, {r, b, 1, 1}, {r, c.top, 1, 0}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(v[i].x, expected[i][0]) << i;
            EXPECT_FLOAT_EQ(v[i].y, expected[i][1]) << i;
            EXPECT_EQ(v[i].u, expected[i][2]) << i;
            EXPECT_EQ(v[i].v, expected[i][3]) << i;
            EXPECT_EQ(v[i].z, 0.0f);
            EXPECT_EQ(v[i].rhw, 1.0f);
            EXPECT_EQ(v[i].diffuse, 0xFFFFFFFFu);
        }
    }
}

TEST_F(SceneDriverTest, FirstFrameSplashSecondLoadsThirdPlays) {
    auto device = Device(320, 180);
    SceneDriver driver(DocumentSource::BuiltInDemo(), {});

    Frame(driver, *device, 0);
    const SceneSlot& slot = driver.Slot(0);
    EXPECT_TRUE(slot.splash_drawn);
    EXPECT_FALSE(slot.loaded);
    const auto splash = recording_->Texts();
    EXPECT_EQ(splash.front(), "BeginScene");
    EXPECT_EQ(splash.back(), "EndScene");
    EXPECT_THAT(splash, Contains("Clear 1 0x00000000"));
    EXPECT_THAT(splash, Contains("SetSamplerState 0 MinFilter 2"));
    EXPECT_THAT(splash, Contains("SetTexture 0 texture"));  // the built-in splash
    EXPECT_THAT(splash, Contains("SetVertexFormat RhwColorTex"));
    EXPECT_EQ(recording_->Texts("DrawPrimitive"),
              std::vector<std::string>{"DrawPrimitive TriangleStrip 0 2"});

    Frame(driver, *device, 0);
    EXPECT_TRUE(slot.loaded);
    ASSERT_TRUE(slot.slide_show);
    EXPECT_EQ(slot.slide_show->slides.size(), 22u);  // the demo
    EXPECT_EQ(CurrentDocResManager(), slot.resource_manager.get());
    // Loading may prepare pictures offscreen (a light's brightness map of its picture), but
    // nothing reaches the back buffer before the show's first frame.
    for (const gfx::RecordedCall& call : recording_->calls) {
        if (call.text.starts_with("Draw") || call.text.starts_with("Clear")) {
            ASSERT_TRUE(call.state);
            EXPECT_NE(call.state->target, device->BackBuffer()) << call.text;
        }
    }
    EXPECT_TRUE(recording_->Texts("BeginScene").empty());

    Frame(driver, *device, 0);
    EXPECT_FALSE(recording_->Texts("DrawPrimitive").empty());
    EXPECT_EQ(slot.slide_show->CurrentSlide(), slot.slide_show->slides[0]);
    EXPECT_FALSE(driver.Error());
}

TEST_F(SceneDriverTest, EachRenderUnitLoadsItsOwnDocumentAndManager) {
    auto first = Device(64, 36), second = Device(128, 72);
    SceneDriver driver(DocumentSource::BuiltInDemo(), {});
    for (int frame = 0; frame < 3; ++frame) {
        driver.SelectRenderUnit(0, *first);
        driver.RenderScene(0);
        driver.SelectRenderUnit(1, *second);
        EXPECT_EQ(gfx::CurrentDevice(), second.get());
        driver.RenderScene(0);
    }
    const SceneSlot &a = driver.Slot(0), &b = driver.Slot(1);
    ASSERT_TRUE(a.resource_manager && b.resource_manager);
    EXPECT_NE(a.resource_manager.get(), b.resource_manager.get());
    EXPECT_NE(a.slide_show.get(), b.slide_show.get());
    EXPECT_EQ(CurrentDocResManager(), b.resource_manager.get());
    driver.SelectRenderUnit(0, *first);
    EXPECT_EQ(CurrentDocResManager(), a.resource_manager.get());
    EXPECT_EQ(gfx::CurrentDevice(), first.get());
    EXPECT_FALSE(driver.Slot(2).splash_drawn);
    EXPECT_THROW(driver.SelectRenderUnit(SceneDriver::kSlotCount, *first), std::out_of_range);
    EXPECT_THROW(driver.SelectRenderUnit(-1, *first), std::out_of_range);
}

// Monitors of different shapes: each unit draws the picture with its own placement, however
// the units take turns. The picture keeps its shape on both (Fit), so a unit drawing with the
// other's placement shows it squeezed.
TEST_F(SceneDriverTest, MonitorsOfDifferentSizesEachPlaceThePictureForTheirOwnSize) {
    // 1920x1080 beside 1280x1024, scaled down.
    struct Unit {
        std::unique_ptr<gfx::Device> device;
        float width, height;
    };
    Unit units[2] = {{Device(64, 36), 64, 36}, {Device(40, 32), 40, 32}};
    SceneDriver driver(DocumentSource::BuiltInDemo(), {.picture_position = 1});
    for (int frame = 0; frame < 3; ++frame) {
        for (int unit = 0; unit < 2; ++unit) {
            driver.SelectRenderUnit(unit, *units[unit].device);
            driver.RenderScene(0);
        }
    }
    for (int round = 0; round < 2; ++round) {
        for (int unit = 0; unit < 2; ++unit) {
            SCOPED_TRACE("unit " + std::to_string(unit) + ", round " + std::to_string(round));
            recording_->Clear();
            driver.SelectRenderUnit(unit, *units[unit].device);
            driver.RenderScene(0.5f + float(round));
            const auto& layer = *driver.Slot(unit).slide_show->CurrentSlide()->image_layer;
            const auto picture = std::find_if(
                recording_->calls.begin(), recording_->calls.end(), [](const auto& call) {
                    return call.text.starts_with("DrawPrimitive TriangleStrip") &&
                           call.state->format == gfx::VertexFormat::PosTex;
                });
            ASSERT_NE(picture, recording_->calls.end());
            const auto& state = *picture->state;
            const Mat4 to_clip = state.Get(gfx::TransformKind::World) *
                                 state.Get(gfx::TransformKind::View) *
                                 state.Get(gfx::TransformKind::Projection);
            const float w = float(layer.ImageWidth()), h = float(layer.ImageHeight());
            const Vec3 a = TransformCoord({0, 0, 0}, to_clip);
            const Vec3 b = TransformCoord({w, h, 0}, to_clip);
            // Clip space to the unit's pixels.
            const float drawn_w = std::abs(b.x - a.x) * units[unit].width / 2;
            const float drawn_h = std::abs(b.y - a.y) * units[unit].height / 2;
            EXPECT_NEAR(drawn_w / drawn_h, w / h, 0.01f * w / h);
        }
    }
}

TEST_F(SceneDriverTest, DocumentWithoutSlidesShowsBlack) {
    auto device = Device(64, 36);
    SceneDriver driver(DocumentSource::File(Write("empty.vlx", DocumentBytes(0, 0))), {});
    for (int i = 0; i < 3; ++i)
        Frame(driver, *device, float(i));
    EXPECT_FALSE(driver.Error());
    EXPECT_THAT(recording_->Texts("Clear"), Contains("Clear 1 0xFF000000"));
}

TEST_F(SceneDriverTest, FinishedAudioMovesThePlaylistOnAndWraps) {
    auto device = Device(64, 36);
    SceneDriver driver(DocumentSource::File(Write("audio.vlx", DocumentBytes(1, 2))), {});
    for (int i = 0; i < 2; ++i)
        Frame(driver, *device, 0);
    const SceneSlot& slot = driver.Slot(0);
    EXPECT_EQ(slot.playlist_cursor, 1u);  // the first file started
    driver.OnMediaEvent(2);               // not the finished event
    EXPECT_EQ(slot.playlist_cursor, 1u);
    driver.OnMediaEvent(1);
    EXPECT_EQ(slot.playlist_cursor, 2u);
    driver.OnMediaEvent(1);  // after the last, the first again
    EXPECT_EQ(slot.playlist_cursor, 1u);
}

// A unit whose device goes for good (a context reset, monitors that came or went) loads its
// scene again on the next one, and the show goes on at the slide it was at, not at the first.
// Slides of the fixture last 12 s each (fades of 1 s around 10 s): at 20 s the second is on,
// having begun at 12 s.
TEST_F(SceneDriverTest, AUnitOnANewDeviceGoesOnAtTheSlideItWasShowing) {
    // clang-format off
    struct Case {
        std::string name;
        int units_before;
        std::vector<int> destroyed;  // units whose device goes at 20 s
        int units_after;
    } cases[] = {
        {.name = "context reset of the one unit", .units_before = 1, .destroyed = {0},    .units_after = 1},
        {.name = "second monitor unplugged",      .units_before = 2, .destroyed = {0, 1}, .units_after = 1},
        {.name = "third monitor plugged in",      .units_before = 2, .destroyed = {0, 1}, .units_after = 3},
        {.name = "a unit joins a running show",   .units_before = 1, .destroyed = {},     .units_after = 2},
    };
    // clang-format on
    const auto path = Write("three.vlx", DocumentBytes(3, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneDriver driver(DocumentSource::File(path), {});
        std::vector<std::unique_ptr<gfx::Device>> devices;
        for (int unit = 0; unit < c.units_before; ++unit)
            devices.push_back(Device(64, 36));
        const auto frame = [&](float time) {
            for (std::size_t unit = 0; unit < devices.size(); ++unit) {
                driver.SelectRenderUnit(int(unit), *devices[unit]);
                driver.RenderScene(time);
            }
        };
        frame(0);  // the splash
        frame(0);  // the load
        for (int second = 0; second <= 20; ++second)
            frame(float(second));
        const auto& show = *driver.Slot(0).slide_show;
        ASSERT_EQ(show.CurrentSlide(), show.slides[1]);
        ASSERT_EQ(show.SlideStart(), 12.0f);

        std::vector<std::weak_ptr<gfx::Texture>> old_splashes;
        for (const int unit : c.destroyed) {
            old_splashes.push_back(driver.Slot(unit).splash.texture);
            driver.SelectRenderUnit(unit, *devices[std::size_t(unit)]);
            driver.OnDeviceDestroyed();
            EXPECT_FALSE(driver.Slot(unit).slide_show);
            EXPECT_FALSE(driver.Slot(unit).resource_manager);
        }
        for (const int unit : c.destroyed)
            devices[std::size_t(unit)].reset();
        recording_->Clear();  // its snapshots of the device states hold textures too
        for (const auto& splash : old_splashes)
            EXPECT_TRUE(splash.expired()) << "nothing made on a device outlives it";
        devices.resize(std::size_t(c.units_after));
        for (auto& device : devices)
            if (!device)
                device = Device(64, 36);

        // The splash, the load, the show.
        for (const float time : {20.1f, 20.2f, 20.3f})
            frame(time);
        for (int unit = 0; unit < c.units_after; ++unit) {
            SCOPED_TRACE("unit " + std::to_string(unit));
            const auto& now = *driver.Slot(unit).slide_show;
            EXPECT_EQ(now.CurrentSlide(), now.slides[1]);
            EXPECT_EQ(now.SlideStart(), 12.0f);
            EXPECT_EQ(now.NextIndex(), 2u);
        }
        // And it moves on when that slide ends, at 24 s.
        frame(24.5f);
        for (int unit = 0; unit < c.units_after; ++unit) {
            const auto& now = *driver.Slot(unit).slide_show;
            EXPECT_EQ(now.CurrentSlide(), now.slides[2]) << "unit " << unit;
        }
    }
}

// The music stops with a device; a unit loaded again on the next one goes on with the next
// file of the list (as after a device loss), not with the first, and wraps after the last.
TEST_F(SceneDriverTest, AfterANewDeviceThePlaylistGoesOnWithTheNextFile) {
    SceneDriver driver(DocumentSource::File(Write("audio3.vlx", DocumentBytes(1, 3))), {});
    const SceneSlot& slot = driver.Slot(0);
    auto device = Device(64, 36);
    for (int i = 0; i < 3; ++i)
        Frame(driver, *device, 0);
    ASSERT_EQ(slot.playlist_cursor, 1u);  // the first file plays
    driver.OnMediaEvent(1);
    ASSERT_EQ(slot.playlist_cursor, 2u);  // the second
    // clang-format off
    const std::size_t cursor_after_reload[] = {
        3,  // the third file
        1,  // after the last, the first
        2,
    };
    // clang-format on
    for (const std::size_t expected : cursor_after_reload) {
        driver.SelectRenderUnit(0, *device);
        driver.OnDeviceDestroyed();
        device = Device(64, 36);
        for (int i = 0; i < 3; ++i)
            Frame(driver, *device, 1);
        EXPECT_EQ(slot.playlist_cursor, expected);
    }
}

TEST_F(SceneDriverTest, ModuleCarriesTheDocumentAndItsOwnSplash) {
    const auto pe = testing::BuildPe({{u"VLX", 107, DocumentBytes(1, 0)}, {u"VLX", 5, TinyBmp()}});
    auto device = Device(64, 36);
    SceneDriver driver(DocumentSource::File(Write("scene.scr", pe.bytes)), {});
    for (int i = 0; i < 3; ++i)
        Frame(driver, *device, 0);
    EXPECT_FALSE(driver.Error());
    const SceneSlot& slot = driver.Slot(0);
    ASSERT_TRUE(slot.splash.texture);
    EXPECT_EQ(slot.splash.texture->width(), 2u);  // the module's splash, not the built-in one
    ASSERT_TRUE(slot.slide_show);
    EXPECT_EQ(slot.slide_show->slides.size(), 1u);
}

TEST_F(SceneDriverTest, DocumentThatCannotBeLoadedGivesTheErrorValueAndOneLine) {
    const auto whole = DocumentBytes(1, 0);
    auto with_tail = whole;
    with_tail.push_back(0x42);
    const std::vector<std::uint8_t> truncated(whole.begin(), whole.begin() + 40);
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;  // nothing is written when empty and `missing`
        bool missing;
        std::string says;
    } cases[] = {
        {"missing.vlx", {}, true, "missing.vlx"},
        {"empty.vlx", {}, false, "empty.vlx is not a scene document (it is empty)"},
        {"truncated.vlx", truncated, false, "damaged document at byte"},
        {"tail.vlx", with_tail, false, "damaged document at byte"},
        {"photo.png",
         {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13},
         false,
         "photo.png is not a scene document (it looks like a PNG picture)"},
        {"notes.txt", {'h', 'i', '\n'}, false, "(it looks like a text file)"},
        {"nodoc.scr", testing::BuildPe({{u"VLX", 5, TinyBmp()}}).bytes, false,
         "nodoc.scr is not a scene document (it looks like a Windows program without a scene "
         "resource)"},
        {"cut.scr", testing::BuildPe({{u"VLX", 107, truncated}}).bytes, false, "of the module"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = c.missing ? dir_ / c.name : Write(c.name, c.bytes);
        auto device = Device(64, 36);
        ::testing::internal::CaptureStderr();
        SceneDriver driver(DocumentSource::File(path), {});
        for (int i = 0; i < 4; ++i)
            Frame(driver, *device, float(i));
        const std::string err = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(driver.Error());
        EXPECT_EQ(*driver.Error(), 0x8200000bu);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_THAT(err, HasSubstr(c.says));
        EXPECT_THAT(err, HasSubstr(c.name));
        EXPECT_EQ(err, "vellumo: " + driver.ErrorMessage() + "\n");
        EXPECT_FALSE(driver.Slot(0).slide_show);
        EXPECT_EQ(CurrentDocResManager(), nullptr);
        EXPECT_THAT(recording_->Texts(), Not(Contains("DrawPrimitive TriangleStrip 0 2")));
    }
}

TEST(DemoScene, HasItsSlidesWithTheirPicturesAndReadsBackAsWritten) {
    const auto bytes = DemoSceneBytes();
    EXPECT_EQ(bytes, DemoSceneBytes());  // made the same way every time
    // The player carries the document the build wrote from the same description.
    const auto embedded = EmbeddedDemoScene();
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), embedded.begin(), embedded.end()));
    const SceneDocument document = ReadDocument(bytes);
    ASSERT_EQ(document.slide_show->slides.size(), 22u);
    const auto& slides = document.slide_show->slides;
    EXPECT_EQ(slides[0]->image_layer->image.Key(), (VL_LinkKey{u"common_res.dll", 5}));
    EXPECT_EQ(slides[0]->image_layer->camera.mode.Value(), 0);
    for (int i : {1, 2}) {
        EXPECT_NE(slides[i]->image_layer->camera.mode.Value(), 0);
        EXPECT_TRUE(document.resources->ImageFiles().contains(slides[i]->image_layer->image.Key()));
    }
    // The bay and the aurora: their pictures, and the painted mask of every brush that has one.
    for (int i : {4, 5}) {
        EXPECT_TRUE(document.resources->ImageFiles().contains(slides[i]->image_layer->image.Key()));
        EXPECT_GE(slides[i]->visual_items.size(), 3u);
        for (const auto& item : slides[i]->visual_items) {
            const auto* brush = dynamic_cast<const VL_FX_Constructor*>(item.get());
            ASSERT_NE(brush, nullptr);
            EXPECT_TRUE(document.resources->GuidImages().contains(brush->mask_key))
                << ToUtf8(brush->name);
        }
    }
    // The creatures' strips are carried by the document too.
    for (int i : {6, 7, 8}) {
        ASSERT_FALSE(slides[i]->visual_items.empty()) << i;
        for (const auto& item : slides[i]->visual_items) {
            const auto& sprites = dynamic_cast<const VL_BaseSpriteProp&>(*item);
            EXPECT_TRUE(sprites.strip_animated);
            EXPECT_TRUE(document.resources->ImageFiles().contains(sprites.sprite_image.Key()));
        }
    }
    // Slides are found by name, so that slides added to the demo leave these checks alone.
    const auto named = [&](std::u16string_view name) -> const VL_SlideContainer& {
        const auto at = std::find_if(slides.begin(), slides.end(), [&](const auto& slide) {
            return slide->name.Value() == name;
        });
        EXPECT_NE(at, slides.end()) << ToUtf8(vl_string(name));
        return at != slides.end() ? **at : *slides.front();
    };
    // The garden: the butterflies' wings are carried, the leaves bring their mesh and picture.
    const auto& garden = named(u"Garden").visual_items;
    ASSERT_EQ(garden.size(), 3u);
    const auto& butterflies = dynamic_cast<const VL_ButterflyConstructor&>(*garden[1]);
    EXPECT_TRUE(document.resources->ImageFiles().contains(butterflies.texture.Key()));
    const auto& leaves = dynamic_cast<const VL_3D_in_2D_array_Constructor&>(*garden[2]);
    EXPECT_FALSE(leaves.mesh.data.empty());
    EXPECT_FALSE(leaves.texture.data.empty());
    // The lights: their classes, and the lake's bump map under its key.
    EXPECT_NE(dynamic_cast<const VL_GlassBallLight*>(named(u"Glass ball").image_layer.get()),
              nullptr);
    const auto* lake = dynamic_cast<const FakeLake2D*>(named(u"Mountain lake").image_layer.get());
    ASSERT_NE(lake, nullptr);
    EXPECT_TRUE(document.resources->GuidImages().contains(lake->bump_key));
    EXPECT_NE(dynamic_cast<const VL_WaterRingLight*>(named(u"Pool").image_layer.get()), nullptr);
    // Weather and light: every sprite's picture is carried by the document.
    for (const auto* name : {u"Forest light", u"Storm"}) {
        const auto& items = named(name).visual_items;
        ASSERT_GE(items.size(), 4u) << ToUtf8(vl_string(name));
        for (const auto& item : items) {
            const auto& sprites = dynamic_cast<const VL_BaseSpriteProp&>(*item);
            EXPECT_TRUE(document.resources->ImageFiles().contains(sprites.sprite_image.Key()))
                << ToUtf8(sprites.name);
        }
    }
    // The flame, underwater and code lights read back as themselves; the fish swim under
    // the water too.
    EXPECT_NE(dynamic_cast<const VL_FlameLight*>(named(u"Wildfire").image_layer.get()), nullptr);
    const VL_SlideContainer& under_water = named(u"Under water");
    EXPECT_NE(dynamic_cast<const FakeUndervater*>(under_water.image_layer.get()), nullptr);
    EXPECT_FALSE(under_water.visual_items.empty());
    EXPECT_NE(dynamic_cast<const VL_MatrixCodeLight*>(named(u"Code rain").image_layer.get()),
              nullptr);
    // The spark towers: a glowing discharge and explosions, their glow and heat pictures
    // carried by the document.
    const auto& towers = named(u"Spark towers").visual_items;
    ASSERT_EQ(towers.size(), 3u);
    const auto& arc = dynamic_cast<const VL_DischargeFXConstructor&>(*towers[0]);
    EXPECT_TRUE(document.resources->ImageFiles().contains(arc.overlay_image.Key()));
    for (int i : {1, 2}) {
        const auto& blast = dynamic_cast<const VL_ExplosionConstructor&>(*towers[i]);
        EXPECT_TRUE(document.resources->ImageFiles().contains(blast.sprite_image.Key()));
    }
    // The title: its picture and three text items, the name in a large bold Cambria.
    const VL_SlideContainer& title = named(u"Title");
    EXPECT_TRUE(document.resources->ImageFiles().contains(title.image_layer->image.Key()));
    ASSERT_EQ(title.visual_items.size(), 3u);
    const auto& name = dynamic_cast<const VL_StaticTextConstructor&>(*title.visual_items[0]);
    EXPECT_EQ(name.text.Value(), u"Vellumo");
    EXPECT_EQ(name.font.face_name, u"Cambria");
    EXPECT_EQ(name.font.weight, 700u);
    EXPECT_EQ(WriteDocument(document), bytes);
}

}  // namespace
}  // namespace vellumo
