/*
 * Steps a MusicPlayer through its files. Start plays the first file, each finished event plays the
 * file at the cursor, and past the end the cursor wraps to 0, except that a lone file is
 * restarted.
 */
#include "platform/audio/playlist.h"

namespace vellumo {

void Playlist::Start(MusicPlayer& player, std::int32_t level) {
    cursor_ = 0;
    if (!files_.empty())
        StartAtCursor(player, level);
}

void Playlist::OnMediaEvent(MusicPlayer& player, int code, std::int32_t level) {
    if (code != kMediaEventComplete)
        return;
    if (cursor_ >= files_.size()) {
        // A single file replays without a new Play.
        if (files_.size() == 1) {
            player.Restart();
            return;
        }
        cursor_ = 0;
    }
    if (cursor_ >= files_.size())
        return;  // an empty list
    StartAtCursor(player, level);
}

void Playlist::StartAtCursor(MusicPlayer& player, std::int32_t level) {
    player.Play(files_[cursor_]);
    player.SetLevel(level);
    ++cursor_;
}

}  // namespace vellumo
