#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/music.h"

namespace vellumo {

// The background files of a slide show, played one after another and starting again after
// the last; a list of one file restarts that file. The cursor always points past the file
// that plays. Each render unit keeps its own playlist; the level is given by the caller at
// each start, read from the settings at that moment.
class Playlist {
public:
    Playlist() = default;
    explicit Playlist(std::vector<MusicSource> files) : files_(std::move(files)) {}

    // The cursor goes to the first file; if there is one, it starts.
    void Start(MusicPlayer& player, std::int32_t level);

    // The player's media event: on the finished event the list moves on; other codes
    // (kNoMediaEvent among them) change nothing.
    void OnMediaEvent(MusicPlayer& player, int code, std::int32_t level);

    std::size_t Cursor() const { return cursor_; }
    std::size_t Size() const { return files_.size(); }

private:
    void StartAtCursor(MusicPlayer& player, std::int32_t level);

    std::vector<MusicSource> files_;
    std::size_t cursor_ = 0;
};

}  // namespace vellumo
