#pragma once

// The display settings as the settings file keeps them: "AllScreensSame" in [Screensaver],
// and per monitor a section "Screen N" (N from 1) with "Leave Black", "Disable Hardware",
// "Width", "Height", "Format" and "Adapter ID". Choices made for another monitor or GPU
// (another "Adapter ID") are not applied, except "Leave Black".

#include <cstdint>
#include <string>
#include <vector>

#include "host/display_settings.h"

namespace vellumo {

namespace platform {
struct MonitorDesc;
}
class SettingsStore;

// 16 bytes naming a monitor's connector and the GPU that drives it, stable across runs.
std::vector<std::uint8_t> IdentifierBytes(const std::string& identifier);

// What the host offers on each monitor for the renderer it found (`accepted`: the player
// can draw with it), before the user's choices.
std::vector<AdapterInfo> DescribeAdapters(const std::vector<platform::MonitorDesc>& monitors,
                                          const std::string& renderer, bool accepted);

void ReadScreenSettings(const SettingsStore& store, std::vector<AdapterInfo>& adapters,
                        bool& reverse_order);
// Changes the store in memory; the caller saves it.
void WriteScreenSettings(SettingsStore& store, const std::vector<AdapterInfo>& adapters,
                         bool reverse_order);

}  // namespace vellumo
