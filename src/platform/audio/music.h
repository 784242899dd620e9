#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/audio/mixer.h"

namespace vellumo {

// An audio file to play: its bytes held in memory (an embedded file, played without ever
// being written to disk) or a path to a regular file on this machine.
struct MusicSource {
    static MusicSource FromBytes(std::shared_ptr<const std::vector<std::uint8_t>> bytes);
    static MusicSource FromFile(std::filesystem::path path);

    std::shared_ptr<const std::vector<std::uint8_t>> bytes;  // used when not null
    std::filesystem::path path;
};

// Event codes, as the player's media-event hook receives them.
inline constexpr int kMediaEventComplete = 1;  // the file has played to its end
inline constexpr int kNoMediaEvent = -1;       // nothing to take

// Background audio files (MP3, WMA, WAV, OGG and whatever else FFmpeg reads), decoded on a
// thread of the player's own and handed to the mixer through a bounded ring. Every call
// returns at once; nothing here waits for decoding. One file plays at a time. When a file has
// played to its end a finished event is queued, which the frame loop takes with TakeEvent.
// A file that cannot be opened, or that gives no sound at all, stays silent and sends no
// event; a file damaged in places plays around the damage.
class MusicPlayer {
public:
    explicit MusicPlayer(Mixer mixer);
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    void Play(MusicSource source);  // from its beginning, replacing what plays
    void Restart();                 // the current file again from its beginning
    void Stop();
    // Level in hundredths of a decibel (0 as recorded, -10000 silent); takes effect with
    // the next frames mixed.
    void SetLevel(std::int32_t hundredths);
    std::int32_t Level() const;

    // The next event's code, or kNoMediaEvent when none is waiting. Never waits.
    int TakeEvent();

    // Waits until the decoding thread has handled every request and filled the ring as far
    // as it can (or reached the end). For tests and benchmarks that drive the mixer by hand;
    // the frame loop never calls it.
    void WaitUntilBuffered();

private:
    class Decoder;
    std::unique_ptr<Decoder> decoder_;
};

}  // namespace vellumo
