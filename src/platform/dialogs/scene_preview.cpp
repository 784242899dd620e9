/*
 * Renders the preview in a child copy of the player and shows its output as it arrives. The
 * constructor makes a private temporary folder. Show stops any earlier child, clears the picture,
 * writes a settings file into that folder's config tree and starts the player with XDG_CONFIG_HOME
 * pointed there. From then on a one-second timer runs OnTick, which picks the frame to show from
 * frames/. Stop must run before the folder's contents are cleared or removed, so that no child is
 * still writing into it.
 */
#include "platform/dialogs/scene_preview.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

namespace vellumo {

namespace fs = std::filesystem;

namespace {

constexpr int kFramesPerSecond = 2;
constexpr int kSeconds = 60;

// Index 7 gives "frame-000007.png"; six digits keep every name up to the last index, 120, the same
// length.
fs::path FramePath(const fs::path& folder, int index) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", index);
    return folder / name;
}

}  // namespace

ScenePreview::ScenePreview(fs::path player, GtkPicture* picture, GtkLabel* status)
    : player_(std::move(player)), picture_(picture), status_(status) {
    char pattern[] = "vellumo-preview-XXXXXX";
    // g_dir_make_tmp fills in the XXXXXX inside the system temporary folder and returns a string
    // the caller frees. On failure folder_ stays empty, and Show then does nothing.
    gchar* folder = g_dir_make_tmp(pattern, nullptr);
    if (folder) {
        folder_ = folder;
        g_free(folder);
    }
}

ScenePreview::~ScenePreview() {
    Stop();
    if (!folder_.empty()) {
        std::error_code error;
        fs::remove_all(folder_, error);
    }
}

void ScenePreview::Stop() {
    if (timer_) {
        g_source_remove(timer_);
        timer_ = 0;
    }
    if (child_) {
        // The child is killed and then waited for, so it writes no more frames once Stop returns.
        g_subprocess_force_exit(child_);
        g_subprocess_wait(child_, nullptr, nullptr);
        g_clear_object(&child_);
    }
}

void ScenePreview::Show(const fs::path& scene, int picture_position) {
    Stop();
    shown_.clear();
    gtk_picture_set_paintable(picture_, nullptr);
    gtk_label_set_text(status_, "");
    if (folder_.empty() || player_.empty()) {
        return;
    }
    std::error_code error;
    const fs::path frames = folder_ / "frames";
    // Frames of the scene shown before are removed, so OnTick cannot pick one of them up for the
    // new scene.
    fs::remove_all(frames, error);
    fs::create_directories(frames, error);
    fs::create_directories(folder_ / "config" / "vellumo", error);
    // With a position of 0 or more, the child's config tree gets a settings file holding only that
    // value.
    if (picture_position >= 0) {
        std::ofstream(folder_ / "config" / "vellumo" / "settings.ini")
            << "[Screensaver]\n\"PicPos\"=" << picture_position << "\n";
    }

    // These strings hold the argument text until the spawn, because argv keeps only pointers into
    // them.
    const std::string size = "320x180", fps = std::to_string(kFramesPerSecond),
                      to = std::to_string(kSeconds), player = player_.string(),
                      out = frames.string(), path = scene.string();
    std::vector<const gchar*> argv = {
        player.c_str(), "--frames", out.c_str(), "--from", "0",         "--to",
        to.c_str(),     "--fps",    fps.c_str(), "--size", size.c_str()};
    if (!scene.empty()) {
        argv.push_back(path.c_str());
    }
    argv.push_back(nullptr);
    GSubprocessLauncher* launcher = g_subprocess_launcher_new(
        GSubprocessFlags(G_SUBPROCESS_FLAGS_STDOUT_SILENCE | G_SUBPROCESS_FLAGS_STDERR_SILENCE));
    // This runs in the child before the program starts. A niceness of 10 keeps rendering from
    // competing with the dialog; the result of nice is discarded.
    g_subprocess_launcher_set_child_setup(
        launcher, [](gpointer) { (void)!nice(10); }, nullptr, nullptr);
    g_subprocess_launcher_setenv(launcher, "XDG_CONFIG_HOME", (folder_ / "config").string().c_str(),
                                 TRUE);
    // If the spawn fails, child_ stays null; OnTick then reports that no preview is available,
    // since no frames will come.
    child_ = g_subprocess_launcher_spawnv(launcher, argv.data(), nullptr);
    g_object_unref(launcher);
    started_ = g_get_monotonic_time();
    timer_ = g_timeout_add(1000, OnTick, this);
    // The first tick runs at once rather than a second later.
    OnTick(this);
}

gboolean ScenePreview::OnTick(gpointer self) {
    auto* p = static_cast<ScenePreview*>(self);
    const fs::path frames = p->folder_ / "frames";
    // A frame is whole once the next one has been started, or when it is the last.
    constexpr int kLast = kSeconds * kFramesPerSecond;
    std::error_code error;
    auto whole = [&](int i) {
        return fs::exists(FramePath(frames, i), error) &&
               (i == kLast || fs::exists(FramePath(frames, i + 1), error));
    };
    // The clock wraps after 61 seconds so that second 60 still shows frame 120. At 75 s, 75 % 61 =
    // 14, which gives index 28.
    const int seconds = int((g_get_monotonic_time() - p->started_) / G_USEC_PER_SEC);
    int index = (seconds % (kSeconds + 1)) * kFramesPerSecond;
    while (index >= 0 && !whole(index)) {
        --index;  // rendering is behind the clock: the newest whole frame so far
    }
    // The message appears only while nothing has been shown and the child has exited or never
    // started; g_subprocess_get_identifier returns null once the process has terminated.
    if (index < 0 && p->shown_.empty() &&
        (!p->child_ || g_subprocess_get_identifier(p->child_) == nullptr)) {
        // The player has ended without a frame: the scene cannot be read.
        gtk_label_set_text(p->status_, "No preview available");
    }
    // The file is set only when the frame changes, so an unchanged frame is not loaded again each
    // second.
    if (index >= 0 && FramePath(frames, index) != p->shown_) {
        p->shown_ = FramePath(frames, index);
        gtk_picture_set_filename(p->picture_, p->shown_.c_str());
    }
    return G_SOURCE_CONTINUE;
}

}  // namespace vellumo
