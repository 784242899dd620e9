#include "player/zadar_screensaver.h"

#include "host/errors.h"
#include "platform/gfx/device.h"
#include "platform/settings/settings_store.h"
#include "player/player_audio.h"
#include "player/scene_choice.h"

namespace vellumo {

namespace {

// The scene of the command line; else the one chosen in the configuration program (a
// preview shows a folder's next file without taking its turn); else the built-in demo.
DocumentSource SourceOf(const CommandLine& options) {
    DocumentSource source;
    source.path = options.scene;
    const bool saver = options.run == RunKind::Saver;
    const SaverMode mode = options.saver.mode;
    const bool plays =
        !saver || mode == SaverMode::Preview || mode == SaverMode::Full || mode == SaverMode::Test;
    if (source.path.empty() && plays) {
        SettingsStore store(SettingsStore::DefaultPath());
        const bool preview = saver && mode == SaverMode::Preview;
        source.path = SceneChoice(store).SceneToPlay(preview ? Rotation::Peek : Rotation::Advance);
    }
    if (!options.modules_dir.empty()) {
        source.module_dirs.push_back(options.modules_dir);
    }
    return source;
}

// Sound plays full screen, in the test window and in a window of our own; in a daemon's
// window only with --sound. --mute and --volume N override the settings for this run.
SoundOptions SoundOf(const CommandLine& options) {
    const bool full_or_test =
        options.run == RunKind::Saver &&
        (options.saver.mode == SaverMode::Full || options.saver.mode == SaverMode::Test);
    return SoundOptionsForRun(full_or_test || options.run == RunKind::Window, options.sound,
                              options.volume);
}

PlayerSettings SettingsOf(const CommandLine& options) {
    SettingsStore store(SettingsStore::DefaultPath());
    PlayerSettingsStore player(store);
    return ApplySoundOptions(player.Read(), SoundOf(options));
}

}  // namespace

CZadarScreensaver::CZadarScreensaver(CommandLine options)
    : CD3DScreensaver(options),
      driver_(std::make_unique<SceneDriver>(SourceOf(options), SettingsOf(options))) {
    title_ = std::string(LoadString(1000));
    if (const SoundOptions sound = SoundOf(options); sound.enabled) {
        driver_->SetAudio(PlayerAudio::Open());
        driver_->SetSoundSettingsReader([sound](const PlayerSettings& settings) {
            return RereadSoundSettings(SettingsStore::DefaultPath(), settings, sound);
        });
    }
}

CZadarScreensaver::~CZadarScreensaver() = default;

void CZadarScreensaver::SelectRenderUnit(int unit) {
    if (gfx::Device* device = CurrentDevice()) {
        driver_->SelectRenderUnit(unit, *device);
    }
}

std::uint32_t CZadarScreensaver::OnDeviceReset() {
    driver_->OnDeviceReset();
    return 0;
}

std::uint32_t CZadarScreensaver::RenderScene() {
    driver_->RenderScene(AbsoluteTime());
    if (const auto error = driver_->Error(); error && !InErrorMode()) {
        SetError(*error, driver_->ErrorMessage());
    }
    return 0;
}

std::uint32_t CZadarScreensaver::OnDeviceLost() {
    driver_->OnDeviceLost();
    return 0;
}

std::uint32_t CZadarScreensaver::DestroyDeviceResources() {
    driver_->OnDeviceDestroyed();
    return 0;
}

std::uint32_t CZadarScreensaver::AdvanceScene() {
    driver_->PollMediaEvents();  // the background music's finished events, once per frame
    return 0;
}

void CZadarScreensaver::OnMediaEvent(int code) {
    driver_->OnMediaEvent(code);
}

}  // namespace vellumo
