#pragma once

// A small live picture of a scene: the player renders it headless in a child process (320
// by 180, two frames a second of scene time, for a minute) into a folder of its own, and
// the picture shows the frame for the seconds since the start, once a second, from the
// beginning again after the minute. The child gets a settings file of its own with the
// picture position being chosen, so Fit and Fill show before OK.

#include <gtk/gtk.h>

#include <filesystem>
#include <string>

namespace vellumo {

class ScenePreview {
public:
    // `player`: the vellumo program; `picture` shows the frames, `status` says when there
    // is none to show.
    ScenePreview(std::filesystem::path player, GtkPicture* picture, GtkLabel* status);
    ~ScenePreview();
    ScenePreview(const ScenePreview&) = delete;
    ScenePreview& operator=(const ScenePreview&) = delete;

    // Starts over with this scene (empty: the built-in demo) and picture position.
    void Show(const std::filesystem::path& scene, int picture_position);
    // The frame shown last, for tests; empty before the first.
    const std::filesystem::path& ShownFrame() const { return shown_; }

private:
    static gboolean OnTick(gpointer self);
    void Stop();

    std::filesystem::path player_;
    GtkPicture* picture_;
    GtkLabel* status_;
    std::filesystem::path folder_;  // frames/ and config/vellumo/settings.ini
    GSubprocess* child_ = nullptr;
    guint timer_ = 0;
    gint64 started_ = 0;
    std::filesystem::path shown_;
};

}  // namespace vellumo
