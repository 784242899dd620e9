#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/version.h"
#include "host/command_line.h"
#include "host/saver_main.h"
#include "platform/files/atomic_file.h"
#include "platform/log/warn.h"

int main(int argc, char** argv) {
    using namespace vellumo;
    ReportFileSizeLimitAsWriteError();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParseResult parsed = ParseCommandLine(args, std::getenv("XSCREENSAVER_WINDOW"));
    if (!parsed.ok()) {
        WarnUsage(parsed.error);
        return 1;
    }
    const CommandLine& options = parsed.options;
    switch (options.run) {
        case RunKind::Help:
            std::fputs(UsageText().data(), stdout);
            return 0;
        case RunKind::Version:
            std::printf("vellumo %s\n", kVersion);
            return 0;
        default:
            return RunVellumo(options);
    }
}
