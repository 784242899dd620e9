#pragma once

// "Display Settings": per monitor (one tab each when there are two or more) the renderer,
// what it can draw, "Disable hardware 3D rendering", whether the screensaver shows there
// and the display mode (the render resolution). The window shows the model's page and
// forwards every change; Cancel puts back the choices of every tab.
//
// "Show images in reverse order" is not shown: the player draws one slide show on every
// monitor in step, so there is no order to reverse, and the stored flag is kept as it is.

#include <gtk/gtk.h>

#include <functional>
#include <memory>

#include "host/display_settings.h"

namespace vellumo {

class DisplaySettingsWindow {
public:
    // `on_close` runs once when the window has closed, with OK or Cancel.
    DisplaySettingsWindow(GtkWindow* owner, std::unique_ptr<DisplaySettingsModel> model,
                          std::function<void()> on_close);
    ~DisplaySettingsWindow();
    DisplaySettingsWindow(const DisplaySettingsWindow&) = delete;
    DisplaySettingsWindow& operator=(const DisplaySettingsWindow&) = delete;

    struct Controls {
        GtkWindow* window = nullptr;
        GtkNotebook* tabs = nullptr;  // null with one monitor
        GtkLabel* adapter = nullptr;
        GtkLabel* rendering = nullptr;
        GtkCheckButton* disable_hardware = nullptr;
        GtkCheckButton* show_saver = nullptr;  // null with one monitor
        GtkCheckButton* show_nothing = nullptr;
        GtkDropDown* mode = nullptr;
        GtkButton* help = nullptr;
        GtkButton* ok = nullptr;
        GtkButton* cancel = nullptr;
    };
    const Controls& Widgets() const { return controls_; }

private:
    static void OnTab(GtkNotebook*, GtkWidget*, guint page, gpointer self);
    static void OnDisableHardware(GtkCheckButton*, gpointer self);
    static void OnUsage(GtkCheckButton*, gpointer self);
    static void OnMode(GObject*, GParamSpec*, gpointer self);
    static void OnHelp(GtkButton*, gpointer self);
    static void OnOk(GtkButton*, gpointer self);
    static void OnCancel(GtkButton*, gpointer self);
    void ShowPage();
    void Close();

    std::unique_ptr<DisplaySettingsModel> model_;
    std::function<void()> on_close_;
    Controls controls_;
    GtkWidget* mode_group_ = nullptr;
    GtkWidget* usage_group_ = nullptr;
    bool showing_ = false;  // ShowPage is setting the controls: no commands
};

}  // namespace vellumo
