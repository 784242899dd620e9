// The recording back end: what the device was asked, in order, with the state at draws.

#include "platform/gfx/recording.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vellumo::gfx {
namespace {

using ::testing::ElementsAre;

class RecordingTest : public ::testing::Test {
protected:
    // SetUp runs before every test and gives each one a fresh 64 by 32 device, so no log or state
    // leaks between tests.
    void SetUp() override { device_ = CreateRecordingDevice(64, 32, recording_); }
    // Initialised at construction, before SetUp runs, so the pointer handed to
    // CreateRecordingDevice is never null; the test keeps its own reference, so the log is still
    // readable after device_ is destroyed.
    std::shared_ptr<Recording> recording_ = std::make_shared<Recording>();
    std::unique_ptr<Device> device_;
};

TEST_F(RecordingTest, KeepsCallsInOrder) {
    // Creating the buffer and the texture leaves no entry, since the expected log starts at
    // BeginScene.
    auto vb = device_->CreateVertexBuffer(4 * 20);
    auto texture = device_->CreateTexture(2, 2, 1, Format::A8R8G8B8);
    device_->BeginScene();
    device_->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device_->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    device_->SetRenderState(RenderState::TextureFactor, 0x80FFFFFFu);
    device_->SetSamplerState(0, SamplerState::AddressU, Address::Mirror);
    device_->SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
    device_->SetTexture(0, texture);
    device_->SetVertexFormat(VertexFormat::PosTex);
    device_->SetStreamSource(vb);
    device_->DrawPrimitive(Primitive::TriangleStrip, 0, 2);
    device_->SetTexture(0, nullptr);
    device_->EndScene();
    device_->Present();
    // Each entry names the state and prints the value as a number, e.g. Blend::InvSrcAlpha as 6
    // and Address::Mirror as 2; TextureFactor prints as upper-case hex, a bound texture as texture
    // and a null one as none.
    EXPECT_THAT(
        recording_->Texts(),
        ElementsAre("BeginScene", "SetRenderState AlphaBlendEnable 1", "SetRenderState DestBlend 6",
                    "SetRenderState TextureFactor 0x80FFFFFF", "SetSamplerState 0 AddressU 2",
                    "SetTextureStageState 0 ColorOp 4", "SetTexture 0 texture",
                    "SetVertexFormat PosTex", "SetStreamSource 0",
                    "DrawPrimitive TriangleStrip 0 2", "SetTexture 0 none", "EndScene", "Present"));
}

TEST_F(RecordingTest, DrawsKeepTheStateTheyRanWith) {
    device_->SetStreamSource(device_->CreateVertexBuffer(96));
    device_->SetVertexFormat(VertexFormat::PosColorTex);
    device_->SetRenderState(RenderState::CullMode, Cull::None);
    device_->SetTransform(TransformKind::World, Translation(1, 2, 3));
    device_->DrawPrimitive(Primitive::TriangleList, 0, 1);
    device_->SetRenderState(RenderState::CullMode, Cull::Clockwise);
    device_->SetTransform(TransformKind::World, Mat4::Identity());
    device_->DrawPrimitive(Primitive::TriangleList, 0, 1);

    // Only draws carry a snapshot of the device state, and every other call must carry none; Clear
    // is exempt, since it records one too (RenderTargetSwitchesAndRefusals reads the target from
    // the Clear entry).
    std::vector<const DeviceState*> draws;
    for (const RecordedCall& c : recording_->calls) {
        if (c.text.starts_with("DrawPrimitive")) {
            ASSERT_TRUE(c.state.has_value());
            draws.push_back(&*c.state);
        } else if (!c.text.starts_with("Clear")) {
            EXPECT_FALSE(c.state.has_value()) << c.text;
        }
    }
    ASSERT_EQ(draws.size(), 2u);
    // Draw 0 still reports CullMode None and the translation, although both changed before draw 1,
    // so each draw holds a copy of the state and not a view of the live one.
    EXPECT_EQ(draws[0]->Get(RenderState::CullMode), uint32_t(Cull::None));
    EXPECT_EQ(draws[0]->Get(TransformKind::World), Translation(1, 2, 3));
    EXPECT_EQ(draws[0]->format, VertexFormat::PosColorTex);
    EXPECT_EQ(draws[1]->Get(RenderState::CullMode), uint32_t(Cull::Clockwise));
    EXPECT_EQ(draws[1]->Get(TransformKind::World), Mat4::Identity());
}

TEST_F(RecordingTest, StartsFromTheOriginalDefaults) {
    // Read before any Set call, so each value is the device's starting default; stage 1 differs
    // from stage 0 in ColorOp (Disable) and TexCoordIndex (1).
    const DeviceState& s = device_->state();
    EXPECT_EQ(s.Get(RenderState::Lighting), 1u);
    EXPECT_EQ(s.Get(RenderState::CullMode), uint32_t(Cull::CounterClockwise));
    EXPECT_EQ(s.Get(RenderState::SrcBlend), uint32_t(Blend::One));
    EXPECT_EQ(s.Get(RenderState::DestBlend), uint32_t(Blend::Zero));
    EXPECT_EQ(s.Get(RenderState::TextureFactor), 0xFFFFFFFFu);
    EXPECT_EQ(s.Get(0, StageState::ColorOp), uint32_t(TextureOp::Modulate));
    EXPECT_EQ(s.Get(1, StageState::ColorOp), uint32_t(TextureOp::Disable));
    EXPECT_EQ(s.Get(1, StageState::TexCoordIndex), 1u);
    EXPECT_EQ(s.Get(0, SamplerState::AddressU), uint32_t(Address::Wrap));
    // The starting render target is the back buffer object itself.
    EXPECT_EQ(device_->GetRenderTarget(), device_->BackBuffer());
}

TEST_F(RecordingTest, BumpMatrixEntriesAreFloats) {
    // The entries are read back with GetFloat, and the log prints the float 0.2; the prefix passed
    // to Texts narrows the log to the matching entry.
    device_->SetBumpEnvMatrix(0, 0.2f, 0, 0, 0.25f);
    EXPECT_FLOAT_EQ(device_->state().GetFloat(0, StageState::BumpEnvMat00), 0.2f);
    EXPECT_FLOAT_EQ(device_->state().GetFloat(0, StageState::BumpEnvMat11), 0.25f);
    EXPECT_THAT(recording_->Texts("SetTextureStageState 0 BumpEnvMat00"),
                ElementsAre("SetTextureStageState 0 BumpEnvMat00 0.2"));
}

TEST_F(RecordingTest, RenderTargetSwitchesAndRefusals) {
    auto target = device_->CreateRenderTarget(16, 16);
    auto plain = device_->CreateTexture(16, 16, 1, Format::A8R8G8B8);
    const auto saved = device_->GetRenderTarget();
    device_->SetRenderTarget(target);
    device_->SetRenderTarget(plain);  // not a render target: ignored
    // A null target is refused as well, so the target set two lines above stays current.
    device_->SetRenderTarget(nullptr);
    EXPECT_EQ(device_->GetRenderTarget(), target);
    device_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000, 1, 0);
    device_->SetRenderTarget(saved);
    device_->SetTexture(2, plain);  // only stages 0 and 1 exist
    device_->SetTextureStageState(5, StageState::ColorOp, TextureOp::Modulate);
    // Only three entries: the refused SetRenderTarget, SetTexture and SetTextureStageState calls
    // leave nothing in the log, and Target | ZBuffer prints as the combined value 3.
    EXPECT_THAT(recording_->Texts(), ElementsAre("SetRenderTarget texture", "Clear 3 0xFF000000",
                                                 "SetRenderTarget back buffer"));
    // calls[1] is the Clear, and its snapshot names the texture target that was in force when it
    // ran.
    EXPECT_EQ(recording_->calls[1].state->target, target);
    // Render targets live on the device only; plain textures lock.
    EXPECT_EQ(target->Lock().bits, nullptr);
    EXPECT_NE(plain->Lock().bits, nullptr);
    // Pitch is 16 texels times 4 bytes of A8R8G8B8, which is 64.
    EXPECT_EQ(plain->Lock().pitch, 64u);
}

TEST_F(RecordingTest, AResizedBackBufferIsTheTargetWhereTheOldOneWas) {
    const auto old_back = device_->BackBuffer();
    // Resizing replaces the back buffer object; the old one was the current target, so the new one
    // takes its place as the target.
    ASSERT_TRUE(device_->ResizeBackBuffer(32, 16));
    EXPECT_EQ(device_->BackBufferWidth(), 32u);
    EXPECT_EQ(device_->BackBufferHeight(), 16u);
    EXPECT_NE(device_->BackBuffer(), old_back);
    EXPECT_EQ(device_->GetRenderTarget(), device_->BackBuffer());

    // While another target is set, it stays set; setting the back buffer back gets the new one.
    auto target = device_->CreateRenderTarget(8, 8);
    device_->SetRenderTarget(target);
    ASSERT_TRUE(device_->ResizeBackBuffer(16, 8));
    EXPECT_EQ(device_->GetRenderTarget(), target);
    EXPECT_EQ(device_->BackBufferWidth(), 16u);

    // A size the device refuses changes nothing.
    const auto kept = device_->BackBuffer();
    // A width of 0 makes ResizeBackBuffer return false, and the same back buffer object stays.
    EXPECT_FALSE(device_->ResizeBackBuffer(0, 8));
    EXPECT_EQ(device_->BackBuffer(), kept);
}

TEST_F(RecordingTest, LockRangesStayInsideTheBuffer) {
    auto vb = device_->CreateVertexBuffer(40);
    // Lock(offset, size) on 40 bytes: 20 + 20 = 40 fits exactly, so the span holds 20 bytes.
    EXPECT_EQ(vb->Lock(20, 20).size(), 20u);
    vb->Unlock();
    // Given only an offset, the lock runs to the end: 40 - 8 = 32 bytes.
    EXPECT_EQ(vb->Lock(8).size(), 32u);
    vb->Unlock();
    // 30 + 20 = 50 overruns 40, and the lock yields an empty span rather than a shortened one; an
    // Unlock still follows every Lock.
    EXPECT_TRUE(vb->Lock(30, 20).empty());
    vb->Unlock();
    // An offset past the end, 41 of 40, also yields an empty span.
    EXPECT_TRUE(vb->Lock(41).empty());
    vb->Unlock();
    auto ib = device_->CreateIndexBuffer(6);
    auto span = ib->Lock();
    ASSERT_EQ(span.size(), 6u);
    span[3] = 17;
    ib->Unlock();
    // After Unlock, max_index reports 17, the value written under the lock.
    EXPECT_EQ(ib->max_index(), 17);
    // A zero-size buffer of either kind is not created, and the call returns null.
    EXPECT_EQ(device_->CreateVertexBuffer(0), nullptr);
    EXPECT_EQ(device_->CreateIndexBuffer(0), nullptr);
}

TEST_F(RecordingTest, TheCurrentDeviceIsProcessWide) {
    SetCurrentDevice(device_.get());
    EXPECT_EQ(CurrentDevice(), device_.get());
    // Destroying the device clears the process-wide pointer, so CurrentDevice returns null instead
    // of the freed device.
    device_.reset();
    EXPECT_EQ(CurrentDevice(), nullptr);
}

}  // namespace
}  // namespace vellumo::gfx
