// Effects answer to names: found from compiled bytes or module ids, ignoring names they lack.

#include "platform/gfx/effect.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/recording.h"

namespace vellumo::gfx {
namespace {

using ::testing::ElementsAre;

// Copies each char of `text` into a byte, so a string built with an explicit length keeps its
// embedded zero bytes.
std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

class EffectTest : public ::testing::Test {
protected:
    // Every test gets a fresh 32x32 recording device that logs into `recording_`, so calls made by
    // the device and by effects on it land in one ordered list.
    void SetUp() override { device_ = CreateRecordingDevice(32, 32, recording_); }
    std::shared_ptr<Recording> recording_ = std::make_shared<Recording>();
    std::unique_ptr<Device> device_;
};

TEST_F(EffectTest, CompiledBytesNameTheirEffect) {
    // Names embedded among binary bytes, as compiled effects keep them.
    std::string compiled("\xFE\xFF\x09\x01", 4);
    compiled += std::string("\0\0\0\x05", 4) + "Tint" + std::string("\0\0\0\x0A", 4) + "TintColor" +
                std::string("\x00\x7F", 2);
    auto effect = Effect::FromBytes(*device_, Bytes(compiled));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->name(), "Tint");
    // Text holding no known name and an empty buffer both give null rather than some default
    // effect.
    EXPECT_EQ(Effect::FromBytes(*device_, Bytes("no names we know")), nullptr);
    EXPECT_EQ(Effect::FromBytes(*device_, {}), nullptr);
    // Only part of the signature: not this effect.
    EXPECT_EQ(Effect::FromBytes(*device_, Bytes("Tint only")), nullptr);
}

TEST_F(EffectTest, ModuleIdsNameTheirEffect) {
    EXPECT_NE(Effect::FromModule(*device_, "vellumo", 1), nullptr);
    // The module name is matched regardless of case, while an unknown id or another module name
    // gives null.
    EXPECT_NE(Effect::FromModule(*device_, "VELLUMO", 1), nullptr);
    EXPECT_EQ(Effect::FromModule(*device_, "vellumo", 999), nullptr);
    EXPECT_EQ(Effect::FromModule(*device_, "other.dll", 1), nullptr);
}

TEST_F(EffectTest, NamesTheEffectLacksChangeNothing) {
    auto effect = Effect::FromModule(*device_, "vellumo", 1);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->SetTechnique("Tint"));
    // A refused technique leaves the current one in place, as the check below it shows.
    EXPECT_FALSE(effect->SetTechnique("NoSuchTechnique"));
    EXPECT_EQ(effect->technique(), "Tint");
    EXPECT_FALSE(effect->SetFloat("stenght", 1));
    EXPECT_FALSE(effect->SetMatrix("Amount", Mat4::Identity()));  // a float, not a matrix
    // TintColor exists, and SetFloatArray accepts it below, so a setter must match the parameter's
    // type as well as its name.
    EXPECT_FALSE(effect->SetTexture("TintColor", nullptr));
    const float values[2] = {1, 2};
    EXPECT_FALSE(effect->SetFloatArray("Missing", values));
    EXPECT_TRUE(effect->SetFloat("Amount", 0.5f));
    EXPECT_TRUE(effect->SetFloatArray("TintColor", values));
}

TEST_F(EffectTest, PassesBracketTheDrawsThatUseThem) {
    auto effect = Effect::FromModule(*device_, "vellumo", 1);
    ASSERT_NE(effect, nullptr);
    device_->SetStreamSource(device_->CreateVertexBuffer(80));
    // Cleared after binding the buffer, so the recorded list starts at Effect Begin.
    recording_->Clear();
    // The expected list holds a single BeginPass, so this effect must report exactly one pass.
    const uint32_t passes = effect->Begin();
    for (uint32_t p = 0; p < passes; ++p) {
        effect->BeginPass(p);
        device_->DrawPrimitive(Primitive::TriangleStrip, 0, 2);
        effect->CommitChanges();
        effect->EndPass();
    }
    effect->End();
    device_->DrawPrimitive(Primitive::TriangleStrip, 0, 2);
    effect->BeginPass(7);  // no such pass: nothing opens
    device_->DrawPrimitive(Primitive::TriangleStrip, 0, 2);
    EXPECT_THAT(recording_->Texts(),
                ElementsAre("Effect Begin", "Effect BeginPass 0", "DrawPrimitive TriangleStrip 0 2",
                            "Effect CommitChanges", "Effect EndPass", "Effect End",
                            "DrawPrimitive TriangleStrip 0 2", "DrawPrimitive TriangleStrip 0 2"));
    // `calls[2]` is the draw inside pass 0 and carries a non-empty effect tag. The draws after End
    // and after the refused BeginPass(7) carry an empty tag.
    EXPECT_EQ(recording_->calls[2].effect, "Tint/Tint/0");
    EXPECT_EQ(recording_->calls[6].effect, "");
    EXPECT_EQ(recording_->calls[7].effect, "");
    // Nothing is checked after these calls; they only have to run on an effect that has been begun
    // and ended.
    effect->OnLostDevice();
    effect->OnResetDevice();
}

}  // namespace
}  // namespace vellumo::gfx
