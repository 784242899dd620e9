/*
 * Helpers that give every dialog the same shape. MakeDialogWindow makes the window, SetContent and
 * Group add the margins, and AddButton wires up a button. CloseButtonCancels sends the title bar's
 * close through the dialog's own Cancel handler. ShowMessage combines these into a message box
 * that destroys itself on OK.
 */
#include "platform/dialogs/widgets.h"

namespace vellumo {

GtkWindow* MakeDialogWindow(GtkWindow* owner, const char* title) {
    GtkWindow* window = GTK_WINDOW(gtk_window_new());
    gtk_window_set_title(window, title);
    // Dialogs keep the size their content asks for.
    gtk_window_set_resizable(window, FALSE);
    // Without an owner, the window is neither transient nor modal.
    if (owner) {
        gtk_window_set_transient_for(window, owner);
        gtk_window_set_modal(window, TRUE);
    }
    return window;
}

void SetContent(GtkWindow* window, GtkWidget* content) {
    gtk_widget_set_margin_start(content, 12);
    gtk_widget_set_margin_end(content, 12);
    gtk_widget_set_margin_top(content, 12);
    gtk_widget_set_margin_bottom(content, 12);
    gtk_window_set_child(window, content);
}

GtkWidget* Group(const char* title, GtkWidget* child) {
    GtkWidget* frame = gtk_frame_new(title);
    gtk_widget_set_margin_start(child, 8);
    gtk_widget_set_margin_end(child, 8);
    gtk_widget_set_margin_top(child, 6);
    gtk_widget_set_margin_bottom(child, 8);
    gtk_frame_set_child(GTK_FRAME(frame), child);
    return frame;
}

GtkButton* AddButton(GtkWidget* box, const char* label, GCallback callback, gpointer data) {
    // The label is a mnemonic, so an underscore in it marks the access key.
    GtkWidget* button = gtk_button_new_with_mnemonic(label);
    g_signal_connect(button, "clicked", callback, data);
    gtk_box_append(GTK_BOX(box), button);
    return GTK_BUTTON(button);
}

namespace {

// Clicking Cancel runs the dialog's own close path. Returning TRUE stops GTK from closing the
// window by itself, which would skip that path.
gboolean PressCancel(GtkWindow*, gpointer cancel) {
    g_signal_emit_by_name(cancel, "clicked");
    return TRUE;  // the dialog closes itself
}

// The message window holds nothing else, so destroying it is all OK has to do.
void CloseMessage(GtkButton*, gpointer window) {
    gtk_window_destroy(GTK_WINDOW(window));
}

}  // namespace

void CloseButtonCancels(GtkWindow* window, GtkWidget* cancel) {
    g_signal_connect(window, "close-request", G_CALLBACK(PressCancel), cancel);
}

void ShowMessage(GtkWindow* owner, const std::string& text, const std::string& title) {
    GtkWindow* window = MakeDialogWindow(owner, title.c_str());
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
    GtkWidget* label = gtk_label_new(text.c_str());
    gtk_label_set_wrap(GTK_LABEL(label), TRUE);
    // Long text wraps at about 50 characters instead of widening the window.
    gtk_label_set_max_width_chars(GTK_LABEL(label), 50);
    gtk_box_append(GTK_BOX(box), label);
    GtkButton* ok = AddButton(box, "OK", G_CALLBACK(CloseMessage), window);
    gtk_widget_set_halign(GTK_WIDGET(ok), GTK_ALIGN_END);
    SetContent(window, box);
    gtk_window_set_default_widget(window, GTK_WIDGET(ok));
    gtk_window_present(window);
}

}  // namespace vellumo
