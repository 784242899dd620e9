/*
 * Builds the main configuration window around ConfigDialogModel, which holds the settings. The
 * window mirrors the model into widgets and passes the user's actions to it. Every scene change,
 * whether from the chooser, the Demo button or the picture position, goes through SceneChanged,
 * which refreshes the description and hands the scene to the live preview when one exists. The
 * Display Settings and Sound Settings windows are owned here, one of each at a time, and their
 * close callbacks drop them. Close tears down the preview and the window before running on_close_,
 * which may delete this object.
 */
#include "platform/dialogs/config_window.h"

#include <utility>

#include "platform/dialogs/display_settings_window.h"
#include "platform/dialogs/scene_preview.h"
#include "platform/dialogs/sound_window.h"
#include "platform/dialogs/widgets.h"
#include "platform/log/warn.h"

namespace vellumo {

namespace {

// Lays two widgets side by side with 8 px spacing.
GtkWidget* Row(GtkWidget* first, GtkWidget* second) {
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    gtk_box_append(GTK_BOX(row), first);
    gtk_box_append(GTK_BOX(row), second);
    return row;
}

}  // namespace

ConfigWindow::ConfigWindow(ConfigWindowOptions options, std::function<void()> on_close)
    : options_(std::move(options)),
      model_(options_.settings_path, options_.adapters),
      on_close_(std::move(on_close)) {
    controls_.window = MakeDialogWindow(nullptr, "Vellumo Settings");
    GtkWidget* left = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);

    controls_.damage = GTK_LABEL(gtk_label_new(model_.DamageMessage().c_str()));
    gtk_label_set_wrap(controls_.damage, TRUE);
    gtk_label_set_max_width_chars(controls_.damage, 50);
    gtk_label_set_xalign(controls_.damage, 0);
    gtk_widget_add_css_class(GTK_WIDGET(controls_.damage), "error");
    // The text is set in every case, but the label is shown only when the model reports damage in
    // the settings file.
    gtk_widget_set_visible(GTK_WIDGET(controls_.damage), !model_.Damage().empty());
    gtk_box_append(GTK_BOX(left), GTK_WIDGET(controls_.damage));

    // Image Settings: "Stretch", "Fit", "Fill" at their values' places.
    std::vector<const char*> positions(ConfigDialogModel::kPicturePositions.begin(),
                                       ConfigDialogModel::kPicturePositions.end());
    // gtk_drop_down_new_from_strings needs a null-terminated array.
    positions.push_back(nullptr);
    controls_.picture_position = GTK_DROP_DOWN(gtk_drop_down_new_from_strings(positions.data()));
    // A negative position from the model leaves nothing selected.
    gtk_drop_down_set_selected(controls_.picture_position, model_.PicturePosition() < 0
                                                               ? GTK_INVALID_LIST_POSITION
                                                               : guint(model_.PicturePosition()));
    // Connected after the initial selection is set, so setting it does not call back into the
    // model.
    g_signal_connect(controls_.picture_position, "notify::selected", G_CALLBACK(OnPicturePosition),
                     this);
    GtkWidget* position_label = gtk_label_new_with_mnemonic("_Picture position:");
    gtk_label_set_mnemonic_widget(GTK_LABEL(position_label),
                                  GTK_WIDGET(controls_.picture_position));
    gtk_box_append(
        GTK_BOX(left),
        Group("Image Settings", Row(position_label, GTK_WIDGET(controls_.picture_position))));

    // The scene: a file, a folder played in turn, or the demo; and how it looks.
    GtkWidget* scene = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    // Left empty here. SceneChanged fills it at the end of the constructor and after every scene
    // change.
    controls_.scene = GTK_LABEL(gtk_label_new(""));
    gtk_label_set_wrap(controls_.scene, TRUE);
    gtk_label_set_wrap_mode(controls_.scene, PANGO_WRAP_WORD_CHAR);
    gtk_label_set_max_width_chars(controls_.scene, 44);
    gtk_label_set_xalign(controls_.scene, 0);
    gtk_box_append(GTK_BOX(scene), GTK_WIDGET(controls_.scene));
    GtkWidget* scene_buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    controls_.choose_file =
        AddButton(scene_buttons, "Choose _File...", G_CALLBACK(OnChooseFile), this);
    controls_.choose_folder =
        AddButton(scene_buttons, "Choose F_older...", G_CALLBACK(OnChooseFolder), this);
    controls_.demo = AddButton(scene_buttons, "Built-in _Demo", G_CALLBACK(OnDemo), this);
    gtk_box_append(GTK_BOX(scene), scene_buttons);
    controls_.preview = GTK_PICTURE(gtk_picture_new());
    gtk_picture_set_can_shrink(controls_.preview, TRUE);
    gtk_widget_set_size_request(GTK_WIDGET(controls_.preview), 320, 180);
    gtk_widget_set_halign(GTK_WIDGET(controls_.preview), GTK_ALIGN_CENTER);
    controls_.preview_status = GTK_LABEL(gtk_label_new(""));
    // The status lies over the picture's place.
    GtkWidget* overlay = gtk_overlay_new();
    gtk_overlay_set_child(GTK_OVERLAY(overlay), GTK_WIDGET(controls_.preview));
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), GTK_WIDGET(controls_.preview_status));
    gtk_box_append(GTK_BOX(scene), overlay);
    gtk_box_append(GTK_BOX(left), Group("Scene", scene));

    GtkWidget* display = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    controls_.display_settings =
        AddButton(display, "_Display Settings...", G_CALLBACK(OnDisplaySettings), this);
    gtk_widget_set_hexpand(GTK_WIDGET(controls_.display_settings), TRUE);
    gtk_box_append(GTK_BOX(left), Group("Display Settings", display));
    GtkWidget* sound = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    controls_.sound_settings =
        AddButton(sound, "_Sound Settings...", G_CALLBACK(OnSoundSettings), this);
    gtk_widget_set_hexpand(GTK_WIDGET(controls_.sound_settings), TRUE);
    gtk_box_append(GTK_BOX(left), Group("Sound Settings", sound));

    GtkWidget* right = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    controls_.ok = AddButton(right, "OK", G_CALLBACK(OnOk), this);
    controls_.cancel = AddButton(right, "Cancel", G_CALLBACK(OnCancel), this);
    controls_.website = AddButton(right, "Website", G_CALLBACK(OnWebsite), this);
    gtk_widget_set_margin_top(GTK_WIDGET(controls_.website), 12);

    controls_.credit =
        GTK_LABEL(gtk_label_new(ConfigDialogModel::CreditLine(options_.version).c_str()));
    gtk_label_set_wrap(controls_.credit, TRUE);
    gtk_label_set_max_width_chars(controls_.credit, 50);
    gtk_label_set_justify(controls_.credit, GTK_JUSTIFY_CENTER);

    GtkWidget* columns = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    gtk_box_append(GTK_BOX(columns), left);
    gtk_box_append(GTK_BOX(columns), right);
    GtkWidget* content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
    gtk_box_append(GTK_BOX(content), columns);
    gtk_box_append(GTK_BOX(content), Group("Information", GTK_WIDGET(controls_.credit)));
    SetContent(controls_.window, content);
    // Makes Enter in the window activate OK.
    gtk_window_set_default_widget(controls_.window, GTK_WIDGET(controls_.ok));
    CloseButtonCancels(controls_.window, GTK_WIDGET(controls_.cancel));

    // Without a player path there is no preview, and SceneChanged only updates the label.
    if (!options_.player.empty()) {
        preview_ = std::make_unique<ScenePreview>(options_.player, controls_.preview,
                                                  controls_.preview_status);
    }
    // Fills the scene label and starts the first preview before the window appears.
    SceneChanged();
    gtk_window_present(controls_.window);
}

// The child dialogs and the preview go first, while the window they were given still exists. A
// chooser that is still open is destroyed and its reference dropped. controls_.window is null
// after Close, so a closed window is not destroyed twice.
ConfigWindow::~ConfigWindow() {
    display_.reset();
    sound_.reset();
    preview_.reset();
    if (chooser_) {
        gtk_native_dialog_destroy(chooser_);
        g_object_unref(chooser_);
    }
    if (controls_.window) {
        gtk_window_destroy(controls_.window);
    }
}

void ConfigWindow::SceneChanged() {
    gtk_label_set_text(controls_.scene, model_.SceneDescription().c_str());
    if (preview_) {
        // The picture position is passed along with the scene, so changing either one updates the
        // preview with both.
        preview_->Show(model_.SceneToPreview(), model_.PicturePosition());
    }
}

void ConfigWindow::ChooseScene(const std::filesystem::path& file_or_folder) {
    model_.ChooseScene(file_or_folder);
    SceneChanged();
}

void ConfigWindow::OnPicturePosition(GObject*, GParamSpec*, gpointer self) {
    auto* w = static_cast<ConfigWindow*>(self);
    const guint selected = gtk_drop_down_get_selected(w->controls_.picture_position);
    // GTK reports no selection as GTK_INVALID_LIST_POSITION. It reaches the model as -1, the same
    // mapping the constructor uses in the other direction.
    w->model_.SelectPicturePosition(selected == GTK_INVALID_LIST_POSITION ? -1 : int(selected));
    w->SceneChanged();  // the preview follows the choice before OK
}

void ConfigWindow::OpenChooser(bool folder) {
    // Only one chooser exists at a time. A click while one is open does nothing.
    if (chooser_) {
        return;
    }
    // GtkFileChooserNative is marked deprecated in GTK 4, so the deprecation warnings are silenced
    // around its use.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
        folder ? "Choose a Folder of Scenes" : "Choose a Scene", controls_.window,
        folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, "_Choose",
        "_Cancel");
    if (!folder) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, "Scenes (*.vlx, *.scr, *.dll)");
        // Lists each extension in lower and upper case, so both spellings pass the filter.
        for (const char* pattern : {"*.vlx", "*.VLX", "*.scr", "*.SCR", "*.dll", "*.DLL"}) {
            gtk_file_filter_add_pattern(filter, pattern);
        }
        gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);
        // The chooser holds its own reference to the filter, so the local one is dropped.
        g_object_unref(filter);
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
    chooser_ = GTK_NATIVE_DIALOG(chooser);
    gtk_native_dialog_set_modal(chooser_, TRUE);
    g_signal_connect(chooser_, "response", G_CALLBACK(OnChooserResponse), this);
    gtk_native_dialog_show(chooser_);
}

void ConfigWindow::OnChooserResponse(GtkNativeDialog* chooser, int response, gpointer self) {
    auto* w = static_cast<ConfigWindow*>(self);
    if (response == GTK_RESPONSE_ACCEPT) {
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(chooser));
        G_GNUC_END_IGNORE_DEPRECATIONS
        if (file) {
            // g_file_get_path returns null for a file with no local path. Such a choice is
            // ignored.
            if (char* path = g_file_get_path(file)) {
                w->ChooseScene(path);
                g_free(path);
            }
            g_object_unref(file);
        }
    }
    // Runs on every response, accepted or not. Clearing chooser_ lets the buttons open a new
    // chooser.
    g_object_unref(std::exchange(w->chooser_, nullptr));
}

void ConfigWindow::OnChooseFile(GtkButton*, gpointer self) {
    static_cast<ConfigWindow*>(self)->OpenChooser(false);
}

void ConfigWindow::OnChooseFolder(GtkButton*, gpointer self) {
    static_cast<ConfigWindow*>(self)->OpenChooser(true);
}

void ConfigWindow::OnDemo(GtkButton*, gpointer self) {
    // The model receives an empty path for the built-in demo.
    static_cast<ConfigWindow*>(self)->ChooseScene({});
}

void ConfigWindow::OnDisplaySettings(GtkButton*, gpointer self) {
    auto* w = static_cast<ConfigWindow*>(self);
    // A click while the window is open does nothing. The close callback resets display_, so the
    // next click builds a fresh window from OpenDisplaySettings.
    if (!w->display_) {
        w->display_ = std::make_unique<DisplaySettingsWindow>(
            w->controls_.window, w->model_.OpenDisplaySettings(), [w] { w->display_.reset(); });
    }
}

void ConfigWindow::OnSoundSettings(GtkButton*, gpointer self) {
    auto* w = static_cast<ConfigWindow*>(self);
    if (!w->sound_) {
        // The sound window is given the settings file path itself rather than a model taken from
        // model_.
        w->sound_ = std::make_unique<SoundWindow>(w->controls_.window, w->options_.settings_path,
                                                  [w] { w->sound_.reset(); });
    }
}

void ConfigWindow::OnWebsite(GtkButton*, gpointer self) {
    // The address is one argument of its own, never part of a command line to parse.
    auto* w = static_cast<ConfigWindow*>(self);
    const std::string address = ConfigDialogModel::WebsiteAddress();
    // argv ends with a null entry, as g_spawn_async requires. G_SPAWN_SEARCH_PATH looks the opener
    // up by name on PATH.
    const gchar* argv[] = {w->options_.opener.c_str(), address.c_str(), nullptr};
    GError* error = nullptr;
    if (!g_spawn_async(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                       nullptr, nullptr, &error)) {
        // On failure g_spawn_async sets error, and it must be freed here.
        Warn("cannot open the website with " + w->options_.opener + ": " + error->message);
        g_error_free(error);
    }
}

void ConfigWindow::OnOk(GtkButton*, gpointer self) {
    auto* w = static_cast<ConfigWindow*>(self);
    // When the model cannot save, the window stays open with a message, so the choices made are
    // kept.
    if (!w->model_.Ok()) {
        ShowMessage(w->controls_.window, "The settings could not be saved to " +
                                             w->options_.settings_path.string() + ".");
        return;
    }
    w->Close();
}

void ConfigWindow::OnCancel(GtkButton*, gpointer self) {
    static_cast<ConfigWindow*>(self)->Close();
}

void ConfigWindow::Close() {
    // The preview goes before the window that holds the widgets it was given.
    preview_.reset();
    // Nulling controls_.window keeps the destructor from destroying the window again.
    gtk_window_destroy(std::exchange(controls_.window, nullptr));
    // on_close_ is taken out before it runs, so it runs at most once and no member is touched
    // after it.
    if (auto done = std::exchange(on_close_, nullptr)) {
        done();  // may destroy this object
    }
}

}  // namespace vellumo
