#pragma once

#include <cstdint>
#include <optional>

namespace vellumo {

class SettingsStore;

// The player's settings, as the player starts with them.
struct PlayerSettings {
    std::uint32_t picture_position = 2;  // 0 Stretch, 1 Fit, 2 Fill (3, offscreen, is not a choice)
    std::uint32_t sound_volume = 100;    // 0..100
    std::uint32_t sound_balance = 50;    // 0..100, stored only
    std::uint32_t mute_sound = 0;        // 0 or 1

    friend bool operator==(const PlayerSettings&, const PlayerSettings&) = default;
};

// The player's values in the settings file, under the names the Windows player keeps in the
// registry (the double quotes are part of each name). A value that is absent, or outside its
// range, reads as its default, so a picture position of -1 left by an older dialog can never
// reach the image layer.
class PlayerSettingsStore {
public:
    static constexpr const char* kSection = "Screensaver";
    static constexpr const char* kPicPos = "\"PicPos\"";
    static constexpr const char* kSoundVolume = "\"SoundVolume\"";
    static constexpr const char* kSoundBalance = "\"SoundBalance\"";
    static constexpr const char* kMuteSound = "\"MuteSound\"";

    // The store must outlive this object.
    explicit PlayerSettingsStore(SettingsStore& store) : store_(store) {}

    // Read from the file once, then kept: a change made to the file while the player runs
    // counts from the next run.
    std::uint32_t PicturePosition();
    // Keeps the value and saves the file (the dialog's OK). Out-of-range values are refused.
    bool SetPicturePosition(std::uint32_t position);

    // Read every time they are asked for, as the sound dialog and each audio start do.
    std::uint32_t SoundVolume() const;
    std::uint32_t SoundBalance() const;
    std::uint32_t MuteSound() const;
    // Writes the three sound values and saves (the sound dialog's OK).
    bool SetSound(std::uint32_t volume, std::uint32_t balance, std::uint32_t mute);

    // All four, with the picture position from the cache.
    PlayerSettings Read();

private:
    std::uint32_t ReadInRange(const char* name, std::uint32_t fallback, std::uint32_t max) const;

    SettingsStore& store_;
    std::optional<std::uint32_t> picture_position_;
};

}  // namespace vellumo
