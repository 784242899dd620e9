// Contexts on Mesa's software rasteriser whose frames go to a pixel sink (a window without a
// GL context of its own): the renderer, the frame's orientation and colours, scaling to the
// sink's size, and a sink that changes size.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx_test_util.h"
#include "platform/gfx/device.h"
#include "platform/gfx/gl_context.h"

namespace vellumo::gfx {
namespace {

using testing::DrawRhwQuad;
using testing::PlainStates;
using testing::RhwQuad;

// Keeps the last frame it was shown.
struct Frames {
    uint32_t width = 0, height = 0;  // the sink's size
    uint32_t shown_width = 0, shown_height = 0;
    std::vector<uint8_t> bgrx;
    int count = 0;
    // Blue, green, red of the pixel at (x, y), as 0xRRGGBB.
    uint32_t At(uint32_t x, uint32_t y) const {
        const uint8_t* p = &bgrx[(size_t(y) * shown_width + x) * 4];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
};

class RecordingSink final : public PixelSink {
public:
    explicit RecordingSink(Frames* frames) : frames_(frames) {}
    uint32_t Width() const override { return frames_->width; }
    uint32_t Height() const override { return frames_->height; }
    void Show(const uint8_t* bgrx, uint32_t width, uint32_t height) override {
        frames_->shown_width = width;
        frames_->shown_height = height;
        frames_->bgrx.assign(bgrx, bgrx + size_t(width) * height * 4);
        ++frames_->count;
    }

private:
    Frames* frames_;
};

std::unique_ptr<Device> SoftwareDevice(Frames* frames, uint32_t width, uint32_t height,
                                       std::string* renderer) {
    std::string error;
    auto context = CreateSoftwareGlContext(std::make_unique<RecordingSink>(frames), &error);
    EXPECT_NE(context, nullptr) << "no software context: " << error;
    if (!context) {
        return nullptr;
    }
    *renderer = GlRendererName(*context);
    auto device = CreateGlDevice(std::move(context), width, height, &error);
    EXPECT_NE(device, nullptr) << error;
    return device;
}

// Red over the top half, blue below.
void DrawHalves(Device& device) {
    PlainStates(device);
    device.Clear(ClearFlags::Target, 0xFF0000FF, 1, 0);
    device.BeginScene();
    DrawRhwQuad(device, RhwQuad(0, 0, float(device.BackBufferWidth()),
                                float(device.BackBufferHeight()) / 2, 0xFFFF0000));
    device.EndScene();
}

TEST(SoftwareContextTest, IsLlvmpipeAndShowsFramesTopRowFirst) {
    Frames frames;
    frames.width = 16;
    frames.height = 8;
    std::string renderer;
    auto device = SoftwareDevice(&frames, 16, 8, &renderer);
    ASSERT_NE(device, nullptr);
    EXPECT_NE(renderer.find("llvmpipe"), std::string::npos) << renderer;
    DrawHalves(*device);
    device->Present();
    ASSERT_EQ(frames.count, 1);
    ASSERT_EQ(frames.shown_width, 16u);
    ASSERT_EQ(frames.shown_height, 8u);
    EXPECT_EQ(frames.At(0, 0), 0xFF0000u);
    EXPECT_EQ(frames.At(15, 3), 0xFF0000u);
    EXPECT_EQ(frames.At(0, 4), 0x0000FFu);
    EXPECT_EQ(frames.At(15, 7), 0x0000FFu);
}

TEST(SoftwareContextTest, FramesAreScaledToTheSinkAndFollowItsSize) {
    Frames frames;
    frames.width = 32;
    frames.height = 24;
    std::string renderer;
    auto device = SoftwareDevice(&frames, 8, 6, &renderer);
    ASSERT_NE(device, nullptr);
    DrawHalves(*device);
    device->Present();
    ASSERT_EQ(frames.shown_width, 32u);
    ASSERT_EQ(frames.shown_height, 24u);
    EXPECT_EQ(frames.At(1, 1), 0xFF0000u);
    EXPECT_EQ(frames.At(30, 2), 0xFF0000u);
    EXPECT_EQ(frames.At(1, 21), 0x0000FFu);
    EXPECT_EQ(frames.At(30, 22), 0x0000FFu);
    // The window was resized: the next frame has its new size.
    frames.width = 10;
    frames.height = 20;
    DrawHalves(*device);
    device->Present();
    ASSERT_EQ(frames.count, 2);
    ASSERT_EQ(frames.shown_width, 10u);
    ASSERT_EQ(frames.shown_height, 20u);
    EXPECT_EQ(frames.At(5, 2), 0xFF0000u);
    EXPECT_EQ(frames.At(5, 17), 0x0000FFu);
}

}  // namespace
}  // namespace vellumo::gfx
