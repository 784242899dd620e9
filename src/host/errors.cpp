/*
 * Holds the program's string table and the map from error values to string ids, both constant
 * arrays searched linearly. GetErrorText chains ErrorTextId and LoadString, then trims the text as
 * a fixed-size buffer would. ErrorOfException turns an exception caught from a frame into an error
 * value and a line of detail.
 */
#include "host/errors.h"

#include <new>
#include <stdexcept>
#include <utility>

namespace vellumo {

namespace {

// The views refer to string literals, so every view LoadString returns stays valid for the whole
// run.
struct StringEntry {
    int id;
    std::string_view text;
};

constexpr StringEntry kStrings[] = {
    {1000, "Vellumo"},
    {2100, "There was an unspecified problem with this screen saver."},
    {2101, "Direct3D 8.0 could not be initialized.  Please install the latest version of DirectX."},
    {2102, "Could not initialize the screen saver."},
    {2103, "Could not create the Direct3D device."},
    {2104, "Could not find any compatible Direct3D devices."},
    {2105, "No hardware-accelerated Direct3D devices were found."},
    {2106,
     "This screen saver requires functionality that is not available on your Direct3D hardware "
     "accelerator."},
    {2107,
     "This screen saver requires functionality that is not available on your Direct3D hardware "
     "accelerator with the current desktop display settings."},
    {2108, "Could not load required media."},
    {2109, "Could not reset the Direct3D device."},
    {2110, "Not enough memory."},
    {2111, "Not enough video memory."},
    {2112, "No preview available"},
    {2200,
     "This video adapter supports hardware 3D rendering.  This screen saver can be displayed on "
     "this monitor."},
    {2201,
     "This video adapter supports hardware 3D rendering, but this screensaver requires "
     "functionality not available in hardware.  A software renderer will be used instead.  This "
     "screen saver can be displayed on this monitor."},
    {2202,
     "This video adapter supports hardware 3D rendering, but this screensaver requires "
     "functionality not available in hardware or software.  This screen saver cannot be "
     "displayed on this monitor."},
    {2203,
     "This video adapter supports hardware 3D rendering, but this screensaver requires "
     "functionality not available in hardware.  No software renderer is available.  This screen "
     "saver cannot be displayed on this monitor."},
    {2204,
     "This video adapter does not support hardware 3D rendering.  A software renderer will be "
     "used instead.  This screen saver can be displayed on this monitor."},
    {2205,
     "This video adapter does not support hardware 3D rendering.  This screensaver requires "
     "functionality not available in the software renderer.  This screen saver cannot be "
     "displayed on this monitor."},
    {2206,
     "This video adapter does not support hardware 3D rendering.  No software renderer is "
     "available.  This screen saver cannot be displayed on this monitor."},
    {2207,
     "The video adapter supports hardware 3D rendering, but it has been disabled.  A software "
     "renderer will be used instead.  This screen saver can be displayed on this monitor."},
    {2208,
     "This video adapter supports hardware 3D rendering, but it has been disabled.  This "
     "screensaver requires functionality not available in the software renderer.  This screen "
     "saver cannot be displayed on this monitor."},
    {2209,
     "This video adapter supports hardware 3D rendering, but it has been disabled.  No software "
     "renderer is available.  This screen saver cannot be displayed on this monitor."},
    {2210, "The screen saver can use hardware 3D rendering on this monitor."},
    {2211, "The screen saver can use software 3D rendering on this monitor."},
    {2212, "The screen saver cannot be displayed on this monitor."},
};

// Values missing here, kErrorNoDeviceObjects among them, fall back to id 2100 in ErrorTextId.
constexpr std::pair<std::uint32_t, int> kErrorTexts[] = {
    {kErrorUnspecified, 2100},
    {kErrorNoDirect3D, 2101},
    {kErrorInitFailed, 2102},
    {kErrorCreateDeviceFailed, 2103},
    {kErrorNoCompatibleDevice, 2104},
    {kErrorNoHardwareDevice, 2105},
    {kErrorHardwareLacksFeature, 2106},
    {kErrorHardwareLacksFeatureInMode, 2107},
    {kErrorMediaNotFound, 2108},
    {kErrorResetFailed, 2109},
    {kErrorOutOfMemory, 2110},
    {kErrorOutOfVideoMemory, 2111},
    {kErrorNoPreview, 2112},
};

}  // namespace

// A linear scan: with a duplicate id the first entry would win, and an unknown id gives an empty
// view.
std::string_view LoadString(int id) {
    for (const auto& s : kStrings) {
        if (s.id == id) {
            return s.text;
        }
    }
    return {};
}

int ErrorTextId(std::uint32_t error) {
    for (const auto& [value, id] : kErrorTexts) {
        if (value == error) {
            return id;
        }
    }
    return 2100;
}

bool GetErrorText(std::uint32_t error, std::string* text, std::size_t capacity) {
    const int id = ErrorTextId(error);
    std::string_view s = LoadString(id);
    // Capacity 0 gives empty text. Otherwise one slot is kept for a terminator, so capacity 5
    // turns "Not enough memory." into "Not e".
    if (capacity == 0) {
        s = {};
    } else if (s.size() > capacity - 1) {
        s = s.substr(0, capacity - 1);
    }
    text->assign(s);
    // False both for values not in the table and for kErrorUnspecified itself, since both map to
    // 2100.
    return id != 2100;
}

std::uint32_t ErrorOfException(std::exception_ptr thrown, std::string* detail) {
    try {
        // Rethrowing is how the stored exception's type is inspected.
        std::rethrow_exception(thrown);
    } catch (const std::bad_alloc&) {
        detail->assign("out of memory");
        return kErrorOutOfMemory;
    } catch (const std::exception& e) {
        // The exception's message goes only into the detail; the returned value is still
        // kErrorUnspecified.
        detail->assign(std::string("internal error: ") + e.what());
    } catch (...) {
        detail->assign("internal error: an exception of unknown type");
    }
    return kErrorUnspecified;
}

}  // namespace vellumo
