#pragma once

// A small world for image-layer and slide tests: a device (recording or headless) made
// current, a resource manager made current whose picture links are filled by hand, and the
// process-wide placement state reset around each test.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/gfx_test_util.h"
#include "platform/gfx/recording.h"
#include "resources/doc_res_manager.h"
#include "scene/image_metrics.h"
#include "scene/screen_context.h"

namespace vellumo::testing {

// Links the manager does not load by itself (file paths), so each test says what they hold.
inline VL_ImageFileLink PictureLink() {
    return VL_ImageFileLink(VL_LinkKey{u"picture.png", 1});
}
inline VL_ImageFileLink FrameLink() {
    return VL_ImageFileLink(VL_LinkKey{u"frame.png", 2});
}

inline void ResetPlacementState() {
    CurrentScreenContext() = ScreenContext{};
    CurrentImageMetrics() = ImageMetrics{};
}

class SceneWorld {
public:
    // A recording device when `headless` is false, else a real one on llvmpipe.
    SceneWorld(std::uint32_t width, std::uint32_t height, bool headless) {
        ResetPlacementState();
        if (headless)
            device = gfx::testing::HeadlessDevice(width, height);
        else
            device = gfx::CreateRecordingDevice(width, height, recording);
        gfx::SetCurrentDevice(device.get());
        SetCurrentDocResManager(&manager);
    }
    ~SceneWorld() {
        SetCurrentDocResManager(nullptr);
        gfx::SetCurrentDevice(nullptr);
        ResetPlacementState();
    }
    SceneWorld(const SceneWorld&) = delete;
    SceneWorld& operator=(const SceneWorld&) = delete;

    // A texture of ARGB words under `link`.
    std::shared_ptr<gfx::Texture> AddImage(const VL_FileLink3& link, std::uint32_t width,
                                           std::uint32_t height,
                                           const std::vector<std::uint32_t>& argb) {
        auto texture = gfx::testing::MakeTexture(*device, width, height, argb);
        VL_TextureSet& set = manager.GetTextureSet(link);
        set.textures = {texture};
        set.width = width;
        set.height = height;
        set.aspect = static_cast<float>(height) / static_cast<float>(width);
        return texture;
    }
    std::shared_ptr<gfx::Texture> AddSolidImage(const VL_FileLink3& link, std::uint32_t width,
                                                std::uint32_t height, std::uint32_t argb) {
        return AddImage(link, width, height, std::vector<std::uint32_t>(width * height, argb));
    }

    std::shared_ptr<gfx::Recording> recording = std::make_shared<gfx::Recording>();
    std::unique_ptr<gfx::Device> device;
    VL_DocResManager manager;
};

}  // namespace vellumo::testing
