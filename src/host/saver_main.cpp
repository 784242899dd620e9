#include "host/saver_main.h"

#include <cstdio>

#include "platform/settings/settings_store.h"

namespace vellumo {

int RunVellumo(const CommandLine& options) {
    if (options.run == RunKind::Saver) {
        switch (options.saver.mode) {
            case SaverMode::Configure:
                std::printf("Vellumo keeps its settings in %s\n",
                            SettingsStore::DefaultPath().c_str());
                return 0;
            case SaverMode::ChangePassword:  // no password provider on Linux
            case SaverMode::SwitchR:
            case SaverMode::SwitchN:
                return 0;
            default:
                break;
        }
    }
    std::fprintf(stderr, "vellumo: this mode is not built yet\n");
    return 1;
}

}  // namespace vellumo
