#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "host/command_line.h"
#include "host/saver_main.h"
#include "platform/files/atomic_file.h"
#include "platform/log/warn.h"
#include "platform/memory/heap.h"
#include "platform/modules/carried_scene.h"
#include "version_report.h"

namespace {

// A single-file screensaver (made by vellumo-pack) carries its scene at the end of its own
// program file. Only the trailer's mark is looked at here; the document and its checksum
// are checked when the scene is opened, so a damaged one is reported as any scene is.
std::string CarriedScenePath() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || !vellumo::FileHasCarriedSceneMark(self))
        return {};
    return self.string();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vellumo;
    MapLargeBlocksApart();
    ReportFileSizeLimitAsWriteError();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParseResult parsed = ParseCommandLine(args, std::getenv("XSCREENSAVER_WINDOW"));
    if (!parsed.ok()) {
        WarnUsage(parsed.error);
        return 1;
    }
    CommandLine options = parsed.options;
    switch (options.run) {
        case RunKind::Help:
            std::fputs(UsageText().data(), stdout);
            return 0;
        case RunKind::Version:
            std::fputs(VersionReport().c_str(), stdout);
            return 0;
        default:
            // A scene named on the command line still wins over the carried one.
            if (options.scene.empty())
                options.scene = CarriedScenePath();
            return RunVellumo(options);
    }
}
