#pragma once

// Brushes on the recording device: the draws that ran through an effect in a frame, and the
// floats a draw's parameters held.

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "brushes/brush_world.h"
#include "platform/gfx/recording.h"

namespace vellumo::testing {

class BrushRecording : public ::testing::Test {
protected:
    explicit BrushRecording(std::uint32_t width = 64, std::uint32_t height = 32)
        : world(width, height, false, std::vector<std::uint32_t>(width * height, 0xFF808080u)) {}

    // The draws that ran through an effect since the recording was last cleared.
    std::vector<const gfx::RecordedCall*> EffectDraws() const {
        std::vector<const gfx::RecordedCall*> out;
        for (const auto& call : world.world.recording->calls)
            if (!call.effect.empty())
                out.push_back(&call);
        return out;
    }
    // One frame of the slide at `time`: the draws that ran through an effect.
    std::vector<const gfx::RecordedCall*> Frame(float time) {
        world.world.recording->Clear();
        world.Advance(time);
        world.Draw();
        return EffectDraws();
    }
    // The object drawn on its own after advancing to `time`, whatever its timeline shows.
    std::vector<const gfx::RecordedCall*> RenderAlone(VL_BrushObj& object, float time) {
        world.Advance(time);
        world.world.recording->Clear();
        if (world.layer.BeginFrame()) {
            object.Render(world.layer);
            world.layer.EndFrame();
        }
        return EffectDraws();
    }
    static std::vector<float> Floats(const gfx::RecordedCall& call, std::string_view name) {
        const gfx::RecordedParam* p = call.Param(name);
        EXPECT_NE(p, nullptr) << name;
        return p ? p->floats : std::vector<float>{};
    }

    BrushWorld world;
};

inline void ExpectFloats(const std::vector<float>& got, const std::vector<float>& want,
                         const char* what, float tolerance = 1e-5f) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(got[i], want[i], tolerance) << what << "[" << i << "]";
}

}  // namespace vellumo::testing
