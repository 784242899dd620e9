#pragma once

// Small pieces the dialogs share: a modal window over its owner, a titled group, buttons.

#include <gtk/gtk.h>

#include <string>

namespace vellumo {

// A modal window over `owner` (null: a top-level window of its own).
GtkWindow* MakeDialogWindow(GtkWindow* owner, const char* title);
// The window's content, with the usual margins.
void SetContent(GtkWindow* window, GtkWidget* content);
// A frame with a title around `child`.
GtkWidget* Group(const char* title, GtkWidget* child);
// A button appended to `box`, its "clicked" connected to `callback` with `data`.
GtkButton* AddButton(GtkWidget* box, const char* label, GCallback callback, gpointer data);
// Closing the window with its title bar presses `cancel`.
void CloseButtonCancels(GtkWindow* window, GtkWidget* cancel);
// A modal message with an OK button, over `owner`; `title` is its caption.
void ShowMessage(GtkWindow* owner, const std::string& text, const std::string& title = "Vellumo");

}  // namespace vellumo
