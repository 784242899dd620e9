#pragma once

// Two monitors on one GPU, as the host describes them, for the display-settings tests.

#include <vector>

#include "host/display_settings.h"

namespace vellumo::testing {

inline std::vector<AdapterInfo> TwoMonitors() {
    AdapterInfo a;
    a.name = "GPU A";
    a.identifier = "DP-1|GPU A";
    a.has_hardware = a.hardware_usable = a.has_software = a.software_usable = true;
    a.modes = {{640, 480, kFormatX8R8G8B8}, {1280, 720, kFormatX8R8G8B8}};
    AdapterInfo b = a;
    b.identifier = "HDMI-1|GPU A";
    return {a, b};
}

}  // namespace vellumo::testing
