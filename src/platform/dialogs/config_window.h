#pragma once

// The configuration window: the picture position, the scene to play with a live preview,
// the buttons that open Display Settings and Sound Settings, the website and a credit line,
// OK and Cancel. A damaged settings file is said at the top.

#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/config_dialog_model.h"

namespace vellumo {

class DisplaySettingsWindow;
class ScenePreview;
class SoundWindow;

struct ConfigWindowOptions {
    std::filesystem::path settings_path;
    std::vector<AdapterInfo> adapters;  // one per monitor
    std::string version;
    std::filesystem::path player;     // the vellumo program for the preview; empty: none
    std::string opener = "xdg-open";  // opens the website, given the address alone
};

class ConfigWindow {
public:
    // `on_close` runs once when the window has closed, with OK or Cancel.
    ConfigWindow(ConfigWindowOptions options, std::function<void()> on_close);
    ~ConfigWindow();
    ConfigWindow(const ConfigWindow&) = delete;
    ConfigWindow& operator=(const ConfigWindow&) = delete;

    struct Controls {
        GtkWindow* window = nullptr;
        GtkLabel* damage = nullptr;  // shown only for a damaged file
        GtkDropDown* picture_position = nullptr;
        GtkLabel* scene = nullptr;
        GtkPicture* preview = nullptr;
        GtkLabel* preview_status = nullptr;  // "No preview available" when none can be made
        GtkButton* choose_file = nullptr;
        GtkButton* choose_folder = nullptr;
        GtkButton* demo = nullptr;
        GtkButton* display_settings = nullptr;
        GtkButton* sound_settings = nullptr;
        GtkButton* website = nullptr;
        GtkLabel* credit = nullptr;
        GtkButton* ok = nullptr;
        GtkButton* cancel = nullptr;
    };
    const Controls& Widgets() const { return controls_; }
    // The dialogs opened from here, while they are open.
    DisplaySettingsWindow* DisplaySettings() const { return display_.get(); }
    SoundWindow* SoundSettings() const { return sound_.get(); }
    const ScenePreview* Preview() const { return preview_.get(); }

    // What the file chooser does when the user picks a file or folder.
    void ChooseScene(const std::filesystem::path& file_or_folder);

private:
    static void OnPicturePosition(GObject*, GParamSpec*, gpointer self);
    static void OnChooseFile(GtkButton*, gpointer self);
    static void OnChooseFolder(GtkButton*, gpointer self);
    static void OnDemo(GtkButton*, gpointer self);
    static void OnChooserResponse(GtkNativeDialog* chooser, int response, gpointer self);
    static void OnDisplaySettings(GtkButton*, gpointer self);
    static void OnSoundSettings(GtkButton*, gpointer self);
    static void OnWebsite(GtkButton*, gpointer self);
    static void OnOk(GtkButton*, gpointer self);
    static void OnCancel(GtkButton*, gpointer self);
    void OpenChooser(bool folder);
    void SceneChanged();
    void Close();

    ConfigWindowOptions options_;
    ConfigDialogModel model_;
    std::function<void()> on_close_;
    Controls controls_;
    std::unique_ptr<ScenePreview> preview_;
    std::unique_ptr<DisplaySettingsWindow> display_;
    std::unique_ptr<SoundWindow> sound_;
    GtkNativeDialog* chooser_ = nullptr;
};

}  // namespace vellumo
