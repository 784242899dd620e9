#include "player/headless_render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "objects3d/wall_clock.h"
#include "params/random.h"
#include "platform/files/atomic_file.h"
#include "platform/gfx/device.h"
#include "platform/gfx/renderer.h"
#include "platform/log/run_stats.h"
#include "platform/log/warn.h"
#include "platform/settings/settings_store.h"
#include "platform/video/video_encoder.h"
#include "player/headless_video.h"
#include "player/player_settings.h"
#include "player/scene_driver.h"
#include "player/soak_report.h"
#include "resources/doc_res_manager.h"

namespace vellumo {

namespace {

constexpr int kExitOk = 0;
constexpr int kExitUsage = 1;
constexpr int kExitUnreadable = 2;
constexpr int kExitInternal = 3;
constexpr int kExitGrew = 4;

int Usage(const std::string& what) {
    WarnUsage(what);
    return kExitUsage;
}

int Unreadable(const std::string& what) {
    Warn(what);
    return kExitUnreadable;
}

// Scene time of frame k: computed from k, never summed, so no error builds up.
float FrameTime(std::int64_t k, double fps) {
    return static_cast<float>(double(k) / fps);
}

// Plays options.soak seconds at the fixed step, with one line on stdout per simulated
// minute giving the highest levels of that minute; 0 when they stayed flat after the
// warm-up, 4 when not.
int Soak(const HeadlessOptions& options, SceneDriver& driver, gfx::Device& device) {
    const auto steps = static_cast<std::int64_t>(std::ceil(double(options.soak) * options.fps));
    const auto per_minute = std::max<std::int64_t>(1, std::llround(60.0 * options.fps));
    std::vector<SoakSample> samples;
    SoakSample peak;
    for (std::int64_t k = 1; k <= steps; ++k) {
        const float t = FrameTime(k, options.fps);
        driver.SelectRenderUnit(0, device);
        SetWallClockSceneTime(t);
        driver.RenderScene(t);
        device.Present();
        const VL_DocResManager* manager = driver.Slot(0).resource_manager.get();
        KeepHighest(peak, {0, ProcessUsage::Now().resident_bytes, device.renderer().LiveObjects(),
                           manager ? manager->PicturesOnDevice() : 0});
        if (k % per_minute != 0)
            continue;
        peak.minute = static_cast<std::uint32_t>(k / per_minute);
        samples.push_back(peak);
        std::printf("%s\n", SoakLine(peak).c_str());
        std::fflush(stdout);
        peak = {};
    }
    const SoakVerdict verdict = JudgeSoak(samples);
    std::printf("%s\n", verdict.line.c_str());
    std::fflush(stdout);
    return verdict.flat ? kExitOk : kExitGrew;
}

int Render(const HeadlessOptions& options) {
    const bool single = !options.render_out.empty();
    const bool sequence = !options.frames_dir.empty();
    const bool video = !options.video_out.empty();
    const bool soak = options.soak > 0;
    if (int(single) + int(sequence) + int(video) + int(soak) != 1)
        return Usage("give one of --render OUT.png, --frames DIR, --video OUT and --soak SECONDS");
    if (!options.dump_state.empty() && !single)
        return Usage("--dump-state belongs to --render");
    if (!(options.fps > 0) || !std::isfinite(options.fps) || options.fps > 1000)
        return Usage("--fps must be above 0 and at most 1000");
    if (options.width == 0 || options.height == 0 || options.width > 16384 ||
        options.height > 16384)
        return Usage("--size must be 1 to 16384 pixels each way");
    if (!(options.render_scale >= 0.1 && options.render_scale <= 1))
        return Usage("--render-scale must be from 0.1 to 1");
    const float end = single ? options.at : soak ? options.soak : options.to;
    if (!std::isfinite(end) || end < 0 || (sequence && !(options.from >= 0)) ||
        (sequence && options.from > options.to))
        return Usage(single ? "--at must be a time of 0 or more"
                            : "--from and --to must be times with 0 <= A <= B");
    if (video && !(options.from >= 0 && options.from < options.to))
        return Usage("--from and --to must be times with 0 <= A < B");
    if (video && std::ceil(double(options.to) * options.fps) <=
                     std::ceil(double(options.from) * options.fps))
        return Usage("no frame falls between --from and --to at this frame rate");
    // Frames are counted in 64 bits, but a run of more than a day of scene time is a typo.
    if (double(end) * options.fps > 1e8)
        return Usage("the time asked for is too far away");

    // The user's picture position applies here as in a window; nothing else is read.
    SettingsStore store(SettingsStore::DefaultPath());
    PlayerSettingsStore player_settings(store);
    PlayerSettings settings = player_settings.Read();
    if (video && options.sound) {
        // Asked for with --sound: heard whatever the settings say about muting.
        settings.mute_sound = 0;
        if (options.volume)
            settings.sound_volume = std::min<std::uint32_t>(*options.volume, 100);
    }

    // Every run starts the generator afresh, so the same command gives the same pixels.
    Srand(1);

    DocumentSource source;
    source.path = options.scene;
    source.module_dirs = options.module_dirs;
    SceneDriver driver(source, settings);
    if (driver.Error())
        return kExitUnreadable;  // the driver has said why

    const auto scaled = [&](std::uint32_t size) {
        return std::max<std::uint32_t>(
            1, static_cast<std::uint32_t>(std::lround(size * options.render_scale)));
    };
    std::string error;
    auto device = gfx::CreateHeadlessDevice(scaled(options.width), scaled(options.height), &error);
    if (!device)
        return Unreadable("no headless graphics device: " + error);

    // Before the load, which starts the music in the clip's mix.
    std::unique_ptr<ClipWriter> clip;
    if (video) {
        try {
            clip = std::make_unique<ClipWriter>(options, driver);
        } catch (const VideoError& e) {
            return Unreadable(e.what());
        }
    }

    // As in a window: the splash, then the load; neither counts as scene time.
    driver.SelectRenderUnit(0, *device);
    driver.RenderScene(0.0f);
    device->Present();
    driver.SelectRenderUnit(0, *device);
    driver.RenderScene(0.0f);
    device->Present();
    if (driver.Error())
        return kExitUnreadable;

    if (clip) {
        try {
            clip->Write(driver, *device);
        } catch (const VideoError& e) {
            EndProgress();
            return Unreadable(e.what());
        }
        return kExitOk;
    }
    if (soak)
        return Soak(options, driver, *device);

    if (sequence) {
        std::error_code ec;
        std::filesystem::create_directories(options.frames_dir, ec);
        if (ec) {
            return Unreadable("cannot make the folder " + options.frames_dir.string() + ": " +
                              ec.message());
        }
    }

    const auto started = RunStats::Clock::now();
    RunStats stats(started, ProcessUsage::Now());

    // Frames at k / fps while that is before the end, then one at the end itself.
    const auto steps = static_cast<std::int64_t>(std::ceil(double(end) * options.fps));
    std::int64_t written = 0;
    for (std::int64_t k = 0; k <= steps; ++k) {
        const float t = k == steps ? end : FrameTime(k, options.fps);
        if (k < steps && t >= end)
            continue;  // the step landed on the end already
        stats.OnFrame(RunStats::Clock::now());
        driver.SelectRenderUnit(0, *device);
        SetWallClockSceneTime(t);
        driver.RenderScene(t);
        const bool keep = single ? k == steps : (t >= options.from && t <= options.to);
        if (keep) {
            std::filesystem::path out = options.render_out;
            if (sequence) {
                char name[32];
                std::snprintf(name, sizeof(name), "frame-%06lld.png",
                              static_cast<long long>(written));
                out = options.frames_dir / name;
            }
            const gfx::Image frame =
                gfx::ScaleImage(device->ReadPixels(nullptr), options.width, options.height);
            if (!gfx::WritePng(out, frame, &error))
                return Unreadable(error);
            if (single && !options.dump_state.empty() &&
                !WriteFileAtomically(options.dump_state, driver.StateJson(0, t), &error))
                return Unreadable("cannot write " + options.dump_state.string() + ": " + error);
            ++written;
        }
        device->Present();
    }
    if (options.stats) {
        const ScreenStats screen{1, device->BackBufferWidth(), device->BackBufferHeight(),
                                 options.render_scale};
        for (const auto& line :
             stats.Report(RunStats::Clock::now(), ProcessUsage::Now(), {screen}, true))
            Warn(line);
    }
    return kExitOk;
}

}  // namespace

int RunHeadlessRender(const HeadlessOptions& options) {
    FixWallClock(options.clock);
    // Whatever a frame throws ends the run with a code of its own, never as a document
    // that cannot be read.
    try {
        return Render(options);
    } catch (const std::bad_alloc&) {
        Warn("out of memory while rendering the scene");
    } catch (const std::exception& e) {
        Warn(std::string("internal error while rendering the scene: ") + e.what());
    } catch (...) {
        Warn("internal error while rendering the scene: an exception of unknown type");
    }
    return kExitInternal;
}

}  // namespace vellumo
