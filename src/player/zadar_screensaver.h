#pragma once

// The player's screensaver: the host's hooks handed to the scene driver, one scene slot per
// render unit.

#include <memory>

#include "host/d3d_screensaver.h"
#include "player/scene_driver.h"

namespace vellumo {

class CZadarScreensaver final : public CD3DScreensaver {
public:
    explicit CZadarScreensaver(CommandLine options);
    ~CZadarScreensaver() override;

    void SelectRenderUnit(int unit) override;
    std::uint32_t OnDeviceReset() override;
    std::uint32_t AdvanceScene() override;
    std::uint32_t RenderScene() override;
    std::uint32_t OnDeviceLost() override;
    std::uint32_t DestroyDeviceResources() override;
    void OnMediaEvent(int code) override;

private:
    std::unique_ptr<SceneDriver> driver_;
};

}  // namespace vellumo
