// vellumo-config: the configuration program that `vellumo`, `vellumo /c` and
// `vellumo --config` start.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/version.h"
#include "platform/dialogs/config_program.h"
#include "platform/log/warn.h"

namespace {

// Printed with fputs through data(), which works because the view wraps a whole string literal and
// so ends in its terminator.
constexpr std::string_view kUsage =
    "usage: vellumo-config\n"
    "  Vellumo's settings: the picture position, the scene the screensaver plays (a file,\n"
    "  or a folder of them played one per run), the display settings of every monitor\n"
    "  and the sound. The settings are kept in $XDG_CONFIG_HOME/vellumo/settings.ini.\n"
    "  --screenshots DIR   write a picture of each dialog to DIR as PNG, then end\n"
    "  --help, --version\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace vellumo;
    ConfigProgramOptions options;
    options.version = kVersion;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage.data(), stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("vellumo-config %s\n", kVersion);
            return 0;
        }
        // The option takes the next argument as its folder; as the last argument it has none,
        // falls through, and ends in the unknown-argument exit.
        if (arg == "--screenshots" && i + 1 < argc) {
            options.screenshots = argv[++i];
            continue;
        }
        // Any other argument ends the program with exit code 1 before anything starts.
        Warn("unknown argument '" + std::string(arg) + "' (vellumo-config --help lists them)");
        return 1;
    }
    // The player path is set only when a file named vellumo sits beside this program's resolved
    // executable; an error from either filesystem call leaves options.player as it was.
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && std::filesystem::exists(self.parent_path() / "vellumo", error)) {
        options.player = self.parent_path() / "vellumo";
    }
    return RunConfigProgram(options);
}
