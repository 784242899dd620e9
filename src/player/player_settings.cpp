/*
 * Reads and writes the player's picture and sound values in the settings store, and returns each
 * value's default when what is stored lies outside its range. The picture position is read from
 * the store once and then kept in memory, while each sound getter reads the store again on every
 * call. Both setters check their arguments, write the values and then save the store.
 */
#include "player/player_settings.h"

#include "platform/settings/settings_store.h"

namespace vellumo {

namespace {

// Value-initialised, so it holds the member defaults of PlayerSettings that every out-of-range
// read falls back to.
constexpr PlayerSettings kDefaults{};

}  // namespace

std::uint32_t PlayerSettingsStore::ReadInRange(const char* name, std::uint32_t fallback,
                                               std::uint32_t max) const {
    std::uint32_t value = fallback;
    store_.Read(kSection, name, value);
    // A stored picture position of 7, for example, fails 7 <= 2, so the call returns the default
    // 2.
    return value <= max ? value : fallback;
}

std::uint32_t PlayerSettingsStore::PicturePosition() {
    if (!picture_position_)
        picture_position_ = ReadInRange(kPicPos, kDefaults.picture_position, 2);
    return *picture_position_;
}

bool PlayerSettingsStore::SetPicturePosition(std::uint32_t position) {
    if (position > 2)
        return false;
    PicturePosition();  // the first read happens before the first write, as it always has
    // The cache is updated before Save, so the new value is used for the rest of the run even when
    // saving fails and false is returned.
    picture_position_ = position;
    store_.Write(kSection, kPicPos, position);
    return store_.Save();
}

std::uint32_t PlayerSettingsStore::SoundVolume() const {
    return ReadInRange(kSoundVolume, kDefaults.sound_volume, 100);
}

std::uint32_t PlayerSettingsStore::SoundBalance() const {
    return ReadInRange(kSoundBalance, kDefaults.sound_balance, 100);
}

std::uint32_t PlayerSettingsStore::MuteSound() const {
    return ReadInRange(kMuteSound, kDefaults.mute_sound, 1);
}

bool PlayerSettingsStore::SetSound(std::uint32_t volume, std::uint32_t balance,
                                   std::uint32_t mute) {
    // All three values are checked before anything is written, so a refused call leaves the store
    // unchanged.
    if (volume > 100 || balance > 100 || mute > 1)
        return false;
    store_.Write(kSection, kSoundVolume, volume);
    store_.Write(kSection, kSoundBalance, balance);
    store_.Write(kSection, kMuteSound, mute);
    return store_.Save();
}

PlayerSettings PlayerSettingsStore::Read() {
    // The picture position may come from the cache, but the three sound values are read again from
    // the store.
    return {PicturePosition(), SoundVolume(), SoundBalance(), MuteSound()};
}

}  // namespace vellumo
