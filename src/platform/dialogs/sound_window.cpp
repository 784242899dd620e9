/*
 * Builds the modal "Sound Settings" window from the model's current values and writes back only on
 * OK. The scale and the mute box start from SoundDialogModel. OnOk copies them back into the model
 * and asks it to save; when saving fails, a message appears and the window stays open. Close
 * destroys the window first and then runs on_close_ once. Since that callback may delete this
 * object, nothing after it may touch members.
 */
#include "platform/dialogs/sound_window.h"

#include <utility>

#include "platform/dialogs/widgets.h"

namespace vellumo {

SoundWindow::SoundWindow(GtkWindow* owner, std::filesystem::path settings_path,
                         std::function<void()> on_close)
    : model_(std::move(settings_path)), on_close_(std::move(on_close)) {
    controls_.window = MakeDialogWindow(owner, "Sound Settings");

    // Values run from 0 to 100 in steps of 1; the scale holds the model's track-bar position, not
    // the volume itself.
    GtkWidget* scale = gtk_scale_new_with_range(GTK_ORIENTATION_VERTICAL, 0, 100, 1);
    gtk_scale_set_draw_value(GTK_SCALE(scale), FALSE);
    // Marks every 10 on both sides give eleven ticks: 0, 10 and so on up to 100.
    for (int tick = 0; tick <= 100; tick += 10) {
        gtk_scale_add_mark(GTK_SCALE(scale), tick, GTK_POS_LEFT, nullptr);
        gtk_scale_add_mark(GTK_SCALE(scale), tick, GTK_POS_RIGHT, nullptr);
    }
    gtk_widget_set_size_request(scale, -1, 160);
    gtk_range_set_value(GTK_RANGE(scale), model_.TrackBarPosition());
    controls_.volume = GTK_RANGE(scale);

    GtkWidget* mute = gtk_check_button_new_with_label("Mute");
    gtk_check_button_set_active(GTK_CHECK_BUTTON(mute), model_.Muted());
    controls_.mute = GTK_CHECK_BUTTON(mute);

    GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    controls_.ok = AddButton(buttons, "OK", G_CALLBACK(OnOk), this);
    controls_.cancel = AddButton(buttons, "Cancel", G_CALLBACK(OnCancel), this);
    GtkWidget* spacer = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_widget_set_vexpand(spacer, TRUE);
    gtk_box_append(GTK_BOX(buttons), spacer);
    gtk_box_append(GTK_BOX(buttons), mute);

    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    gtk_box_append(GTK_BOX(row), Group("Volume", scale));
    gtk_box_append(GTK_BOX(row), buttons);
    SetContent(controls_.window, row);
    gtk_window_set_default_widget(controls_.window, GTK_WIDGET(controls_.ok));
    CloseButtonCancels(controls_.window, GTK_WIDGET(controls_.cancel));
    gtk_window_present(controls_.window);
}

SoundWindow::~SoundWindow() {
    if (controls_.window) {
        gtk_window_destroy(controls_.window);
    }
}

void SoundWindow::OnOk(GtkButton*, gpointer self) {
    auto* w = static_cast<SoundWindow*>(self);
    // The value is rounded to the nearest whole position: 42.5 becomes 43.
    w->model_.SetTrackBarPosition(int(gtk_range_get_value(w->controls_.volume) + 0.5));
    w->model_.SetMuted(gtk_check_button_get_active(w->controls_.mute));
    // When the save fails, the window stays open, so the user can try OK again or cancel.
    if (!w->model_.Ok()) {
        ShowMessage(w->controls_.window, "The sound settings could not be saved.");
        return;
    }
    w->Close();
}

void SoundWindow::OnCancel(GtkButton*, gpointer self) {
    static_cast<SoundWindow*>(self)->Close();
}

void SoundWindow::Close() {
    // The window pointer is cleared before done() runs, so the destructor, which may run inside
    // done(), finds nothing left to destroy. Exchanging on_close_ makes the callback run at most
    // once.
    gtk_window_destroy(std::exchange(controls_.window, nullptr));
    if (auto done = std::exchange(on_close_, nullptr)) {
        done();  // may destroy this object
    }
}

}  // namespace vellumo
