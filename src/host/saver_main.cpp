#include "host/saver_main.h"

#include <cstdio>

#include "host/d3d_screensaver.h"
#include "host/signals.h"
#include "platform/log/warn.h"
#include "platform/window/video.h"

namespace vellumo {

// Made by the program: the player's screensaver, or the bare host where the player is not
// built in.
std::unique_ptr<CD3DScreensaver> MakeScreensaver(const CommandLine& options);
int RunHeadless(const CommandLine& options);

int RunVellumo(const CommandLine& options) {
    if (options.run == RunKind::Render || options.run == RunKind::Frames ||
        options.run == RunKind::Video || options.run == RunKind::Soak) {
        return RunHeadless(options);
    }
    // From here on a signal asks the loop to end; the exit code is then 0.
    TerminationSignals signals([] { platform::VideoSystem::PostQuit(); });
    auto saver = MakeScreensaver(options);
    if (const std::uint32_t hr = saver->Startup(); hr != 0) {
        std::string text;
        saver->GetErrorText(hr, &text, 512);
        Warn(text);
        return 0;
    }
    if (signals.Requested()) {
        return 0;
    }
    return saver->Run();
}

}  // namespace vellumo
