/*
 * Keeps the display-settings dialog's state as a Page rebuilt from the caller's monitor and
 * adapter records. The constructor snapshots the adapters and the reverse-order flag, then fills
 * the page. Each command writes the user's choice straight into the shared records, and most then
 * refill the page. Ok drops the snapshot so the changes stay; Cancel copies it back and refills.
 */
#include "host/display_settings.h"

#include <cstdio>
#include <utility>

namespace vellumo {

// Members initialize in declaration order, so the snapshots exist before FillPage runs in the
// body; Cancel restores these copies.
DisplaySettingsModel::DisplaySettingsModel(const std::vector<MonitorRecord>& monitors,
                                           std::vector<AdapterInfo>& adapters, bool& reverse_order,
                                           bool use_one_screen, int best_monitor)
    : monitors_(monitors),
      adapters_(adapters),
      reverse_order_(reverse_order),
      use_one_screen_(use_one_screen),
      best_monitor_(best_monitor),
      saved_adapters_(adapters),
      saved_reverse_order_(reverse_order) {
    FillPage();
}

bool DisplaySettingsModel::HasTabs() const {
    return adapters_.size() >= 2 && !use_one_screen_;
}

std::vector<std::string> DisplaySettingsModel::TabNames() const {
    std::vector<std::string> names;
    if (HasTabs()) {
        for (std::size_t i = 0; i < monitors_.size(); ++i) {
            names.push_back("Monitor " + std::to_string(i + 1));
        }
    }
    return names;
}

// Formats 20, 21 and 22 count as 32-bit; every other value, kFormatR5G6B5 and 0 included, counts
// as 16-bit. For example {1920, 1080, 22} gives "1920 by 1080, 32 bit color".
std::string DisplaySettingsModel::FormatMode(const DisplayMode& mode) {
    const bool bits32 = mode.format == kFormatR8G8B8 || mode.format == kFormatA8R8G8B8 ||
                        mode.format == kFormatX8R8G8B8;
    char text[64];
    std::snprintf(text, sizeof text, "%u by %u, %d bit color", mode.width, mode.height,
                  bits32 ? 32 : 16);
    return text;
}

// Null when the page's monitor is out of range, or when its adapter index is, as the -1 of a
// monitor with no adapter is.
const AdapterInfo* DisplaySettingsModel::PageAdapter() const {
    if (page_.monitor < 0 || page_.monitor >= int(monitors_.size())) {
        return nullptr;
    }
    const int a = monitors_[std::size_t(page_.monitor)].adapter;
    return a >= 0 && a < int(adapters_.size()) ? &adapters_[std::size_t(a)] : nullptr;
}

AdapterInfo* DisplaySettingsModel::PageAdapter() {
    return const_cast<AdapterInfo*>(std::as_const(*this).PageAdapter());
}

void DisplaySettingsModel::FillPage() {
    Page p;
    // In one-screen mode the tab is ignored and the page shows best_monitor_, which may be -1 and
    // then finds no adapter.
    p.monitor = use_one_screen_ ? best_monitor_ : tab_;
    p.reverse_order = reverse_order_;
    // PageAdapter reads page_.monitor, so it is set before the lookup; without this the lookup
    // would use the previous page's monitor.
    page_.monitor = p.monitor;
    const AdapterInfo* a = PageAdapter();
    if (a) {
        p.adapter_name = a->name;
        // Hardware wins over software; when neither can render, rendering_text keeps its default
        // 2212.
        if (a->has_hardware && a->hardware_usable && !a->disable_hardware) {
            p.rendering_text = 2210;
        } else if (a->has_software && a->software_usable) {
            p.rendering_text = 2211;
        }
        p.disable_hardware_enabled = a->has_hardware && a->hardware_usable;
        p.disable_hardware_checked = p.disable_hardware_enabled && a->disable_hardware;
        // With no usable path, display_nothing is forced on whatever leave_black holds, and
        // usage_enabled stays false.
        if ((a->hardware_usable && !a->disable_hardware) || a->software_usable) {
            p.usage_enabled = true;
            p.display_nothing = a->leave_black;
        } else {
            p.display_nothing = true;
        }
        // Entry 0 is "Automatic" with data -1, and mode i sits at entry i + 1. For modes {A, B}
        // with B chosen, entry 2 is selected; a chosen width of 0 keeps entry 0.
        p.mode_entries.push_back("Automatic");
        p.mode_data.push_back(-1);
        p.selected_mode_entry = 0;
        for (std::size_t i = 0; i < a->modes.size(); ++i) {
            p.mode_entries.push_back(FormatMode(a->modes[i]));
            p.mode_data.push_back(int(i));
            if (a->chosen.width != 0 && a->modes[i] == a->chosen) {
                p.selected_mode_entry = int(i) + 1;
            }
        }
    } else {
        p.display_nothing = true;
    }
    p.mode_controls_enabled = !p.display_nothing;
    page_ = std::move(p);
}

void DisplaySettingsModel::SelectTab(int tab) {
    if (tab >= 0 && tab < int(monitors_.size())) {
        tab_ = tab;
    }
    FillPage();
}

void DisplaySettingsModel::SetDisableHardware(bool checked) {
    if (AdapterInfo* a = PageAdapter()) {
        a->disable_hardware = checked;
    }
    FillPage();
}

// Only the affected page fields change, with no refill.
void DisplaySettingsModel::SetDisplayNothing(bool nothing) {
    if (AdapterInfo* a = PageAdapter()) {
        a->leave_black = nothing;
    }
    page_.display_nothing = nothing;
    page_.mode_controls_enabled = !nothing;
}

void DisplaySettingsModel::SelectModeEntry(int entry) {
    AdapterInfo* a = PageAdapter();
    if (!a || entry < 0 || entry >= int(page_.mode_data.size())) {
        return;
    }
    const int mode = page_.mode_data[std::size_t(entry)];
    // Data -1 stores a default DisplayMode, whose width 0 means automatic. The index comes from
    // the page, so the adapter's modes must not change between FillPage and this call.
    a->chosen = mode < 0 ? DisplayMode{} : a->modes[std::size_t(mode)];
    page_.selected_mode_entry = entry;
}

void DisplaySettingsModel::SetReverseOrder(bool checked) {
    reverse_order_ = checked;
    page_.reverse_order = checked;
}

// Hardware present but disabled, with software present and unusable, gives 2208. No hardware and
// no software gives 2206, the same id as an unattached monitor.
int DisplaySettingsModel::HelpTextId() const {
    const bool attached = page_.monitor >= 0 && page_.monitor < int(monitors_.size()) &&
                          monitors_[std::size_t(page_.monitor)].attached;
    const AdapterInfo* a = PageAdapter();
    if (!attached || !a) {
        return 2206;
    }
    if (a->has_hardware) {
        if (a->disable_hardware) {
            return !a->has_software ? 2209 : !a->software_usable ? 2208 : 2207;
        }
        if (a->hardware_usable) {
            return 2200;
        }
        return !a->has_software ? 2203 : !a->software_usable ? 2202 : 2201;
    }
    return !a->has_software ? 2206 : !a->software_usable ? 2205 : 2204;
}

// The choices already sit in the shared records, so Ok only drops the snapshot and a later Cancel
// restores nothing.
void DisplaySettingsModel::Ok() {
    saved_adapters_.reset();
}

void DisplaySettingsModel::Cancel() {
    if (saved_adapters_) {
        adapters_ = *saved_adapters_;
        reverse_order_ = saved_reverse_order_;
        saved_adapters_.reset();
    }
    FillPage();
}

}  // namespace vellumo
