#pragma once

// The configuration program's run: the GTK main loop around the configuration window. No
// toolkit name crosses this header, so the program's main stays free of them.

#include <filesystem>
#include <string>

namespace vellumo {

struct ConfigProgramOptions {
    std::string version;
    std::filesystem::path player;  // the vellumo program, for the live preview
    // Set: open each dialog in turn, write its picture there as PNG and end.
    std::filesystem::path screenshots;
};

// 0 after OK or Cancel; 1 when no display can be opened.
int RunConfigProgram(const ConfigProgramOptions& options);

}  // namespace vellumo
