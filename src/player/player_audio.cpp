/*
 * Turns a run's mode and sound flags into SoundOptions, lays them over the stored sound settings,
 * and picks where background music plays from. PlayerAudio owns an optional output, the mixer and
 * a music player on that mixer. While it lives, its mixer is the current sound mixer. It clears
 * that on destruction only if it is still current, and ends the music before the output.
 */
#include "player/player_audio.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "archive/text.h"
#include "platform/audio/levels.h"
#include "platform/audio/output.h"
#include "platform/settings/settings_store.h"
#include "sound/audio_file.h"
#include "sound/sound_device.h"

namespace vellumo {

SoundOptions SoundOptionsForRun(bool sound_by_default, std::optional<bool> sound_flag,
                                std::optional<std::uint32_t> volume) {
    SoundOptions options;
    // Neither flag keeps the mode's default; --sound turns sound on even where the default is off.
    options.enabled = sound_flag.value_or(sound_by_default);
    // --mute is not "no sound": the run keeps its output, silenced, as muting in the
    // settings does; only a mode without sound opens none.
    if (sound_flag == false) {
        // With --mute, the preview stays without output (enabled false), while full screen keeps
        // its output, muted.
        options.enabled = sound_by_default;
        options.mute = true;
    }
    options.volume = volume;
    return options;
}

PlayerSettings ApplySoundOptions(PlayerSettings settings, const SoundOptions& options) {
    if (options.volume)
        settings.sound_volume = std::min<std::uint32_t>(*options.volume, 100);
    // Mute can only be forced on here, never cleared.
    if (options.mute)
        settings.mute_sound = 1;
    return settings;
}

PlayerSettings RereadSoundSettings(const std::filesystem::path& settings_file,
                                   PlayerSettings settings, const SoundOptions& options) {
    SettingsStore store(settings_file);
    const PlayerSettingsStore stored(store);
    // Stored values replace the passed ones first, so --volume and --mute still win afterwards.
    settings.sound_volume = stored.SoundVolume();
    settings.sound_balance = stored.SoundBalance();
    settings.mute_sound = stored.MuteSound();
    return ApplySoundOptions(settings, options);
}

MusicSource MusicSourceOf(const VL_AudioFile& file) {
    const std::filesystem::path path(ToUtf8(file.file.name));
    std::error_code error;
    // The error_code overload makes a missing or unreadable path false instead of a throw.
    if (!path.empty() && std::filesystem::is_regular_file(path, error))
        return MusicSource::FromFile(path);
    if (!file.file.data.empty()) {
        const SharedBytes& bytes = file.file.data;
        return MusicSource::FromBytes(
            std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end()));
    }
    return MusicSource::FromFile(path);  // nothing there: plays nothing and sends no event
}

std::unique_ptr<PlayerAudio> PlayerAudio::Open() {
    auto output = std::make_unique<AudioOutput>();
    Mixer mixer = output->GetMixer();
    return std::unique_ptr<PlayerAudio>(new PlayerAudio(std::move(output), std::move(mixer)));
}

PlayerAudio::PlayerAudio(Mixer mixer) : PlayerAudio(nullptr, std::move(mixer)) {}

PlayerAudio::PlayerAudio(std::unique_ptr<AudioOutput> output, Mixer mixer)
    : output_(std::move(output)),
      mixer_(std::move(mixer)),
      music_(std::make_unique<MusicPlayer>(mixer_)) {
    SetCurrentSoundMixer(&mixer_);
}

PlayerAudio::~PlayerAudio() {
    // A PlayerAudio made later keeps its own registration.
    if (CurrentSoundMixer() == &mixer_)
        SetCurrentSoundMixer(nullptr);
    music_.reset();  // its thread ends before the output it plays into
}

void PlayerAudio::ApplyLevels(std::uint32_t sound_volume, bool mute) {
    mixer_.SetMasterLevel(MasterLevelFromSettings(sound_volume, mute));
    music_->SetLevel(MusicLevelFromSettings(sound_volume, mute));
}

void PlayerAudio::Suspend() {
    suspended_ = true;
    // Resume does not restart this; only the output is unpaused there.
    music_->Stop();
    if (output_)
        output_->Pause(true);
}

void PlayerAudio::PollOutput() {
    // A caller-rendered mix has no output, so polling and pausing do nothing.
    if (output_)
        output_->Poll(std::chrono::steady_clock::now());
}

void PlayerAudio::Resume() {
    suspended_ = false;
    if (output_)
        output_->Pause(false);
}

}  // namespace vellumo
