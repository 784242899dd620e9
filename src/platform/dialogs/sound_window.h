#pragma once

// "Sound Settings": the volume as a vertical bar with loud at the top, and Mute. OK saves
// the sound values at once; Cancel writes nothing.

#include <gtk/gtk.h>

#include <filesystem>
#include <functional>

#include "host/config_dialog_model.h"

namespace vellumo {

class SoundWindow {
public:
    // `on_close` runs once when the window has closed, with OK or Cancel.
    SoundWindow(GtkWindow* owner, std::filesystem::path settings_path,
                std::function<void()> on_close);
    ~SoundWindow();
    SoundWindow(const SoundWindow&) = delete;
    SoundWindow& operator=(const SoundWindow&) = delete;

    struct Controls {
        GtkWindow* window = nullptr;
        GtkRange* volume = nullptr;  // 0 at the top: position = 100 - volume
        GtkCheckButton* mute = nullptr;
        GtkButton* ok = nullptr;
        GtkButton* cancel = nullptr;
    };
    const Controls& Widgets() const { return controls_; }

private:
    static void OnOk(GtkButton*, gpointer self);
    static void OnCancel(GtkButton*, gpointer self);
    void Close();

    SoundDialogModel model_;
    std::function<void()> on_close_;
    Controls controls_;
};

}  // namespace vellumo
