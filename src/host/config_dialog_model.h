#pragma once

// The configuration program's logic, without a toolkit: the picture position, the scene
// to play, the display settings of every monitor and the sound settings, with what OK and
// Cancel do to the settings file. A window of any toolkit shows these values and forwards
// the user's changes.
//
// Nothing reaches the file before OK, except the Sound Settings dialog's own OK (which
// saves the sound values at once); Cancel writes nothing. OK reads the file again and
// writes only its own values over it, so a sound change saved meanwhile stays, and a
// damaged file keeps every line that reads.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/display_settings.h"

namespace vellumo {

class ConfigDialogModel {
public:
    static constexpr std::array<const char*, 3> kPicturePositions = {"Stretch", "Fit", "Fill"};

    // `adapters`: what the host offers on each monitor, in monitor order.
    ConfigDialogModel(std::filesystem::path settings_path, std::vector<AdapterInfo> adapters);

    // Why the settings file was taken as damaged; empty when it was not.
    const std::string& Damage() const { return damage_; }
    std::string DamageMessage() const;

    // The entry of the picture-position list: 0 Stretch, 1 Fit, 2 Fill; -1 none.
    int PicturePosition() const { return position_; }
    void SelectPicturePosition(int entry);

    // The chosen scene file or folder; empty: the built-in demo.
    const std::filesystem::path& Scene() const { return scene_; }
    void ChooseScene(std::filesystem::path file_or_folder);
    // What the next run will play: the file, a folder's next file; empty: the demo.
    std::filesystem::path SceneToPreview() const;
    std::string SceneDescription() const;

    // The display-settings dialog's model, made afresh each time the dialog opens: its
    // Cancel puts back what the choices were when it opened.
    std::unique_ptr<DisplaySettingsModel> OpenDisplaySettings();
    const std::vector<AdapterInfo>& Adapters() const { return adapters_; }

    // OK: writes the picture position (kept as it was when nothing is selected), the scene
    // and the display settings, and saves. False when the file could not be written.
    bool Ok();

    static std::string WebsiteAddress();
    static std::string CreditLine(const std::string& version);

private:
    std::filesystem::path settings_path_;
    std::string damage_;
    int position_ = 2;
    std::filesystem::path scene_;
    std::filesystem::path stored_scene_;
    std::vector<MonitorRecord> monitors_;
    std::vector<AdapterInfo> adapters_;
    bool reverse_order_ = false;
};

// The Sound Settings dialog: a vertical volume bar with loud at the top (its position is
// 100 minus the volume) and Mute. The stored balance has no effect on playback and no
// control; OK keeps it as it was.
class SoundDialogModel {
public:
    explicit SoundDialogModel(std::filesystem::path settings_path);

    int TrackBarPosition() const { return 100 - int(volume_); }
    void SetTrackBarPosition(int position);
    bool Muted() const { return mute_ != 0; }
    void SetMuted(bool muted) { mute_ = muted ? 1 : 0; }
    std::uint32_t Volume() const { return volume_; }

    // Saves the three sound values; false when the file could not be written.
    bool Ok();

private:
    std::filesystem::path settings_path_;
    std::uint32_t volume_ = 100, balance_ = 50, mute_ = 0;
};

}  // namespace vellumo
