// The image layer at run time: the states each render service sets (recording device), the
// device-state defaults, and pictures placed for real on llvmpipe.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lights/image_layer.h"
#include "lights/layer_fixture.h"
#include "scene/image_metrics.h"
#include "scene/item_base.h"

namespace vellumo {
namespace {

using gfx::Blend;
using gfx::Cull;
using gfx::DeviceState;
using gfx::RenderState;
using gfx::StageState;
using gfx::TextureArg;
using gfx::TextureOp;
using gfx::VertexFormat;
using gfx::testing::FromArgb;
using gfx::testing::Near;
using gfx::testing::PixelAt;
using testing::SceneWorld;

// Opaque ARGB colours. kFrame is the solid colour of the frame image, so any pixel of that colour
// shows border or letterbox rather than picture.
constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF,
                        kWhite = 0xFFFFFFFF, kFrame = 0xFF208040;

// Collects, in call order, the device state recorded with each call whose text starts with "Draw".
// The pointers refer to states held by the recording's calls, so they are only usable until the
// recording is cleared or changed.
std::vector<const DeviceState*> DrawStates(const gfx::Recording& recording) {
    std::vector<const DeviceState*> states;
    for (const auto& call : recording.calls)
        if (call.text.starts_with("Draw"))
            states.push_back(&*call.state);
    return states;
}

// Shorthand for reading one texture-stage state of stage 0, the stage every render service here
// configures.
uint32_t Stage0(const DeviceState& s, StageState which) {
    return s.Get(0, which);
}

// ---- Recording: the states each render service sets ----

class RenderServiceTest : public ::testing::Test {
protected:
    // The false third argument is used by the recording tests, and true by the llvmpipe render
    // tests below. The back buffer is 64×32.
    RenderServiceTest() : world_(64, 32, false) {
        // An 8×4 solid red picture, so the picture is 2:1, like the back buffer.
        world_.AddSolidImage(testing::PictureLink(), 8, 4, kRed);
        layer_.image.Set(testing::PictureLink().Key());
        layer_.camera.frame_image.Set(testing::FrameLink().Key());
        // The layer must have device objects, a render size and an open frame before any render
        // service is called. Resize gives it the same 64×32 size as the back buffer.
        layer_.CreateDeviceObjects();
        layer_.Resize(64, 32);
        layer_.BeginFrame();
        // Sized for the four vertices the mesh declares. No test reads the contents; the services
        // are only checked for the states and draw calls they issue.
        mesh_.vertices = world_.device->CreateVertexBuffer(4 * 36);
        // Six indices for the two triangles of primitive_count.
        mesh_.indices = world_.device->CreateIndexBuffer(6);
        mesh_.primitive = gfx::Primitive::TriangleList;
        mesh_.primitive_count = 2;
        mesh_.vertex_count = 4;
        // A 2×2 texture the draw tests expect to find bound on stage 0.
        mesh_.texture = world_.device->CreateTexture(2, 2, 1, gfx::Format::A8R8G8B8);
        // Drops everything recorded during setup, so each test sees only the calls its own service
        // makes.
        world_.recording->Clear();
    }

    SceneWorld world_;
    VL_2D_Light layer_;
    RenderMesh mesh_;
};

// The placement size of the offscreen pair follows the render size from Resize, not the picture
// size. Invalidation must release both the pair and the background texture.
TEST_F(RenderServiceTest, RestoreSetsTheDeviceDefaultsAndTheFirstOffscreenFrameMakesThePair) {
    layer_.RestoreDeviceObjects();
    const DeviceState& s = world_.device->state();
    EXPECT_EQ(s.Get(RenderState::ZEnable), 0u);
    EXPECT_EQ(s.Get(RenderState::ZWriteEnable), 0u);
    EXPECT_EQ(s.Get(RenderState::Lighting), 0u);
    EXPECT_EQ(s.Get(0, gfx::SamplerState::MinFilter), uint32_t(gfx::Filter::Linear));
    EXPECT_EQ(s.Get(0, gfx::SamplerState::MagFilter), uint32_t(gfx::Filter::Linear));
    EXPECT_EQ(s.Get(0, gfx::SamplerState::AddressU), uint32_t(gfx::Address::Mirror));
    EXPECT_EQ(s.Get(0, gfx::SamplerState::AddressV), uint32_t(gfx::Address::Mirror));
    EXPECT_EQ(s.Get(1, StageState::TexCoordIndex), 1u);
    EXPECT_EQ(s.Get(0, StageState::TexCoordIndex), 0u);
    EXPECT_EQ(Stage0(s, StageState::ColorOp), uint32_t(TextureOp::SelectArg1));
    EXPECT_EQ(Stage0(s, StageState::ColorArg1), uint32_t(TextureArg::Texture));
    EXPECT_EQ(Stage0(s, StageState::ColorArg2), uint32_t(TextureArg::Diffuse));
    EXPECT_EQ(s.Get(1, StageState::ColorOp), uint32_t(TextureOp::Disable));
    EXPECT_EQ(s.Get(RenderState::SrcBlend), uint32_t(Blend::SrcAlpha));
    EXPECT_EQ(s.Get(RenderState::DestBlend), uint32_t(Blend::InvSrcAlpha));
    // A slide that never draws offscreen never holds the two targets.
    EXPECT_EQ(layer_.OffscreenPair().Current(), nullptr);
    // The pair is created only here, at the current render size of 64×32.
    layer_.BeginOffscreen();
    ASSERT_NE(layer_.OffscreenPair().Current(), nullptr);
    EXPECT_EQ(layer_.OffscreenPair().Width(), 64u);
    EXPECT_EQ(layer_.OffscreenPair().Height(), 32u);
    layer_.EndOffscreen(false);

    // After invalidation, both device-dependent members read as null, so a later Restore starts
    // from scratch.
    layer_.InvalidateDeviceObjects();
    EXPECT_EQ(layer_.OffscreenPair().Current(), nullptr);
    EXPECT_EQ(layer_.BackgroundTexture(), nullptr);
}

// One blend mode scenario. dest_blends and colour_ops hold one entry per expected draw, so their
// length is also the number of draws the case expects.
struct SpriteCase {
    const char* name;
    std::uint32_t blend_mode;
    bool second_texture;
    std::vector<Blend> dest_blends;  // at each draw
    std::vector<TextureOp> colour_ops;
};

// Combines the recording fixture with a SpriteCase parameter.
class SpriteBlendTest : public RenderServiceTest,
                        public ::testing::WithParamInterface<SpriteCase> {};

INSTANTIATE_TEST_SUITE_P(
    BlendModes, SpriteBlendTest,
    ::testing::Values(SpriteCase{"Blended", 0, false, {Blend::InvSrcAlpha}, {TextureOp::Modulate}},
                      SpriteCase{"Additive", 1, false, {Blend::One}, {TextureOp::Modulate}},
                      SpriteCase{"SecondTextureBlended",
                                 0,
                                 true,
                                 {Blend::InvSrcAlpha, Blend::InvSrcAlpha},
                                 {TextureOp::Modulate, TextureOp::SelectArg1}},
                      SpriteCase{"SecondTextureAddsInMode1",
                                 1,
                                 true,
                                 {Blend::InvSrcAlpha, Blend::One},
                                 {TextureOp::Modulate, TextureOp::SelectArg1}}),
    [](const auto& info) { return std::string(info.param.name); });

// With a second texture the batch draws twice: first with batch.texture, then with second_texture.
// The second draw selects texture colour only. Its DestBlend is One in mode 1 and InvSrcAlpha in
// mode 0, while the first draw keeps InvSrcAlpha in both modes.
TEST_P(SpriteBlendTest, DrawsTwoTrianglesPerSpriteWithTheBlendOfItsMode) {
    const SpriteCase& c = GetParam();
    SpriteBatch batch;
    // Assigns only the RenderMesh base, so the batch takes the fixture's buffers and texture while
    // keeping its own sprite fields.
    static_cast<RenderMesh&>(batch) = mesh_;
    batch.blend_mode = c.blend_mode;
    // Three sprites at two triangles each are why every draw is recorded as "DrawIndexedPrimitive
    // TriangleList 0 6".
    batch.sprite_count = 3;
    if (c.second_texture)
        batch.second_texture = world_.device->CreateTexture(2, 2, 1, gfx::Format::A8R8G8B8);
    layer_.DrawSprites(batch);

    EXPECT_EQ(
        world_.recording->Texts("Draw"),
        std::vector<std::string>(c.dest_blends.size(), "DrawIndexedPrimitive TriangleList 0 6"));
    const auto states = DrawStates(*world_.recording);
    ASSERT_EQ(states.size(), c.dest_blends.size());
    for (size_t i = 0; i < states.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(states[i]->format, VertexFormat::PosColorTex);
        EXPECT_EQ(states[i]->Get(RenderState::AlphaBlendEnable), 1u);
        EXPECT_EQ(states[i]->Get(RenderState::CullMode), uint32_t(Cull::None));
        EXPECT_EQ(states[i]->Get(RenderState::DestBlend), uint32_t(c.dest_blends[i]));
        EXPECT_EQ(Stage0(*states[i], StageState::ColorOp), uint32_t(c.colour_ops[i]));
        EXPECT_EQ(Stage0(*states[i], StageState::AlphaOp), uint32_t(TextureOp::Modulate));
        EXPECT_EQ(Stage0(*states[i], StageState::AlphaArg2), uint32_t(TextureArg::Diffuse));
        // Draw 0 uses the batch texture and draw 1 the second texture.
        EXPECT_EQ(states[i]->textures[0], i == 0 ? batch.texture : batch.second_texture);
        // World = the batch's local transform × the placement chain.
        EXPECT_EQ(states[i]->Get(gfx::TransformKind::World),
                  batch.local * CurrentScreenContext().WorldChain());
    }
    // After the batch, blending is off and DestBlend is back at the default from
    // RestoreDeviceObjects, so a later service does not inherit the additive blend.
    EXPECT_EQ(world_.device->GetRenderState(RenderState::AlphaBlendEnable), 0u);
    EXPECT_EQ(world_.device->GetRenderState(RenderState::DestBlend), uint32_t(Blend::InvSrcAlpha));
}

// Single-sided: one draw per frame, culled clockwise then counter-clockwise. Double-sided: the
// list is drawn a second time with each cull reversed, giving four draws, and blending is on only
// in that case.
TEST_F(RenderServiceTest, FrameListCullsByWindingAndWalksTwiceWhenDoubleSided) {
    FrameListMesh mesh;
    static_cast<RenderMesh&>(mesh) = mesh_;
    mesh.frames = {MeshFrame{Translation(1, 0, 0), false, 0, 1},
                   MeshFrame{Translation(2, 0, 0), true, 3, 1}};
    for (const bool double_sided : {false, true}) {
        SCOPED_TRACE(double_sided);
        // Cleared on each pass, so the double-sided iteration counts only its own four draws.
        world_.recording->Clear();
        mesh.double_sided = double_sided;
        layer_.DrawFrameList(mesh);
        const auto states = DrawStates(*world_.recording);
        const std::vector<Cull> culls =
            double_sided ? std::vector<Cull>{Cull::Clockwise, Cull::CounterClockwise,
                                             Cull::CounterClockwise, Cull::Clockwise}
                         : std::vector<Cull>{Cull::Clockwise, Cull::CounterClockwise};
        ASSERT_EQ(states.size(), culls.size());
        for (size_t i = 0; i < states.size(); ++i) {
            EXPECT_EQ(states[i]->Get(RenderState::CullMode), uint32_t(culls[i]));
            EXPECT_EQ(states[i]->format, VertexFormat::PosNormalTex);
            EXPECT_EQ(states[i]->Get(RenderState::AlphaBlendEnable), double_sided ? 1u : 0u);
            EXPECT_EQ(states[i]->Get(gfx::TransformKind::World),
                      mesh.frames[i % 2].transform * CurrentScreenContext().WorldChain());
        }
        EXPECT_THAT(world_.recording->Texts("DrawIndexedPrimitive"),
                    ::testing::Each(::testing::StartsWith("DrawIndexedPrimitive TriangleList")));
        // Both passes must leave culling off and blending disabled for the next service.
        EXPECT_EQ(world_.device->GetRenderState(RenderState::CullMode), uint32_t(Cull::None));
        EXPECT_EQ(world_.device->GetRenderState(RenderState::AlphaBlendEnable), 0u);
    }
}

// Two frames give four draws, alternating counter-clockwise and clockwise culling. Each draw
// blends and takes its colour and alpha argument 1 from the texture.
TEST_F(RenderServiceTest, TwoSidedDrawsEachFrameCounterClockwiseThenClockwise) {
    FrameListMesh mesh;
    static_cast<RenderMesh&>(mesh) = mesh_;
    // Default frames; only the draw count and states matter here.
    mesh.frames = {MeshFrame{}, MeshFrame{}};
    layer_.DrawTwoSided(mesh);
    const auto states = DrawStates(*world_.recording);
    ASSERT_EQ(states.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(states[i]->Get(RenderState::CullMode),
                  uint32_t(i % 2 == 0 ? Cull::CounterClockwise : Cull::Clockwise));
        EXPECT_EQ(states[i]->Get(RenderState::AlphaBlendEnable), 1u);
        EXPECT_EQ(Stage0(*states[i], StageState::ColorOp), uint32_t(TextureOp::SelectArg1));
        EXPECT_EQ(Stage0(*states[i], StageState::AlphaArg1), uint32_t(TextureArg::Texture));
    }
    EXPECT_EQ(world_.device->GetRenderState(RenderState::CullMode), uint32_t(Cull::None));
}

// Records each argument Prepare receives, so the test can see that DrawTextured prepares the mesh
// exactly once with its own second argument.
struct PreparingMesh : TexturedMesh {
    void Prepare(gfx::Device&, int argument) override { prepared_with.push_back(argument); }
    std::vector<int> prepared_with;
};

// Alpha is modulated by the texture factor, here all ones. Afterwards stage 0's argument 2 must be
// Diffuse again and blending off, so later services see the defaults.
TEST_F(RenderServiceTest, TexturedMeshPreparesItselfAndFadesByTheTextureFactor) {
    PreparingMesh mesh;
    static_cast<RenderMesh&>(mesh) = mesh_;
    mesh.primitive = gfx::Primitive::TriangleStrip;
    // 7 has no meaning beyond being passed through to Prepare.
    layer_.DrawTextured(mesh, 7);
    EXPECT_EQ(mesh.prepared_with, std::vector<int>{7});
    const auto states = DrawStates(*world_.recording);
    ASSERT_EQ(states.size(), 1u);
    const DeviceState& s = *states[0];
    EXPECT_EQ(s.format, VertexFormat::PosTex);
    EXPECT_EQ(s.Get(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(s.Get(RenderState::ZEnable), 0u);
    EXPECT_EQ(s.Get(RenderState::TextureFactor), 0xFFFFFFFFu);
    EXPECT_EQ(Stage0(s, StageState::ColorOp), uint32_t(TextureOp::SelectArg1));
    EXPECT_EQ(Stage0(s, StageState::AlphaOp), uint32_t(TextureOp::Modulate));
    EXPECT_EQ(Stage0(s, StageState::AlphaArg2), uint32_t(TextureArg::TFactor));
    const DeviceState& after = world_.device->state();
    EXPECT_EQ(Stage0(after, StageState::AlphaArg2), uint32_t(TextureArg::Diffuse));
    EXPECT_EQ(Stage0(after, StageState::ColorArg2), uint32_t(TextureArg::Diffuse));
    EXPECT_EQ(after.Get(RenderState::AlphaBlendEnable), 0u);
}

// The last argument becomes the primitive count: 1 here gives "0 1", although the mesh itself
// declares 2.
TEST_F(RenderServiceTest, IndexedMeshWithoutEffectBlendsTextureAndDiffuse) {
    layer_.DrawIndexedMesh(mesh_, nullptr, 1);
    EXPECT_EQ(world_.recording->Texts("Draw"),
              std::vector<std::string>{"DrawIndexedPrimitive TriangleList 0 1"});
    const DeviceState& s = *DrawStates(*world_.recording).at(0);
    EXPECT_EQ(s.format, VertexFormat::PosColorTex);
    EXPECT_EQ(s.Get(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(s.Get(RenderState::SrcBlend), uint32_t(Blend::SrcAlpha));
    EXPECT_EQ(s.Get(RenderState::DestBlend), uint32_t(Blend::InvSrcAlpha));
    EXPECT_EQ(Stage0(s, StageState::ColorOp), uint32_t(TextureOp::Modulate));
    EXPECT_EQ(Stage0(s, StageState::ColorArg2), uint32_t(TextureArg::Diffuse));
}

// With a null effect the three effect services draw nothing at all. With the loaded effect, each
// of the four calls below is recorded once.
TEST_F(RenderServiceTest, EffectServicesDrawOncePerPassAndNothingWithoutAnEffect) {
    auto effect = gfx::Effect::FromModule(*world_.device, "vellumo", 1);
    ASSERT_NE(effect, nullptr);
    layer_.DrawWithEffect(mesh_, nullptr);
    layer_.DrawIndexedWithEffect(mesh_, nullptr);
    layer_.DrawIndexedWithEffectAt(mesh_, nullptr);
    EXPECT_TRUE(world_.recording->Texts("Draw").empty());

    layer_.DrawWithEffect(mesh_, effect.get());
    layer_.DrawIndexedWithEffect(mesh_, effect.get());
    layer_.DrawIndexedWithEffectAt(mesh_, effect.get());
    layer_.DrawIndexedMesh(mesh_, effect.get(), 1);
    std::vector<std::string> effects;
    std::vector<VertexFormat> formats;
    // Pairs each draw's effect name with its vertex format, in call order.
    for (const auto& call : world_.recording->calls) {
        if (call.text.starts_with("Draw")) {
            effects.push_back(call.effect);
            formats.push_back(call.state->format);
        }
    }
    // DrawWithEffect is the only non-indexed service. DrawIndexedMesh keeps its explicit count of
    // 1, while the others take the mesh's 2.
    EXPECT_EQ(
        world_.recording->Texts("Draw"),
        (std::vector<std::string>{
            "DrawPrimitive TriangleList 0 2", "DrawIndexedPrimitive TriangleList 0 2",
            "DrawIndexedPrimitive TriangleList 0 2", "DrawIndexedPrimitive TriangleList 0 1"}));
    EXPECT_THAT(effects, ::testing::Each(::testing::StartsWith("Tint")));
    // The first two services use position-and-texture vertices; the indexed-at and indexed-mesh
    // services add a diffuse colour.
    EXPECT_EQ(formats,
              (std::vector<VertexFormat>{VertexFormat::PosTex, VertexFormat::PosTex,
                                         VertexFormat::PosColorTex, VertexFormat::PosColorTex}));
}

TEST_F(RenderServiceTest, ScreenQuadsDrawPretransformed) {
    ScreenQuad overlay;
    // Both quad builders report success as a bool; the draws below would mean nothing after a
    // failed build.
    ASSERT_TRUE(MakeColouredScreenQuad(*world_.device, 64, 32, 0x80000000, overlay));
    ScreenQuad sprite;
    ASSERT_TRUE(MakeTexturedScreenQuad(*world_.device, 0, 0, 8, 8, kWhite, mesh_.texture, sprite));
    // A null quad must produce no draw, which is why only two states are expected.
    layer_.DrawColouredQuad(nullptr);  // nothing for no quad
    layer_.DrawColouredQuad(&overlay);
    layer_.DrawScreenSprite(sprite);
    const auto states = DrawStates(*world_.recording);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]->format, VertexFormat::RhwColor);
    EXPECT_EQ(states[0]->Get(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(Stage0(*states[0], StageState::ColorArg1), uint32_t(TextureArg::Diffuse));
    EXPECT_EQ(Stage0(*states[0], StageState::AlphaArg1), uint32_t(TextureArg::Diffuse));
    EXPECT_EQ(states[1]->format, VertexFormat::RhwColorTex);
    EXPECT_EQ(states[1]->Get(RenderState::ZEnable), 0u);
    EXPECT_EQ(Stage0(*states[1], StageState::ColorArg1), uint32_t(TextureArg::Texture));
    EXPECT_EQ(Stage0(*states[1], StageState::AlphaOp), uint32_t(TextureOp::Modulate));
    EXPECT_EQ(states[1]->textures[0], mesh_.texture);
    // Drawing the screen sprite leaves stage 0's alpha op at SelectArg1.
    EXPECT_EQ(Stage0(world_.device->state(), StageState::AlphaOp), uint32_t(TextureOp::SelectArg1));
}

TEST_F(RenderServiceTest, PushedSizePlacesForTheSurfaceAndPopRestores) {
    // Set first so the test can show Pop restores it after the push replaced it with Stretch.
    layer_.SetPicturePosition(kPictureFill);
    const IntRect before = CurrentScreenContext().fitted_rect;
    // Pushing replaces both the render size and the picture position, and counts itself in
    // PushedSizeCount.
    layer_.PushRenderSize(16, 16, kPictureStretch);
    EXPECT_TRUE(layer_.SizePushed());
    EXPECT_EQ(PushedSizeCount(), 1u);
    EXPECT_EQ(CurrentScreenContext().picture_position, kPictureStretch);
    EXPECT_EQ(CurrentScreenContext().fitted_rect, (IntRect{0, 4, 16, 12}));
    // A resize while pushed keeps the pushed size.
    layer_.Resize(640, 320);
    EXPECT_EQ(layer_.RenderWidth(), 16);
    // Pop restores the 64-pixel width, the Fill position and the fitted rect saved in before.
    layer_.PopRenderSize();
    EXPECT_FALSE(layer_.SizePushed());
    EXPECT_EQ(PushedSizeCount(), 0u);
    EXPECT_EQ(layer_.RenderWidth(), 64);
    EXPECT_EQ(CurrentScreenContext().picture_position, kPictureFill);
    EXPECT_EQ(CurrentScreenContext().fitted_rect, before);
}

TEST_F(RenderServiceTest, ResizePublishesImageMetrics) {
    // A 32×16 render size on the 64×32 back buffer gives a scale of 2 on each axis (64 ÷ 32, 32 ÷
    // 16). The image size stays the picture's 8×4.
    layer_.Resize(32, 16);
    const ImageMetrics& metrics = CurrentImageMetrics();
    EXPECT_EQ(metrics.image_width, 8);
    EXPECT_EQ(metrics.image_height, 4);
    EXPECT_EQ(metrics.backbuffer_scale_x, 2);
    EXPECT_EQ(metrics.backbuffer_scale_y, 2);
    // The 32×16 fitted quad, in the 64×32 back buffer's pixels.
    EXPECT_EQ(metrics.fitted_quad[2], (std::array<float, 5>{64, 32, 1, 1, 1}));
}

// Items read the fitted quad between frames: the placements of an offscreen pass or a pushed
// size must not leave theirs behind.
TEST_F(RenderServiceTest, OnlyAResizePublishesTheFittedQuad) {
    // Fit on a square 64×64 target letterboxes the 2:1 picture, so the published quad differs from
    // the full-target quads that the pushed size and offscreen pass place.
    layer_.SetPicturePosition(kPictureFit);
    layer_.Resize(64, 64);  // letterboxed: every other placement covers its target
    const auto published = CurrentImageMetrics().fitted_quad;
    layer_.PushRenderSize(16, 16, kPictureStretch);
    EXPECT_EQ(CurrentImageMetrics().fitted_quad, published) << "pushed size";
    layer_.PopRenderSize();
    // As in the first test, device objects are restored before an offscreen pass.
    layer_.RestoreDeviceObjects();
    layer_.BeginOffscreen();
    EXPECT_EQ(CurrentImageMetrics().fitted_quad, published) << "offscreen";
    layer_.EndOffscreen(false);
    EXPECT_EQ(CurrentImageMetrics().fitted_quad, published);
    // A 2:1 target fits the 2:1 picture edge to edge, so the quad must change, proving publishing
    // still happens on resize.
    layer_.Resize(64, 32);
    EXPECT_NE(CurrentImageMetrics().fitted_quad, published) << "a resize publishes";
}

// Without its picture, the layer takes the back buffer's 40×20 as its image size and draws the
// frame image. The placement chain must stay finite with no picture size to scale by.
TEST_F(RenderServiceTest, MissingPictureStandsInAtBackBufferSizeWithTheBorderImage) {
    SceneWorld world(40, 20, false);
    auto frame = world.AddSolidImage(testing::FrameLink(), 1, 1, kFrame);
    VL_2D_Light layer;
    // A key never added to the world, so the picture lookup fails.
    layer.image.Set(VL_LinkKey{u"missing.png", 9});
    layer.camera.frame_image.Set(testing::FrameLink().Key());
    layer.CreateDeviceObjects();
    layer.Resize(40, 20);
    EXPECT_FALSE(layer.PictureAvailable());
    EXPECT_EQ(layer.ImageWidth(), 40u);
    EXPECT_EQ(layer.ImageHeight(), 20u);
    EXPECT_EQ(layer.ImageQuad().texture, frame);
    for (const auto& row : CurrentScreenContext().WorldChain().m)
        for (const float value : row)
            EXPECT_TRUE(std::isfinite(value));
}

// ---- Render tests on llvmpipe ----

class LayerRenderTest : public ::testing::Test {
protected:
    // A square target for the 2:1 striped picture, so Fit and Fill differ visibly.
    static constexpr std::uint32_t kSize = 32;

    LayerRenderTest() : world_(kSize, kSize, true) {
        // Four vertical stripes, two texels each: red, green, blue, white.
        std::vector<std::uint32_t> stripes;
        // Each of the four rows holds the same eight texels, so only x decides the colour.
        for (int y = 0; y < 4; ++y)
            for (const std::uint32_t c : {kRed, kRed, kGreen, kGreen, kBlue, kBlue, kWhite, kWhite})
                stripes.push_back(c);
        world_.AddImage(testing::PictureLink(), 8, 4, stripes);
        world_.AddSolidImage(testing::FrameLink(), 1, 1, kFrame);
        layer_.image.Set(testing::PictureLink().Key());
        layer_.camera.frame_image.Set(testing::FrameLink().Key());
        layer_.CreateDeviceObjects();
        layer_.Resize(kSize, kSize);
        // Restore and BeginFrame run once here; Draw reuses that frame for every render.
        layer_.RestoreDeviceObjects();
        layer_.BeginFrame();
    }

    // Renders the background and overlay inside one scene with the given position, then reads the
    // result back.
    gfx::Image Draw(std::int32_t position) {
        layer_.SetPicturePosition(position);
        auto& device = *world_.device;
        device.BeginScene();
        layer_.RenderBackground(false);
        layer_.RenderOverlay(false);
        device.EndScene();
        return device.ReadPixels(nullptr);
    }

    SceneWorld world_;
    VL_2D_Light layer_;
};

struct PixelCase {
    std::uint32_t x, y, argb;
};

struct RenderCase {
    const char* name;
    std::int32_t position;
    std::vector<PixelCase> pixels;
};

class PlacementRenderTest : public LayerRenderTest,
                            public ::testing::WithParamInterface<RenderCase> {};

// A 2:1 picture on a square target. Fit: stripes 8 pixels wide in rows 8..23, the frame's
// colour above and below. Fill: scaled by 2 about the centre, only green and blue show.
// Stretch: all four stripes over the full height.
INSTANTIATE_TEST_SUITE_P(
    Positions, PlacementRenderTest,
    ::testing::Values(
        RenderCase{"Fit",
                   kPictureFit,
                   {{4, 16, kRed},
                    {12, 16, kGreen},
                    {20, 16, kBlue},
                    {28, 16, kWhite},
                    {16, 3, kFrame},
                    {16, 28, kFrame},
                    {4, 9, kRed},
                    {4, 22, kRed}}},
        RenderCase{"Fill",
                   kPictureFill,
                   {{6, 1, kGreen}, {6, 30, kGreen}, {26, 1, kBlue}, {26, 30, kBlue}}},
        RenderCase{"Stretch",
                   kPictureStretch,
                   {{4, 1, kRed}, {12, 30, kGreen}, {20, 1, kBlue}, {28, 30, kWhite}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(PlacementRenderTest, PictureLandsOnTheExpectedPixels) {
    const RenderCase& c = GetParam();
    const gfx::Image image = Draw(c.position);
    for (const PixelCase& p : c.pixels)
        EXPECT_TRUE(Near(PixelAt(image, p.x, p.y), FromArgb(p.argb), 2)) << p.x << ", " << p.y;
}

// For every position, pixels on the diagonal at 0, 7 and 15 must show the frame colour within 1
// per channel.
TEST_F(LayerRenderTest, MissingPictureShowsTheBorderColourEverywhere) {
    SceneWorld world(16, 16, true);
    world.AddSolidImage(testing::FrameLink(), 1, 1, kFrame);
    VL_2D_Light layer;
    layer.image.Set(VL_LinkKey{u"missing.png", 9});
    layer.camera.frame_image.Set(testing::FrameLink().Key());
    layer.CreateDeviceObjects();
    layer.Resize(16, 16);
    layer.RestoreDeviceObjects();
    // BeginFrame reports whether the frame could start; the render below needs it.
    ASSERT_TRUE(layer.BeginFrame());
    for (const std::int32_t position : {kPictureStretch, kPictureFit, kPictureFill}) {
        layer.SetPicturePosition(position);
        layer.RenderBackground(false);
        layer.RenderOverlay(false);
        const gfx::Image image = world.device->ReadPixels(nullptr);
        for (const std::uint32_t xy : {0u, 7u, 15u})
            EXPECT_TRUE(Near(PixelAt(image, xy, xy), FromArgb(kFrame), 1)) << position << " " << xy;
    }
}

// A brush stand-in that reads the picture so far and draws it back over the image quad in
// picture space, as brushes in FX mode do.
class CopyBrush final : public VL_ABObj {
public:
    // Brushes share one effect, so two CopyBrush instances reuse the same loaded module.
    CopyBrush(std::shared_ptr<gfx::Effect> effect)
        : VL_ABObj(std::make_unique<VL_ABObj_Constructor>()), effect_(std::move(effect)) {}
    // Returning true marks this item as one that reads the picture drawn so far.
    bool NeedsBackground() const override { return true; }
    void Render(VL_ABRender& renderer) override {
        const auto& context = CurrentScreenContext();
        const RenderMesh& quad = renderer.ImageQuad();
        // Amount 0 is what lets the test expect the copy to return the picture unchanged.
        effect_->SetTechnique("Tint");
        effect_->SetFloat("Amount", 0);
        effect_->SetTexture("Picture", renderer.BackgroundTexture());
        // The full local × world × view × projection chain puts the copy exactly over the image
        // quad, so its texels line up with the background they were read from.
        effect_->SetMatrix("Transform",
                           quad.local * context.WorldChain() * context.view * context.projection);
        renderer.DrawWithEffect(quad, effect_.get());
    }
    // Neither area changes nor time affect a plain copy.
    void OnAreaChanged() override {}
    void Update(float) override {}

private:
    std::shared_ptr<gfx::Effect> effect_;
};

// Renders Fit directly as the baseline, then through one and two copy brushes, each reading the
// offscreen result of the step before it.
TEST_F(LayerRenderTest, OffscreenChainRoundTripsThePictureUnchanged) {
    // Positions are sampled at stripe centres. For Fill, the 8×4 picture is scaled to a height of
    // 32, which makes it 64 pixels wide. It is centred at x = -16, so red covers -16..0, green
    // 0..16, blue 16..32 and white 32..48. Only x 0..31 is visible, which is why x = 6 is green
    // and x = 26 is blue. Each channel may differ by 2.
    const gfx::Image direct = Draw(kPictureFit);
    auto effect = gfx::Effect::FromModule(*world_.device, "vellumo", 1);
    ASSERT_NE(effect, nullptr);
    for (const int brushes : {1, 2}) {
        SCOPED_TRACE(brushes);
        std::vector<std::shared_ptr<VL_ABObj>> items;
        for (int i = 0; i < brushes; ++i)
            items.push_back(std::make_shared<CopyBrush>(effect));
        layer_.SetPicturePosition(kPictureFit);
        // What the last brush does not draw stays magenta.
        world_.device->Clear(gfx::ClearFlags::Target, 0xFFFF00FF, 1.0f, 0);
        // Opened after the clear and before the background, so the picture goes offscreen and the
        // brushes can read it.
        layer_.BeginOffscreen();
        layer_.RenderBackground(false);
        // Passes the brush count as the second argument, alongside the items themselves.
        layer_.RenderItems(items, brushes);
        layer_.RenderOverlay(false);
        // Once the overlay is drawn, the chain must have ended its offscreen pass and returned
        // rendering to the back buffer, where ReadPixels reads.
        EXPECT_FALSE(layer_.OffscreenActive());
        EXPECT_EQ(world_.device->GetRenderTarget(), world_.device->BackBuffer());
        const gfx::Image chained = world_.device->ReadPixels(nullptr);
        // Stripe centres and the letterbox: filtering twice blurs only the stripe edges.
        for (const std::uint32_t y : {2u, 5u, 10u, 16u, 21u, 26u, 29u})
            for (const std::uint32_t x : {4u, 12u, 20u, 28u})
                EXPECT_TRUE(Near(PixelAt(chained, x, y), PixelAt(direct, x, y), 3))
                    << x << ", " << y;
    }
}

}  // namespace
}  // namespace vellumo
