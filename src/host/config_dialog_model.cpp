/*
 * Implements the configuration dialog and the sound dialog models. Each constructor reads its
 * starting values from the settings file through its own SettingsStore, the setters change only
 * members, and Ok opens the file again, writes the model's values over what it reads and saves.
 * Keeping stored_scene_ beside scene_ lets Ok and SceneToPreview tell whether the user picked
 * another scene since the file was read, so an unchanged folder choice keeps its stored rotation.
 * The damage found at construction is cleared only after a save succeeds.
 */
#include "host/config_dialog_model.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "host/screen_settings.h"
#include "platform/settings/settings_store.h"
#include "player/player_settings.h"
#include "player/scene_choice.h"

namespace vellumo {

namespace fs = std::filesystem;

ConfigDialogModel::ConfigDialogModel(fs::path settings_path, std::vector<AdapterInfo> adapters)
    : settings_path_(std::move(settings_path)), adapters_(std::move(adapters)) {
    SettingsStore store(settings_path_);
    damage_ = store.Damage();
    position_ = int(PlayerSettingsStore(store).PicturePosition());
    scene_ = stored_scene_ = SceneChoice(store).Chosen();
    // Every monitor starts as the record {true, index}, in adapter order; ReadScreenSettings then
    // fills adapters_ and reverse_order_ from the same store.
    for (std::size_t i = 0; i < adapters_.size(); ++i) {
        monitors_.push_back({true, int(i)});
    }
    ReadScreenSettings(store, adapters_, reverse_order_);
}

std::string ConfigDialogModel::DamageMessage() const {
    if (damage_.empty()) {
        return {};
    }
    return "The settings file " + settings_path_.string() + " is damaged (" + damage_ +
           "). The values shown are the defaults; OK saves them and keeps every other line "
           "of the file that can be read.";
}

void ConfigDialogModel::SelectPicturePosition(int entry) {
    // Any entry outside 0..2 becomes -1, for which Ok leaves the stored position as it is; for
    // example 3 and -5 both give -1.
    position_ = entry >= 0 && entry < int(kPicturePositions.size()) ? entry : -1;
}

void ConfigDialogModel::ChooseScene(fs::path file_or_folder) {
    scene_ = std::move(file_or_folder);
}

fs::path ConfigDialogModel::SceneToPreview() const {
    std::error_code error;
    // A file, an empty path (the demo) or a path that cannot be examined is returned as it stands;
    // passing error keeps is_directory from throwing.
    if (scene_.empty() || !fs::is_directory(scene_, error)) {
        return scene_;
    }
    // The folder already stored previews whatever its stored choice would play, asked with
    // Rotation::Peek, through a fresh read of the file.
    if (scene_ == stored_scene_) {
        SettingsStore store(settings_path_);
        return SceneChoice(store).SceneToPlay(Rotation::Peek);
    }
    // A newly chosen folder has no stored choice yet, so its first scene is shown; an empty folder
    // gives an empty path.
    const auto scenes = ScenesInFolder(scene_);
    return scenes.empty() ? fs::path() : scenes.front();
}

std::string ConfigDialogModel::SceneDescription() const {
    std::error_code error;
    if (scene_.empty()) {
        return "The built-in demo scene";
    }
    if (fs::is_directory(scene_, error)) {
        // The count is of the folder as it is now: 1 gives "(1 scene)", 3 gives "(3 scenes)".
        const auto count = ScenesInFolder(scene_).size();
        return "Every scene in " + scene_.string() + ", one per run (" + std::to_string(count) +
               (count == 1 ? " scene)" : " scenes)");
    }
    return scene_.string();
}

std::unique_ptr<DisplaySettingsModel> ConfigDialogModel::OpenDisplaySettings() {
    return std::make_unique<DisplaySettingsModel>(monitors_, adapters_, reverse_order_,
                                                  /*use_one_screen=*/false, /*best_monitor=*/0);
}

bool ConfigDialogModel::Ok() {
    // A fresh store rather than the constructor's one picks up lines saved since then, such as the
    // sound dialog's, before this model's values are written over them.
    SettingsStore store(settings_path_);
    if (position_ >= 0) {
        store.Write(PlayerSettingsStore::kSection, PlayerSettingsStore::kPicPos,
                    std::uint32_t(position_));
    }
    // Both copies started equal, so no scene is written until ChooseScene gives another path.
    if (scene_ != stored_scene_) {
        SceneChoice(store).Choose(scene_);
    }
    WriteScreenSettings(store, adapters_, reverse_order_);
    // After a failed save stored_scene_ and damage_ keep their values, so a later Ok writes the
    // scene again and the damage message still shows.
    if (!store.Save()) {
        return false;
    }
    stored_scene_ = scene_;
    damage_.clear();
    return true;
}

std::string ConfigDialogModel::WebsiteAddress() {
    return "https://vellumo.org/"
           "?utm_source=screensaver&utm_medium=website&utm_campaign=customer_content"
           "&utm_nooverride=1";
}

std::string ConfigDialogModel::CreditLine(const std::string& version) {
    return "Vellumo " + version +
           " plays animated scenes made with Vellumo Maker, the scene authoring tool.";
}

SoundDialogModel::SoundDialogModel(fs::path settings_path)
    : settings_path_(std::move(settings_path)) {
    SettingsStore store(settings_path_);
    PlayerSettingsStore player(store);
    volume_ = player.SoundVolume();
    balance_ = player.SoundBalance();
    mute_ = player.MuteSound();
}

void SoundDialogModel::SetTrackBarPosition(int position) {
    // Loud is at the top of the bar, so the volume is 100 minus the clamped position: 25 gives 75,
    // 130 clamps to 100 and gives 0, -10 clamps to 0 and gives 100.
    volume_ = std::uint32_t(100 - std::clamp(position, 0, 100));
}

bool SoundDialogModel::Ok() {
    SettingsStore store(settings_path_);
    // balance_ goes back exactly as it was read, so OK keeps it.
    return PlayerSettingsStore(store).SetSound(volume_, balance_, mute_);
}

}  // namespace vellumo
