/*
 * Runs the configuration program. After GTK starts, it gathers the monitor list, builds a
 * ConfigWindow and spins the main loop until the window's close callback fires. When given a
 * screenshots folder, it drives the window itself instead: it waits for the live preview, presses
 * the Display Settings and Sound Settings buttons, saves each window as a PNG and returns.
 */
#include "platform/dialogs/config_program.h"

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <vector>

#include "host/screen_settings.h"
#include "platform/dialogs/config_window.h"
#include "platform/dialogs/display_settings_window.h"
#include "platform/dialogs/scene_preview.h"
#include "platform/dialogs/sound_window.h"
#include "platform/log/warn.h"
#include "platform/settings/settings_store.h"
#include "platform/window/video.h"

namespace vellumo {

namespace {

// Upper bound on the number of monitors asked of the video system.
constexpr int kMaxMonitors = 9;

// The monitors and the renderer as the screensaver will find them, so that the choices
// made here are keyed as the player reads them.
std::vector<AdapterInfo> FindAdapters() {
    std::string error;
    auto video = platform::VideoSystem::Open(&error);
    if (!video) {
        Warn("no monitors found (" + error + ")");
        return {};
    }
    const std::string renderer = video->ProbeRenderer();
    return DescribeAdapters(video->Monitors(kMaxMonitors), renderer, !renderer.empty());
}

bool SavePicture(GtkWindow* window, const std::filesystem::path& path) {
    GtkWidget* widget = GTK_WIDGET(window);
    const int width = gtk_widget_get_width(widget), height = gtk_widget_get_height(widget);
    GskRenderer* renderer = gtk_native_get_renderer(GTK_NATIVE(window));
    // A window that has no size or no renderer yet cannot be drawn into a texture, so it counts as
    // a failed save.
    if (width <= 0 || height <= 0 || !renderer) {
        return false;
    }
    GdkPaintable* paintable = gtk_widget_paintable_new(widget);
    GtkSnapshot* snapshot = gtk_snapshot_new();
    // The widget's current look is recorded as a render node, then rendered at the widget's size
    // through the window's own renderer.
    gdk_paintable_snapshot(paintable, snapshot, width, height);
    GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
    bool saved = false;
    if (node) {
        graphene_rect_t area;
        graphene_rect_init(&area, 0, 0, float(width), float(height));
        GdkTexture* texture = gsk_renderer_render_texture(renderer, node, &area);
        saved = gdk_texture_save_to_png(texture, path.c_str());
        g_object_unref(texture);
        gsk_render_node_unref(node);
    }
    g_object_unref(paintable);
    return saved;
}

// Runs the main loop for `seconds` (the windows map and draw; the preview renders).
void Wait(double seconds) {
    const gint64 end = g_get_monotonic_time() + gint64(seconds * G_USEC_PER_SEC);
    while (g_get_monotonic_time() < end) {
        g_main_context_iteration(nullptr, FALSE);
        // Each iteration is non-blocking, with a 10 ms sleep between them, so the wait neither
        // stalls on an idle loop nor spins the CPU.
        g_usleep(10000);
    }
}

int TakeScreenshots(ConfigWindow& config, const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The preview's first frames: the scene loads in the child process first.
    const gint64 end = g_get_monotonic_time() + 120 * G_USEC_PER_SEC;
    // Waits up to two minutes for the first preview frame. When there is no preview, the loop
    // falls straight through.
    while (config.Preview() && config.Preview()->ShownFrame().empty() &&
           g_get_monotonic_time() < end) {
        Wait(0.5);
    }
    // Gives the windows and the preview three more seconds to draw before the first picture is
    // taken.
    Wait(3);
    bool saved = SavePicture(config.Widgets().window, folder / "config.png");
    // Emitting clicked runs the same handler as a user's click. The Cancel click that follows
    // closes the dialog again through its close callback, before the next dialog opens.
    g_signal_emit_by_name(config.Widgets().display_settings, "clicked");
    Wait(1);
    if (auto* display = config.DisplaySettings()) {
        // SavePicture is placed before `&& saved` so that it still runs when an earlier picture
        // failed.
        saved = SavePicture(display->Widgets().window, folder / "display-settings.png") && saved;
        g_signal_emit_by_name(display->Widgets().cancel, "clicked");
    }
    g_signal_emit_by_name(config.Widgets().sound_settings, "clicked");
    Wait(1);
    if (auto* sound = config.SoundSettings()) {
        saved = SavePicture(sound->Widgets().window, folder / "sound-settings.png") && saved;
        g_signal_emit_by_name(sound->Widgets().cancel, "clicked");
    }
    if (!saved) {
        Warn("some dialog pictures could not be written to " + folder.string());
    }
    return saved ? 0 : 1;
}

}  // namespace

int RunConfigProgram(const ConfigProgramOptions& options) {
    if (!gtk_init_check()) {
        Warn("the configuration program needs a display");
        return 1;
    }
    ConfigWindowOptions window;
    window.settings_path = SettingsStore::DefaultPath();
    window.adapters = FindAdapters();
    window.version = options.version;
    window.player = options.player;
    bool closed = false;
    // closed is captured by reference. It outlives the window, because config is destroyed when
    // this function returns.
    auto config = std::make_unique<ConfigWindow>(std::move(window), [&closed] { closed = true; });
    if (!options.screenshots.empty()) {
        // Returns without waiting for OK or Cancel. config's destructor then destroys the window
        // and any dialog still open.
        return TakeScreenshots(*config, options.screenshots);
    }
    while (!closed) {
        // Blocking iterations. The loop ends once OK or Cancel has run the close callback.
        g_main_context_iteration(nullptr, TRUE);
    }
    return 0;
}

}  // namespace vellumo
