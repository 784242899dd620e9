/*
 * Shows and edits a DisplaySettingsModel in a dialog: hardware rendering per adapter, monitor
 * usage when the model has tabs, and the display mode. The widgets are built once, and with tabs
 * the notebook only chooses which model page that single set of controls shows. ShowPage copies
 * the current page into the widgets while showing_ is set. Each handler ignores signals raised
 * during that time, passes the user's change to the model and repaints from the model. OK and
 * Cancel report to the model and then close through on_close_.
 */
#include "platform/dialogs/display_settings_window.h"

#include <string>
#include <utility>
#include <vector>

#include "host/errors.h"
#include "platform/dialogs/widgets.h"

namespace vellumo {

namespace {

// A left-aligned label that wraps at about 56 characters.
GtkWidget* WrappedLabel(const char* text) {
    GtkWidget* label = gtk_label_new(text);
    gtk_label_set_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(label), 56);
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    return label;
}

}  // namespace

DisplaySettingsWindow::DisplaySettingsWindow(GtkWindow* owner,
                                             std::unique_ptr<DisplaySettingsModel> model,
                                             std::function<void()> on_close)
    : model_(std::move(model)), on_close_(std::move(on_close)) {
    // Tabs decide whether the notebook and the usage group exist, and they change the wording of
    // several labels.
    const bool tabs = model_->HasTabs();
    controls_.window = MakeDialogWindow(owner, "Display Settings");
    GtkWidget* page = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);

    // The adapter: its name, what it can draw, Help.
    GtkWidget* adapter = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    controls_.adapter = GTK_LABEL(WrappedLabel(""));
    controls_.rendering = GTK_LABEL(WrappedLabel(""));
    gtk_box_append(GTK_BOX(adapter), GTK_WIDGET(controls_.adapter));
    gtk_box_append(GTK_BOX(adapter), GTK_WIDGET(controls_.rendering));
    GtkWidget* adapter_row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    controls_.disable_hardware = GTK_CHECK_BUTTON(
        gtk_check_button_new_with_mnemonic(tabs ? "_Disable hardware 3D rendering on this monitor"
                                                : "_Disable hardware 3D rendering"));
    gtk_widget_set_hexpand(GTK_WIDGET(controls_.disable_hardware), TRUE);
    gtk_box_append(GTK_BOX(adapter_row), GTK_WIDGET(controls_.disable_hardware));
    controls_.help = AddButton(adapter_row, "_Help", G_CALLBACK(OnHelp), this);
    gtk_box_append(GTK_BOX(adapter), adapter_row);
    gtk_box_append(GTK_BOX(page), Group(tabs ? "Video adapter" : "Video Adapter", adapter));
    g_signal_connect(controls_.disable_hardware, "toggled", G_CALLBACK(OnDisableHardware), this);

    if (tabs) {
        GtkWidget* usage = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
        controls_.show_saver = GTK_CHECK_BUTTON(
            gtk_check_button_new_with_mnemonic("Display _screen saver on this monitor"));
        controls_.show_nothing = GTK_CHECK_BUTTON(
            gtk_check_button_new_with_mnemonic("Display _nothing on this monitor"));
        // Putting the two check buttons in one group makes them act as radio buttons, so only one
        // can be active at a time.
        gtk_check_button_set_group(controls_.show_nothing, controls_.show_saver);
        gtk_box_append(GTK_BOX(usage), GTK_WIDGET(controls_.show_saver));
        gtk_box_append(GTK_BOX(usage), GTK_WIDGET(controls_.show_nothing));
        usage_group_ = Group("Monitor usage", usage);
        gtk_box_append(GTK_BOX(page), usage_group_);
        // Only show_nothing is connected. Because the buttons share a group, activating either one
        // toggles show_nothing, so this one handler sees every change.
        g_signal_connect(controls_.show_nothing, "toggled", G_CALLBACK(OnUsage), this);
    }

    GtkWidget* mode = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    GtkWidget* mode_row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    GtkWidget* mode_label = gtk_label_new_with_mnemonic("Display _mode for this video adapter:");
    // Created empty. ShowPage installs the mode list of each page.
    controls_.mode = GTK_DROP_DOWN(gtk_drop_down_new(nullptr, nullptr));
    gtk_label_set_mnemonic_widget(GTK_LABEL(mode_label), GTK_WIDGET(controls_.mode));
    gtk_box_append(GTK_BOX(mode_row), mode_label);
    gtk_box_append(GTK_BOX(mode_row), GTK_WIDGET(controls_.mode));
    gtk_box_append(GTK_BOX(mode), mode_row);
    gtk_box_append(GTK_BOX(mode),
                   WrappedLabel("Note: The Automatic display mode finds a mode that works well "
                                "with your current screen saver settings and video adapter."));
    mode_group_ = Group(tabs ? "Display mode" : "Display Mode", mode);
    gtk_box_append(GTK_BOX(page), mode_group_);
    g_signal_connect(controls_.mode, "notify::selected", G_CALLBACK(OnMode), this);

    GtkWidget* content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
    if (tabs) {
        // The tabs choose the monitor; one set of controls below shows its page.
        controls_.tabs = GTK_NOTEBOOK(gtk_notebook_new());
        for (const std::string& name : model_->TabNames()) {
            // Each tab page is an empty box. The controls exist once, in `page` below the
            // notebook.
            gtk_notebook_append_page(controls_.tabs, gtk_box_new(GTK_ORIENTATION_VERTICAL, 0),
                                     gtk_label_new(name.c_str()));
        }
        gtk_box_append(GTK_BOX(content), GTK_WIDGET(controls_.tabs));
        // Connected after the pages are added, so OnTab runs only for tab changes made later.
        g_signal_connect(controls_.tabs, "switch-page", G_CALLBACK(OnTab), this);
    }
    gtk_box_append(GTK_BOX(content), page);
    GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_widget_set_halign(buttons, GTK_ALIGN_END);
    controls_.ok = AddButton(buttons, "OK", G_CALLBACK(OnOk), this);
    controls_.cancel = AddButton(buttons, "Cancel", G_CALLBACK(OnCancel), this);
    gtk_box_append(GTK_BOX(content), buttons);
    SetContent(controls_.window, content);
    gtk_window_set_default_widget(controls_.window, GTK_WIDGET(controls_.ok));
    CloseButtonCancels(controls_.window, GTK_WIDGET(controls_.cancel));
    // Fills the controls from the model's current page before the window is shown.
    ShowPage();
    gtk_window_present(controls_.window);
}

DisplaySettingsWindow::~DisplaySettingsWindow() {
    if (controls_.window) {
        gtk_window_destroy(controls_.window);
    }
}

void DisplaySettingsWindow::ShowPage() {
    // Setting the widgets below raises toggled and notify::selected. showing_ makes the handlers
    // ignore those signals, so the model is not changed by its own display.
    showing_ = true;
    const DisplaySettingsModel::Page& page = model_->CurrentPage();
    gtk_label_set_text(controls_.adapter, page.adapter_name.c_str());
    gtk_label_set_text(controls_.rendering, std::string(LoadString(page.rendering_text)).c_str());
    gtk_widget_set_sensitive(GTK_WIDGET(controls_.disable_hardware), page.disable_hardware_enabled);
    gtk_check_button_set_active(controls_.disable_hardware, page.disable_hardware_checked);
    if (usage_group_) {
        gtk_widget_set_sensitive(usage_group_, page.usage_enabled);
        // Activating one button of the group clears the other.
        gtk_check_button_set_active(
            page.display_nothing ? controls_.show_nothing : controls_.show_saver, TRUE);
    }
    gtk_widget_set_sensitive(mode_group_, page.mode_controls_enabled);
    std::vector<const char*> entries;
    for (const std::string& entry : page.mode_entries) {
        entries.push_back(entry.c_str());
    }
    entries.push_back(nullptr);
    // A new string list for each page. The drop-down keeps its own reference, so the local one is
    // dropped.
    GtkStringList* list = gtk_string_list_new(entries.data());
    gtk_drop_down_set_model(controls_.mode, G_LIST_MODEL(list));
    g_object_unref(list);
    // A negative entry from the model leaves no mode selected.
    gtk_drop_down_set_selected(controls_.mode, page.selected_mode_entry < 0
                                                   ? GTK_INVALID_LIST_POSITION
                                                   : guint(page.selected_mode_entry));
    showing_ = false;
}

void DisplaySettingsWindow::OnTab(GtkNotebook*, GtkWidget*, guint page, gpointer self) {
    auto* w = static_cast<DisplaySettingsWindow*>(self);
    // The notebook's page index is used as the model's tab index, since the tabs were appended in
    // TabNames order.
    w->model_->SelectTab(int(page));
    w->ShowPage();
}

void DisplaySettingsWindow::OnDisableHardware(GtkCheckButton* button, gpointer self) {
    auto* w = static_cast<DisplaySettingsWindow*>(self);
    if (!w->showing_) {
        w->model_->SetDisableHardware(gtk_check_button_get_active(button));
        // Repaints from the model, so everything the page derives from this change is shown.
        w->ShowPage();
    }
}

void DisplaySettingsWindow::OnUsage(GtkCheckButton* nothing, gpointer self) {
    auto* w = static_cast<DisplaySettingsWindow*>(self);
    if (!w->showing_) {
        w->model_->SetDisplayNothing(gtk_check_button_get_active(nothing));
        w->ShowPage();
    }
}

void DisplaySettingsWindow::OnMode(GObject*, GParamSpec*, gpointer self) {
    auto* w = static_cast<DisplaySettingsWindow*>(self);
    const guint selected = gtk_drop_down_get_selected(w->controls_.mode);
    // An empty selection is never sent to the model, and no repaint follows a mode choice.
    if (!w->showing_ && selected != GTK_INVALID_LIST_POSITION) {
        w->model_->SelectModeEntry(int(selected));
    }
}

void DisplaySettingsWindow::OnHelp(GtkButton*, gpointer self) {
    auto* w = static_cast<DisplaySettingsWindow*>(self);
    // The help text is looked up from the model's string id and shown with the current page's
    // adapter name.
    ShowMessage(w->controls_.window, std::string(LoadString(w->model_->HelpTextId())),
                w->model_->CurrentPage().adapter_name);
}

void DisplaySettingsWindow::OnOk(GtkButton*, gpointer self) {
    auto* w = static_cast<DisplaySettingsWindow*>(self);
    // The model is told before Close, because Close may end with this object destroyed.
    w->model_->Ok();
    w->Close();
}

void DisplaySettingsWindow::OnCancel(GtkButton*, gpointer self) {
    auto* w = static_cast<DisplaySettingsWindow*>(self);
    w->model_->Cancel();
    w->Close();
}

void DisplaySettingsWindow::Close() {
    // Nulling controls_.window keeps the destructor from destroying the window again.
    gtk_window_destroy(std::exchange(controls_.window, nullptr));
    // on_close_ is taken out before it runs, so it runs at most once and no member is touched
    // after it.
    if (auto done = std::exchange(on_close_, nullptr)) {
        done();  // may destroy this object
    }
}

}  // namespace vellumo
