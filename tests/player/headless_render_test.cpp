// Headless rendering of whole scenes on llvmpipe: the PNG asked for, the same bytes on every
// run, the demo's slides and fades at the times they are due, numbered frames, exit codes.

#include "player/headless_render.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "document/document.h"
#include "lights/image_layer.h"
#include "objects3d/butterfly_clock.h"
#include "objects3d/wall_clock.h"
#include "params/random.h"
#include "platform/files/atomic_file.h"
#include "platform/gfx/device.h"
#include "platform/gfx/image.h"
#include "player/scene_driver.h"
#include "scene/slide_container.h"
#include "scene/slide_show.h"

namespace vellumo {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Mean {
    double r = 0, g = 0, b = 0;
    double Brightness() const { return (r + g + b) / 3; }
};

Mean MeanColour(const gfx::Image& image) {
    Mean m;
    const double n = double(image.width) * image.height;
    for (std::uint32_t y = 0; y < image.height; ++y) {
        for (std::uint32_t x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.At(x, y);
            m.r += p[0] / n;
            m.g += p[1] / n;
            m.b += p[2] / n;
        }
    }
    return m;
}

// How different the pixels are from each other: a flat frame (a clear, a stuck splash)
// has none.
double Spread(const gfx::Image& image) {
    const double mean = MeanColour(image).Brightness();
    double sum = 0;
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        const double v = (image.rgba[i] + image.rgba[i + 1] + image.rgba[i + 2]) / 3.0 - mean;
        sum += v * v;
    }
    return std::sqrt(sum / (image.rgba.size() / 4));
}

class HeadlessRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("vellumo-headless-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "config");
        // The user's settings must not change what the tests see: an empty configuration.
        ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    HeadlessOptions Render(const std::string& name, float at) {
        HeadlessOptions o;
        o.width = 160;
        o.height = 90;
        o.render_out = dir_ / name;
        o.at = at;
        return o;
    }
    gfx::Image Decode(const std::filesystem::path& path) {
        std::string error;
        const auto decoded = gfx::DecodeImage(ReadFile(path), &error);
        EXPECT_TRUE(decoded) << error;
        return decoded ? gfx::ToImage(*decoded) : gfx::Image{};
    }

    std::filesystem::path dir_;
};

TEST_F(HeadlessRenderTest, WritesThePictureAskedForTheSameEveryRun) {
    HeadlessOptions o = Render("a.png", 2.5f);
    o.width = 200;
    o.height = 120;
    ASSERT_EQ(RunHeadlessRender(o), 0);
    o.render_out = dir_ / "b.png";
    ASSERT_EQ(RunHeadlessRender(o), 0);
    const auto a = ReadFile(dir_ / "a.png");
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, ReadFile(dir_ / "b.png"));
    const gfx::Image image = Decode(dir_ / "a.png");
    EXPECT_EQ(image.width, 200u);
    EXPECT_EQ(image.height, 120u);
}

// A clock of size 600 in the middle of the built-in landscape (1024 x 768, shown at 400 x 300),
// rendered at --clock 03:30:00: the dark minute hand points straight down from the centre,
// the hour hand towards half past three, and the light face shows at twelve. Rendered again
// a quarter of an hour later in the scene, the minute hand points left.
TEST_F(HeadlessRenderTest, AClockShowsTheTimeGivenAdvancedByTheSceneTime) {
    SceneDocument document;
    auto slide = std::make_shared<VL_SlideContainer>();
    slide->fade_in.Set(0);
    slide->fade_out.Set(0);
    slide->display_time.Set(2000);
    slide->image_layer->image = VL_ImageFileLink(5, u"common_res.dll");
    slide->image_layer->camera.mode.Set(0);
    auto clock = std::make_unique<VL_ClockConstructor>();
    clock->size.Set(600);
    clock->clock_area.x.Set(512);
    clock->clock_area.y.Set(384);
    slide->visual_items.push_back(std::move(clock));
    document.slide_show->slides.push_back(slide);
    const auto bytes = WriteDocument(document);
    const std::filesystem::path scene = dir_ / "clock.vlx";
    std::ofstream(scene, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    const auto brightness = [](const gfx::Image& image, std::uint32_t x, std::uint32_t y) {
        const std::uint8_t* p = image.At(x, y);
        return (p[0] + p[1] + p[2]) / 3;
    };
    struct Case {
        float at;
        std::uint32_t minute_x, minute_y, hour_x, hour_y;
    };
    // 600 image pixels are 234 on the target; the middles of the minute and hour hands are
    // 30 and 23 pixels from the centre (200, 150). At 3:30 the hour hand stands at 105
    // degrees, at 3:45 at 112.5.
    for (const Case c : {Case{0.5f, 200, 180, 222, 156}, Case{900.5f, 170, 150, 221, 159}}) {
        SCOPED_TRACE(c.at);
        HeadlessOptions o = Render("clock.png", c.at);
        o.scene = scene;
        o.width = 400;
        o.height = 300;
        o.fps = 2;
        o.clock = 3 * 3600 + 30 * 60;
        ASSERT_EQ(RunHeadlessRender(o), 0);
        const gfx::Image image = Decode(dir_ / "clock.png");
        ASSERT_EQ(image.width, 400u);
        // The steel hands are darker than the lightest face everywhere across them.
        EXPECT_LT(brightness(image, c.minute_x, c.minute_y), 170) << "the minute hand";
        EXPECT_LT(brightness(image, c.hour_x, c.hour_y), 170) << "the hour hand";
        EXPECT_GT(brightness(image, 200, 120), 190) << "the face at twelve";
        EXPECT_GT(brightness(image, 230, 150), 190) << "the face at three";
    }
}

// The demo: slide 0 (the valley, still) from t = 0, a switch at the first frame after 7 s
// that starts the harbour from black, the harbour fully shown from about 8 s, the aurora
// after the next switch near 15 s.
TEST_F(HeadlessRenderTest, TheDemoShowsItsSlidesAndFadesThroughBlack) {
    struct Case {
        const char* name;
        float at;
    } cases[] = {
        {"valley.png", 3.0f}, {"fade.png", 7.05f}, {"harbour.png", 10.0f}, {"aurora.png", 18.0f}};
    for (const Case& c : cases)
        ASSERT_EQ(RunHeadlessRender(Render(c.name, c.at)), 0) << c.name;
    const gfx::Image valley = Decode(dir_ / "valley.png");
    const gfx::Image fade = Decode(dir_ / "fade.png");
    const gfx::Image harbour = Decode(dir_ / "harbour.png");
    const gfx::Image aurora = Decode(dir_ / "aurora.png");

    // A picture, not a clear: bright and varied.
    EXPECT_GT(MeanColour(valley).Brightness(), 40);
    EXPECT_GT(Spread(valley), 10);
    // Just after the switch the overlay is almost opaque black.
    EXPECT_LT(MeanColour(fade).Brightness(), 10);
    // The harbour at night is mostly deep blue and violet. The slow camera's path comes from
    // the generator the particle systems also draw from, so the frame may hold more of the
    // red tower or more of the sky: blue against green holds for either.
    const Mean h = MeanColour(harbour);
    EXPECT_GT(h.b, h.g + 10);
    EXPECT_LT(h.Brightness(), MeanColour(valley).Brightness());
    EXPECT_GT(Spread(harbour), 5);
    // The aurora's sky is teal and green, not red.
    const Mean a = MeanColour(aurora);
    EXPECT_GT(a.g, a.r + 5);
    EXPECT_GT(Spread(aurora), 5);
}

TEST_F(HeadlessRenderTest, FramesOfAnIntervalAreNumberedFromZero) {
    HeadlessOptions o;
    o.width = 64;
    o.height = 36;
    o.frames_dir = dir_ / "frames";
    o.from = 1.0f;
    o.to = 1.1f;  // 1, 1 1/30, 1 2/30, 1.1 at 30 frames per second
    ASSERT_EQ(RunHeadlessRender(o), 0);
    for (int i = 0; i < 4; ++i) {
        const auto path = o.frames_dir / ("frame-00000" + std::to_string(i) + ".png");
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }
    EXPECT_FALSE(std::filesystem::exists(o.frames_dir / "frame-000004.png"));
    // The last frame of the interval is the frame --render draws at its end.
    HeadlessOptions single = Render("end.png", 1.1f);
    single.width = 64;
    single.height = 36;
    ASSERT_EQ(RunHeadlessRender(single), 0);
    EXPECT_EQ(ReadFile(o.frames_dir / "frame-000003.png"), ReadFile(dir_ / "end.png"));
}

// A short soak of the demo: a line per simulated minute, and after the warm-up (the first
// quarter, here four minutes: the show's first pass through its slides) the GL objects stay
// within the limit. They are not constant: a slide that draws offscreen holds its pair only
// while it plays. Memory is judged by the hour-long run, bench/soak.sh.
TEST_F(HeadlessRenderTest, ASoakOfTheDemoMakesNoGlObjectsAfterItsWarmUp) {
    HeadlessOptions o;
    o.width = 160;
    o.height = 90;
    o.fps = 2;  // a coarse step: 16 minutes of scene time in 1920 frames
    o.soak = 16 * 60;
    ::testing::internal::CaptureStdout();
    const int code = RunHeadlessRender(o);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(code == 0 || code == 4) << out;
    EXPECT_THAT(out, HasSubstr("soak: minute 1: resident "));
    EXPECT_THAT(out, HasSubstr("soak: minute 16: resident "));
    EXPECT_THAT(out, HasSubstr("after minute 4: resident memory"));
    const std::string gl = ", GL objects +";
    const auto at = out.find(gl);
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_LE(std::stod(out.substr(at + gl.size())), 2.0) << out;
}

// A frame that cannot be written (the disk is full, or the file-size limit reached) ends
// the run with one line and exit 2; every frame on disk is whole and nothing else is left.
TEST_F(HeadlessRenderTest, AFullDiskStopsTheFramesWithOneLineAndNoHalfFile) {
    const std::filesystem::path frames = dir_ / "frames";
    const std::filesystem::path said = dir_ / "stderr";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int err = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(err, 2);
        ReportFileSizeLimitAsWriteError();
        HeadlessOptions o;
        o.width = 64;
        o.height = 36;
        o.frames_dir = frames;
        o.from = 0.0f;
        o.to = 5.0f;
        const rlimit limit{1000, 1000};  // no file past 1000 bytes: a detailed frame fails
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(RunHeadlessRender(o));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::ifstream in(said);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_THAT(text, HasSubstr("File too large"));
    for (const auto& entry : std::filesystem::directory_iterator(frames)) {
        EXPECT_THAT(entry.path().filename().string(), ::testing::StartsWith("frame-"));
        Decode(entry.path());  // fails the test if the picture is cut short
    }
}

// The state file names the slide on screen at the frame drawn, and its layer's class.
TEST_F(HeadlessRenderTest, DumpsTheStateOfTheFrameItRendered) {
    HeadlessOptions o = Render("a.png", 9.0f);
    o.dump_state = dir_ / "state.json";
    ASSERT_EQ(RunHeadlessRender(o), 0);
    const auto bytes = ReadFile(dir_ / "state.json");
    const std::string json(bytes.begin(), bytes.end());
    EXPECT_THAT(json, HasSubstr("\"time\": 9"));
    EXPECT_THAT(json, HasSubstr("\"index\": 1"));
    EXPECT_THAT(json, HasSubstr("\"name\": \"Harbour at night\""));
    EXPECT_THAT(json, HasSubstr("\"class\": \"VL_2D_Light\""));
    EXPECT_THAT(json, EndsWith("}\n"));
}

// A render at a quarter of the pixels, scaled up, is the size asked for and looks like the
// full render: the mean difference stays small.
TEST_F(HeadlessRenderTest, AReducedRenderScaleWritesTheFullSize) {
    ASSERT_EQ(RunHeadlessRender(Render("full.png", 3)), 0);
    HeadlessOptions half = Render("half.png", 3);
    half.render_scale = 0.5;
    ASSERT_EQ(RunHeadlessRender(half), 0);
    const gfx::Image full = Decode(dir_ / "full.png"), scaled = Decode(dir_ / "half.png");
    ASSERT_EQ(scaled.width, 160u);
    ASSERT_EQ(scaled.height, 90u);
    ASSERT_EQ(full.rgba.size(), scaled.rgba.size());
    double sum = 0;
    for (std::size_t i = 0; i < full.rgba.size(); ++i)
        sum += std::abs(int(full.rgba[i]) - int(scaled.rgba[i]));
    EXPECT_LT(sum / double(full.rgba.size()), 12.0);
    EXPECT_NE(full.rgba, scaled.rgba);
}

// The render scale changes the back buffer under a playing scene: after the lost and reset
// paths the scene draws exactly as one that had that size from the start.
TEST(RenderScaleChange, TheSceneDrawsAsIfItHadTheNewSizeFromTheStart) {
    const auto play = [](bool resize_midway) {
        Srand(1);
        std::string error;
        auto device =
            gfx::CreateHeadlessDevice(resize_midway ? 320 : 160, resize_midway ? 180 : 90, &error);
        EXPECT_TRUE(device) << error;
        if (!device)
            return gfx::Image{};
        SceneDriver driver(DocumentSource::BuiltInDemo(), PlayerSettings{});
        const float times[] = {0, 0, 0.5f, 1, 1.5f, 2};
        for (std::size_t k = 0; k < std::size(times); ++k) {
            if (resize_midway && k == 4) {
                driver.SelectRenderUnit(0, *device);
                driver.OnDeviceLost();
                EXPECT_TRUE(device->ResizeBackBuffer(160, 90));
                driver.OnDeviceReset();
            }
            driver.SelectRenderUnit(0, *device);
            driver.RenderScene(times[k]);
            device->Present();
        }
        gfx::Image image = device->ReadPixels(nullptr);
        gfx::SetCurrentDevice(nullptr);
        return image;
    };
    const gfx::Image resized = play(true);
    const gfx::Image fresh = play(false);
    ASSERT_EQ(resized.width, 160u);
    ASSERT_EQ(resized.height, 90u);
    EXPECT_TRUE(resized.rgba == fresh.rgba);
}

// Pictures and target pairs made slide by slide as the show reaches them, and let go when
// their slides are done, draw the same frames byte for byte as everything made at load: on
// the first slide, on the next two (embedded pictures made when they start), after a device
// reset while the second one plays, and every five seconds of the show's second pass, when
// every slide comes back to what it let go.
TEST(PicturesOnDemand, FramesAreTheSameAsWithEveryPictureMadeAtLoad) {
    std::vector<float> kept = {3.0f, 10.0f, 18.0f};
    constexpr float kSecondPass = 230.0f, kEnd = 460.0f;
    for (float t = kSecondPass; t <= kEnd; t += 5.0f)
        kept.push_back(t);
    const auto play = [&](bool on_demand) {
        Srand(1);
        FixWallClock(12 * 3600);  // the garden's clock: noon at the start, then scene time
        std::vector<gfx::Image> frames;
        std::string error;
        auto device = gfx::CreateHeadlessDevice(160, 90, &error);
        EXPECT_TRUE(device) << error;
        if (!device)
            return frames;
        SceneDriver driver(DocumentSource::BuiltInDemo(), PlayerSettings{});
        driver.SetPicturesOnDemand(on_demand);
        std::vector<float> times = {0, 0};  // the splash, the load
        for (int k = 0; k <= int(kEnd) * 4; ++k)
            times.push_back(static_cast<float>(k) / 4.0f);
        for (const float t : times) {
            driver.SelectRenderUnit(0, *device);
            if (t == 12.0f) {
                driver.OnDeviceLost();
                driver.OnDeviceReset();
            }
            SetWallClockSceneTime(t);
            driver.RenderScene(t);
            device->Present();
            if (std::find(kept.begin(), kept.end(), t) != kept.end())
                frames.push_back(device->ReadPixels(nullptr));
        }
        gfx::SetCurrentDevice(nullptr);
        FixWallClock(std::nullopt);
        return frames;
    };
    const std::vector<gfx::Image> on_demand = play(true);
    const std::vector<gfx::Image> up_front = play(false);
    ASSERT_EQ(on_demand.size(), kept.size());
    ASSERT_EQ(up_front.size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(kept[i]);
        EXPECT_GT(Spread(on_demand[i]), 5);  // a picture, not a clear or a white stand-in
        EXPECT_TRUE(on_demand[i].rgba == up_front[i].rgba);
    }
}

// One case a process: each run of the player stands alone, as it does from the command line.
struct BadRunCase {
    const char* what;
    // The options, given the test's folder (files the case needs are written there).
    HeadlessOptions (*options)(const std::filesystem::path& dir);
    int code;
    const char* says;
};

HeadlessOptions RenderTo(std::filesystem::path out, float at) {
    HeadlessOptions o;
    o.width = 64;
    o.height = 36;
    o.render_out = std::move(out);
    o.at = at;
    return o;
}

// clang-format off
const BadRunCase kBadRuns[] = {
    {"neither", [](const std::filesystem::path&) { return HeadlessOptions{}; }, 1, "--render"},
    {"both", [](const std::filesystem::path& dir) {
         HeadlessOptions o = RenderTo(dir / "x.png", 1);
         o.frames_dir = dir / "f";
         return o;
     }, 1, "--render"},
    {"no_fps", [](const std::filesystem::path& dir) {
         HeadlessOptions o = RenderTo(dir / "x.png", 1);
         o.fps = 0;
         return o;
     }, 1, "--fps"},
    {"backwards", [](const std::filesystem::path& dir) {
         HeadlessOptions o;
         o.frames_dir = dir / "f";
         o.from = 2;
         o.to = 1;
         return o;
     }, 1, "--from"},
    {"missing", [](const std::filesystem::path& dir) {
         HeadlessOptions o = RenderTo(dir / "x.png", 1);
         o.scene = dir / "no-such-scene.vlx";
         return o;
     }, 2, "no-such-scene.vlx"},
    {"damaged", [](const std::filesystem::path& dir) {
         HeadlessOptions o = RenderTo(dir / "x.png", 1);
         o.scene = dir / "damaged.vlx";
         std::ofstream(o.scene) << "\xFF\xFE\xFF\x05VMK";
         return o;
     }, 2, "damaged document at byte"},
    {"picture", [](const std::filesystem::path& dir) {
         HeadlessOptions o = RenderTo(dir / "x.png", 1);
         o.scene = dir / "holiday.jpg";
         std::ofstream(o.scene) << "\xFF\xD8\xFF\xE0" << std::string(12, '\0');
         return o;
     }, 2, "holiday.jpg is not a scene document (it looks like a JPEG picture)"},
    {"dump_frames", [](const std::filesystem::path& dir) {
         HeadlessOptions o;
         o.frames_dir = dir / "f";
         o.to = 1;
         o.dump_state = dir / "s.json";
         return o;
     }, 1, "--dump-state"},
    {"unwritable_state", [](const std::filesystem::path& dir) {
         HeadlessOptions o = RenderTo(dir / "y.png", 0);
         o.dump_state = dir / "no-such-folder" / "s.json";
         return o;
     }, 2, "no-such-folder"},
    {"unwritable", [](const std::filesystem::path& dir) {
         return RenderTo(dir / "no-such-folder" / "x.png", 0);
     }, 2, "no-such-folder"},
};
// clang-format on

void PrintTo(const BadRunCase& c, std::ostream* out) {
    *out << c.what;
}

class BadRunTest : public HeadlessRenderTest, public ::testing::WithParamInterface<BadRunCase> {};

TEST_P(BadRunTest, BadOptionsExitWithOneAndUnreadableScenesWithTwo) {
    const BadRunCase& c = GetParam();
    const HeadlessOptions options = c.options(dir_);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunHeadlessRender(options), c.code);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, HasSubstr(c.says));
    if (c.code == 1) {
        // A usage error: its line and where to learn more, not the whole usage.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
        EXPECT_THAT(err, EndsWith("\nTry 'vellumo --help'.\n"));
    } else {
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ / "x.png"));
}

INSTANTIATE_TEST_SUITE_P(Runs, BadRunTest, ::testing::ValuesIn(kBadRuns),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace vellumo
