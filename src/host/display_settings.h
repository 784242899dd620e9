#pragma once

// The display-settings dialog's logic, without a toolkit: one page per monitor with the
// adapter's name, what it can render, "Disable hardware", "Leave Black" and the display mode
// (the render resolution on Linux). A window of any toolkit shows Page() and forwards the
// user's commands; Cancel puts every tab's choices back.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vellumo {

// Pixel formats, numbered as the stored "Format" values are.
inline constexpr std::uint32_t kFormatR8G8B8 = 20;
inline constexpr std::uint32_t kFormatA8R8G8B8 = 21;
inline constexpr std::uint32_t kFormatX8R8G8B8 = 22;
inline constexpr std::uint32_t kFormatR5G6B5 = 23;

struct DisplayMode {
    std::uint32_t width = 0, height = 0, format = 0;  // width 0: automatic
    bool operator==(const DisplayMode&) const = default;
};

// What the host knows of the device behind one monitor, and the user's choices for it.
struct AdapterInfo {
    std::string name;
    std::string identifier;  // stable: the connector and the GPU
    bool has_hardware = false, has_software = false;
    bool hardware_usable = false, software_usable = false;
    std::vector<DisplayMode> modes;  // the render resolutions offered
    // The user's choices.
    DisplayMode chosen;
    bool leave_black = false;
    bool disable_hardware = false;
};

struct MonitorRecord {
    bool attached = true;  // has a monitor handle
    int adapter = -1;      // index into the adapters; -1: none
};

class DisplaySettingsModel {
public:
    struct Page {
        int monitor = -1;
        std::string adapter_name;
        int rendering_text = 2212;  // string id
        bool disable_hardware_enabled = false, disable_hardware_checked = false;
        bool usage_enabled = false;  // the group and both radio buttons
        bool display_nothing = false;
        bool mode_controls_enabled = false;
        std::vector<std::string> mode_entries;  // "Automatic", then the formatted modes
        std::vector<int> mode_data;             // -1 for "Automatic", else the mode's index
        int selected_mode_entry = -1;
        bool reverse_order = false;
    };

    // The records must outlive the model; the dialog changes them in place. `best_monitor`
    // is the monitor used when only one screen is used (-1: none).
    DisplaySettingsModel(const std::vector<MonitorRecord>& monitors,
                         std::vector<AdapterInfo>& adapters, bool& reverse_order,
                         bool use_one_screen, int best_monitor);

    // One page with tabs per monitor, or a single page (fewer than 2 adapters, or one screen).
    bool HasTabs() const;
    std::vector<std::string> TabNames() const;
    const Page& CurrentPage() const { return page_; }

    void SelectTab(int tab);
    void SetDisableHardware(bool checked);
    void SetDisplayNothing(bool nothing);
    void SelectModeEntry(int entry);
    void SetReverseOrder(bool checked);
    // The string id that Help shows for the page's monitor.
    int HelpTextId() const;

    void Ok();
    void Cancel();

    static std::string FormatMode(const DisplayMode& mode);

private:
    void FillPage();
    AdapterInfo* PageAdapter();
    const AdapterInfo* PageAdapter() const;

    const std::vector<MonitorRecord>& monitors_;
    std::vector<AdapterInfo>& adapters_;
    bool& reverse_order_;
    bool use_one_screen_;
    int best_monitor_;
    int tab_ = 0;
    std::optional<std::vector<AdapterInfo>> saved_adapters_;
    bool saved_reverse_order_ = false;
    Page page_;
};

}  // namespace vellumo
