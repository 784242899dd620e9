#include "player/zadar_screensaver.h"

#include "host/errors.h"
#include "platform/gfx/device.h"
#include "platform/settings/settings_store.h"

namespace vellumo {

namespace {

DocumentSource SourceOf(const CommandLine& options) {
    DocumentSource source;
    source.path = options.scene;
    if (!options.modules_dir.empty()) {
        source.module_dirs.push_back(options.modules_dir);
    }
    return source;
}

PlayerSettings SettingsOf(const CommandLine& options) {
    SettingsStore store(SettingsStore::DefaultPath());
    PlayerSettingsStore player(store);
    PlayerSettings settings = player.Read();
    if (options.volume) {
        settings.sound_volume = *options.volume;
    }
    // Sound is off in a daemon's window unless asked for; --mute silences any mode.
    const bool daemon = options.run == RunKind::ForeignWindow;
    if (options.sound ? !*options.sound : daemon) {
        settings.mute_sound = 1;
    } else if (options.sound) {
        settings.mute_sound = 0;
    }
    return settings;
}

}  // namespace

CZadarScreensaver::CZadarScreensaver(CommandLine options)
    : CD3DScreensaver(options),
      driver_(std::make_unique<SceneDriver>(SourceOf(options), SettingsOf(options))) {
    title_ = std::string(LoadString(1000));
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

void CZadarScreensaver::OnMediaEvent(int code) {
    driver_->OnMediaEvent(code);
}

}  // namespace vellumo
