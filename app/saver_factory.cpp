// What the host runs: the player's screensaver and headless rendering when the player is
// built in, otherwise the bare host (black windows) and a message for headless commands.

#include <algorithm>
#include <cstdio>
#include <memory>

#include "host/d3d_screensaver.h"
#include "host/saver_main.h"
#include "platform/log/warn.h"

#ifdef VELLUMO_HAS_PLAYER
#include "player/headless_render.h"
#include "player/zadar_screensaver.h"
#endif

namespace vellumo {

std::unique_ptr<CD3DScreensaver> MakeScreensaver(const CommandLine& options) {
#ifdef VELLUMO_HAS_PLAYER
    return std::make_unique<CZadarScreensaver>(options);
#else
    return std::make_unique<CD3DScreensaver>(options);
#endif
}

int RunHeadless(const CommandLine& options) {
#ifdef VELLUMO_HAS_PLAYER
    HeadlessOptions h;
    h.scene = options.scene;
    if (!options.modules_dir.empty()) {
        h.module_dirs.push_back(options.modules_dir);
    }
    if (options.width > 0) {
        h.width = options.width;
        h.height = options.height;
    }
    if (options.fps) {
        h.fps = std::max(1u, static_cast<std::uint32_t>(*options.fps + 0.5));
    }
    h.render_out = options.render_path;
    h.at = options.at;
    h.dump_state = options.dump_state;
    h.render_scale = options.render_scale.value_or(1.0);
    h.stats = options.stats_every.has_value();
    h.frames_dir = options.frames_dir;
    h.from = options.from;
    h.to = options.to;
    h.clock = options.clock;
    h.video_out = options.video_path;
    h.sound = options.sound.value_or(false);
    h.volume = options.volume;
    h.soak = options.soak_seconds;
    if (options.run == RunKind::Soak && options.width == 0) {
        h.width = 160;  // a long run measures growth, not pixels
        h.height = 90;
    }
    return RunHeadlessRender(h);
#else
    (void)options;
    Warn("headless rendering is not part of this build");
    return 1;
#endif
}

}  // namespace vellumo
