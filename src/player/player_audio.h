#pragma once

// The player's sound: the process's one audio output, the background music over its mix, and
// the levels the user's settings give. Sound items make their buffers in the same mix.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/audio/mixer.h"
#include "platform/audio/music.h"
#include "player/player_settings.h"

namespace vellumo {

class AudioOutput;
class VL_AudioFile;

// Sound for one run, from the way Vellumo runs and its command line.
struct SoundOptions {
    bool enabled = true;                  // false: no audio output is opened; all is silent
    std::optional<std::uint32_t> volume;  // --volume N, in place of "SoundVolume"
    bool mute = false;                    // --mute, whatever "MuteSound" says

    friend bool operator==(const SoundOptions&, const SoundOptions&) = default;
};

// `sound_by_default`: true full screen (/s), in the test window (/t) and in a window of our
// own (--window); false in a screensaver daemon's window (--root, --window-id,
// XSCREENSAVER_WINDOW), whose users do not expect sound, in the preview and in configure
// mode. `sound_flag`: --sound (true), --mute (false) or neither. `volume`: --volume N.
SoundOptions SoundOptionsForRun(bool sound_by_default, std::optional<bool> sound_flag,
                                std::optional<std::uint32_t> volume);

// The settings with a run's overrides in place of the stored sound values.
PlayerSettings ApplySoundOptions(PlayerSettings settings, const SoundOptions& options);

// `settings` with "SoundVolume", "SoundBalance" and "MuteSound" as the settings file has them
// now, and the run's --volume and --mute on top: what a background file starts with, so
// that a change saved while the player runs is heard at the next file.
PlayerSettings RereadSoundSettings(const std::filesystem::path& settings_file,
                                   PlayerSettings settings, const SoundOptions& options);

// The source a background audio file plays from: the file at its stored path when a regular
// file is there, otherwise the bytes the document carries, decoded from memory (never
// written to disk). A file with neither gives a source that stays silent.
MusicSource MusicSourceOf(const VL_AudioFile& file);

class PlayerAudio {
public:
    // Opens the process's audio output. Without a device a silent clock keeps time and one
    // line on stderr says so.
    static std::unique_ptr<PlayerAudio> Open();
    // Plays into `mixer`, which the caller renders itself (tests and benchmarks).
    explicit PlayerAudio(Mixer mixer);
    ~PlayerAudio();
    PlayerAudio(const PlayerAudio&) = delete;
    PlayerAudio& operator=(const PlayerAudio&) = delete;

    // The mix; while this object lives it is the current sound mixer of the sound items.
    Mixer& GetMixer() { return mixer_; }
    MusicPlayer& Music() { return *music_; }
    bool HasOutput() const { return output_ != nullptr; }

    // The user's volume and mute, at once: the sound items' master level (volume x 50 -
    // 5000) and the music's level ((volume x 100 - 10000) x 0.4); silence when muted.
    void ApplyLevels(std::uint32_t sound_volume, bool mute);

    // Device loss: the music stops and the output stops pulling frames; Resume undoes the
    // second, the player starts the music again.
    void Suspend();
    void Resume();
    bool Suspended() const { return suspended_; }
    // Once a frame: the output notices a device that went away or came back.
    void PollOutput();

private:
    PlayerAudio(std::unique_ptr<AudioOutput> output, Mixer mixer);

    std::unique_ptr<AudioOutput> output_;  // null when the caller renders the mix
    Mixer mixer_;
    std::unique_ptr<MusicPlayer> music_;
    bool suspended_ = false;
};

}  // namespace vellumo
