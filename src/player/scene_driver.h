#pragma once

// The player's side of the screensaver: what each render unit shows, frame by frame. The
// host (a window per monitor) and headless rendering drive it through the same hooks: select
// a render unit, then render its frame. A unit's first frame is the loading splash, its
// second loads the document, and every later frame advances and draws the slide show.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/music.h"
#include "player/player_settings.h"
#include "scene/image_metrics.h"
#include "scene/screen_context.h"
#include "scene/screen_quad.h"  // ScreenQuad, shared with the slide show's fade overlay
#include "scene/slide_show.h"

namespace vellumo {

class VL_DocResManager;
class VL_MediaCache;
class ModuleSearch;
class DocumentFile;
class PlayerAudio;

// The error value of a document that cannot be loaded; the host shows "Could not load
// required media." for it.
inline constexpr std::uint32_t kErrorLoadingMedia = 0x8200000b;

// Where the document comes from: a file (a .vlx document, or a Windows screensaver or module
// that carries one as resource VLX 107 and may carry the splash, VLX 5), or, with no path,
// the built-in demo scene.
struct DocumentSource {
    std::filesystem::path path;  // empty: the built-in demo
    // Where to look for the resource modules the document names (--modules DIR).
    std::vector<std::filesystem::path> module_dirs;

    static DocumentSource BuiltInDemo() { return {}; }
    static DocumentSource File(std::filesystem::path file) { return {std::move(file), {}}; }
    bool IsBuiltInDemo() const { return path.empty(); }
};

// What the player keeps per render unit.
struct SceneSlot {
    ScreenQuad splash;
    // This unit's placement of the picture, current while the unit is selected.
    ScreenContext screen_context;
    ImageMetrics image_metrics;
    std::unique_ptr<VL_SlideShow_Light> slide_show;      // null until loaded
    std::unique_ptr<VL_DocResManager> resource_manager;  // read with this unit's document
    std::size_t playlist_cursor = 0;                     // the next background audio file
    std::vector<MusicSource> music;                      // the audio files, ready to play
    std::unique_ptr<VL_MediaCache> own_resources;        // the executable's own images: the splash
    bool loaded = false;
    bool splash_drawn = false;
};

class SceneDriver {
public:
    // One more than the host drives, as in the Windows player.
    static constexpr int kSlotCount = 10;

    SceneDriver(DocumentSource source, PlayerSettings settings);
    ~SceneDriver();
    SceneDriver(const SceneDriver&) = delete;
    SceneDriver& operator=(const SceneDriver&) = delete;

    // Makes slot `unit` (0..9) current, `device` the current device and, once the unit has
    // loaded its document, the unit's resource manager the current manager. The device must
    // stay alive while it is selected.
    void SelectRenderUnit(int unit, gfx::Device& device);

    // One frame of the selected unit at `time`, seconds since the frame loop started: the
    // splash on the first frame, the load on the second (nothing drawn), then the slide
    // show's Advance and Draw. After a failed load nothing is drawn. A document that cannot
    // be loaded sets Error(); any other exception (a failed allocation, a programming
    // error) passes on to the caller's frame loop.
    void RenderScene(float time);

    // The device's objects go (the slides release theirs) and come back.
    void OnDeviceLost();
    void OnDeviceReset();
    // The selected unit's device goes for good (its context was reset, or the monitors
    // changed): everything the unit made on it goes now, while its window is still there.
    // The unit then starts again with the splash and the load on its next device, and its
    // show goes on at the slide it was showing; the background music, stopped with the
    // device, goes on with the next file of the list, as after a device loss.
    void OnDeviceDestroyed();
    // Code 1: the background audio file finished; the playlist moves on. Others are ignored.
    void OnMediaEvent(int code);

    // Sound for this run: the driver keeps the audio and plays the units' background files
    // and sound items through it. Without it (headless rendering, sound off) everything is
    // silent and the playlists still move on. Set before the first frame.
    void SetAudio(std::unique_ptr<PlayerAudio> audio);
    PlayerAudio* Audio() { return audio_.get(); }
    // Once per frame, after the units have rendered: hands every finished event of the
    // background music to OnMediaEvent. Never waits.
    void PollMediaEvents();
    // The sound dialog's OK or a change while playing: volume 0..100 and mute, at once.
    void SetSoundSettings(std::uint32_t volume, bool mute);
    // Where the load and each background file's start read the volume and mute from, given
    // the settings so far (RereadSoundSettings in a window). Unset, the settings the driver
    // was made with stay.
    using SoundSettingsReader = std::function<PlayerSettings(const PlayerSettings&)>;
    void SetSoundSettingsReader(SoundSettingsReader reader);

    // kErrorLoadingMedia once a unit's document could not be loaded; ErrorMessage() then
    // says what and where in one line (also written to stderr when it happened).
    std::optional<std::uint32_t> Error() const { return error_; }
    const std::string& ErrorMessage() const { return error_message_; }

    const SceneSlot& Slot(int unit) const { return slots_.at(unit); }
    // The simulations of the unit's current slide as JSON (`--dump-state`): its index and
    // name and what its light variant holds; no "slide" before the show starts.
    std::string StateJson(int unit, float time) const;
    const PlayerSettings& Settings() const { return settings_; }
    // Whether a unit's pictures are made slide by slide as its show reaches them (the
    // default) or every one while it loads. Set before the first frame.
    void SetPicturesOnDemand(bool on) { pictures_on_demand_ = on; }

private:
    void DrawSplash(SceneSlot& slot);
    void LoadSlot(SceneSlot& slot);
    void Unload(SceneSlot& slot);
    // Where a unit that has just loaded joins the show: where another unit's show is, else
    // where the last unit to lose its device left it; empty for a show that starts now.
    std::optional<ShowPosition> JoiningPosition(const SceneSlot& loaded) const;
    void Fail(std::string message);
    void StartPlaylist(SceneSlot& slot);
    void StartFileAtCursor(SceneSlot& slot);
    void RereadSoundSettings();
    // The document file, opened once for every unit; null (and the error set) when it
    // cannot be opened.
    const DocumentFile* File();

    DocumentSource source_;
    PlayerSettings settings_;
    std::array<SceneSlot, kSlotCount> slots_;
    SceneSlot* current_ = nullptr;
    gfx::Device* device_ = nullptr;
    std::shared_ptr<const ModuleSearch> search_;
    std::shared_ptr<const DocumentFile> file_;
    bool file_tried_ = false;
    bool pictures_on_demand_ = true;
    // Where the last unit to lose its device left the show and its playlist.
    std::optional<ShowPosition> left_at_;
    std::size_t left_playlist_cursor_ = 0;
    std::optional<std::uint32_t> error_;
    std::string error_message_;
    SoundSettingsReader sound_settings_reader_;
    std::unique_ptr<PlayerAudio> audio_;  // declared last: it goes before the slots' sounds
};

}  // namespace vellumo
