/*
 * Turns the monitors and renderer into per-monitor adapter descriptions, and moves the user's
 * choices for them between those descriptions and the settings store. Each monitor's position in
 * the list picks its section. Its identifier, hashed into 16 bytes, is stored beside the choices,
 * so a later read applies them only to the same monitor and renderer.
 */
#include "host/screen_settings.h"

#include <algorithm>
#include <utility>

#include "platform/settings/settings_store.h"
#include "platform/window/video.h"

namespace vellumo {

namespace {

constexpr const char* kSection = "Screensaver";

// Index 0 is "Screen 1".
std::string ScreenSection(std::size_t index) {
    return "Screen " + std::to_string(index + 1);
}

}  // namespace

std::vector<std::uint8_t> IdentifierBytes(const std::string& identifier) {
    std::vector<std::uint8_t> bytes(16);
    std::uint64_t h1 = 0xcbf29ce484222325ull, h2 = 0x84222325cbf29ce4ull;
    // Two 64-bit running hashes with different start values, the second adding 1 per byte; each
    // fills eight bytes, low byte first.
    for (unsigned char c : identifier) {
        h1 = (h1 ^ c) * 0x100000001b3ull;
        h2 = (h2 ^ c) * 0x100000001b3ull + 1;
    }
    for (int i = 0; i < 8; ++i) {
        bytes[i] = std::uint8_t(h1 >> (8 * i));
        bytes[8 + i] = std::uint8_t(h2 >> (8 * i));
    }
    return bytes;
}

std::vector<AdapterInfo> DescribeAdapters(const std::vector<platform::MonitorDesc>& monitors,
                                          const std::string& renderer, bool accepted) {
    // A renderer name holding either substring counts as software drawing.
    const bool software = renderer.find("llvmpipe") != std::string::npos ||
                          renderer.find("softpipe") != std::string::npos;
    std::vector<AdapterInfo> adapters;
    for (const auto& m : monitors) {
        AdapterInfo a;
        a.name = renderer;
        a.identifier = m.connector + "|" + renderer;
        a.has_hardware = !software;
        a.hardware_usable = !software && accepted;
        // Software is always offered but usable only when the player accepted the renderer.
        a.has_software = true;
        a.software_usable = accepted;
        a.modes.push_back({640, 480, kFormatX8R8G8B8});
        // A 1280 x 1024 monitor lists 640 x 480, 800 x 600, 1024 x 768 and 1280 x 720; 640 x 480
        // is listed on any monitor.
        for (auto [w, h] : {std::pair{800, 600}, {1024, 768}, {1280, 720}, {1920, 1080}}) {
            if (w <= m.bounds.width && h <= m.bounds.height) {
                a.modes.push_back({std::uint32_t(w), std::uint32_t(h), kFormatX8R8G8B8});
            }
        }
        adapters.push_back(std::move(a));
    }
    return adapters;
}

void ReadScreenSettings(const SettingsStore& store, std::vector<AdapterInfo>& adapters,
                        bool& reverse_order) {
    std::uint32_t same = 0;
    store.Read(kSection, "\"AllScreensSame\"", same);
    reverse_order = same != 0;
    for (std::size_t i = 0; i < adapters.size(); ++i) {
        AdapterInfo& a = adapters[i];
        const std::string section = ScreenSection(i);
        std::vector<std::uint8_t> stored;
        store.Read(section, "\"Adapter ID\"", stored);
        std::uint32_t leave_black = 0;
        store.Read(section, "\"Leave Black\"", leave_black);
        // Read before the identifier check, so it applies even to another monitor's section.
        a.leave_black = leave_black != 0;
        // An empty or all-zero stored identifier matches any monitor.
        const bool absent = stored.empty() || std::all_of(stored.begin(), stored.end(),
                                                          [](std::uint8_t b) { return b == 0; });
        if (!absent && stored != IdentifierBytes(a.identifier)) {
            continue;  // the choices were made for another monitor or GPU
        }
        std::uint32_t disable = 0, width = 0, height = 0, format = 0;
        store.Read(section, "\"Disable Hardware\"", disable);
        store.Read(section, "\"Width\"", width);
        store.Read(section, "\"Height\"", height);
        store.Read(section, "\"Format\"", format);
        a.disable_hardware = disable != 0;
        // A size outside 1 to 16384 on either side leaves chosen as it was; the format is taken as
        // stored.
        if (width > 0 && height > 0 && width <= 16384 && height <= 16384) {
            a.chosen = {width, height, format};
        }
    }
}

void WriteScreenSettings(SettingsStore& store, const std::vector<AdapterInfo>& adapters,
                         bool reverse_order) {
    store.Write(kSection, "\"AllScreensSame\"", reverse_order ? 1 : 0);
    for (std::size_t i = 0; i < adapters.size(); ++i) {
        const AdapterInfo& a = adapters[i];
        const std::string section = ScreenSection(i);
        store.Write(section, "\"Leave Black\"", a.leave_black ? 1 : 0);
        store.Write(section, "\"Disable Hardware\"", a.disable_hardware ? 1 : 0);
        store.Write(section, "\"Width\"", a.chosen.width);
        store.Write(section, "\"Height\"", a.chosen.height);
        store.Write(section, "\"Format\"", a.chosen.format);
        // The current identifier is written with the choices, so the next read applies them.
        store.Write(section, "\"Adapter ID\"", IdentifierBytes(a.identifier));
    }
}

}  // namespace vellumo
