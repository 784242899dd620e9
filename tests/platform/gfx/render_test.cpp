// Rendering through the OpenGL back end on a headless context (llvmpipe where there is no
// GPU). Expected pixels follow from the states by the original platform's formulas.

#include <gtest/gtest.h>

#include <numbers>

#include "gfx_test_util.h"

namespace vellumo::gfx {
namespace {

using testing::DrawRhwQuad;
using testing::FromArgb;
using testing::MakeBuffer;
using testing::MakeTexture;
using testing::Near;
using testing::PixelAt;
using testing::PlainStates;
using testing::Rgba;
using testing::RhwQuad;

// Colours are ARGB words with alpha in the top byte; FromArgb turns them into the Rgba order, red
// first, that PixelAt returns.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;
constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

// Every render test runs with clip control and with the flip done in vl_clip.
class RenderTest : public ::testing::TestWithParam<bool> {
protected:
    // Each test starts from PlainStates on a 16 by 16 back buffer cleared to opaque black with
    // depth 1; the bool parameter picks clip control (true) or the flip in vl_clip (false), as the
    // instantiation names show.
    void SetUp() override {
        device_ = testing::HeadlessDevice(16, 16, GetParam());
        ASSERT_NE(device_, nullptr);
        PlainStates(*device_);
        device_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, kBlack, 1.0f, 0);
    }
    // Read passes no target, and every test calls it while the back buffer is the render target.
    Image Read() { return device_->ReadPixels(nullptr); }
    std::unique_ptr<Device> device_;
};

TEST_P(RenderTest, ClearFillsTheTargetWithTheArgbColour) {
    // The clear colour's alpha, 0x80, is stored as well and is not forced to 255.
    device_->Clear(ClearFlags::Target, 0x80102030, 1.0f, 0);
    const Image image = Read();
    ASSERT_EQ(image.width, 16u);
    EXPECT_EQ(PixelAt(image, 0, 0), (Rgba{0x10, 0x20, 0x30, 0x80}));
    EXPECT_EQ(PixelAt(image, 15, 15), (Rgba{0x10, 0x20, 0x30, 0x80}));
}

// The edges lie on whole coordinates, 3 to 7 across and 2 to 5 down, so the quad covers the 4 by 3
// block of pixels x 3..6, y 2..4 and no pixel on its right or bottom edge.
TEST_P(RenderTest, PretransformedQuadCoversExactlyItsPixels) {
    DrawRhwQuad(*device_, RhwQuad(3, 2, 7, 5, kRed));
    const Image image = Read();
    for (uint32_t y = 0; y < 16; ++y) {
        for (uint32_t x = 0; x < 16; ++x) {
            const bool inside = x >= 3 && x < 7 && y >= 2 && y < 5;
            EXPECT_EQ(PixelAt(image, x, y), FromArgb(inside ? kRed : kBlack))
                << "pixel " << x << "," << y;
        }
    }
}

// Texels land on pixels one to one when the quad's corners sit half a pixel before the
// pixel centres, as on the original platform: with point and with linear filtering.
TEST_P(RenderTest, PretransformedTexelsMapOneToOne) {
    std::vector<uint32_t> texels(16);
    for (uint32_t i = 0; i < 16; ++i) {
        // Every texel differs: red is i*16, green is 255 - i*16, and blue is 0 or 255 by parity,
        // e.g. i = 5 gives 0xFF50AFFF, so a texel that lands on the wrong pixel shows.
        texels[i] = 0xFF000000u | (i * 16) << 16 | (255 - i * 16) << 8 | (i % 2) * 255;
    }
    device_->SetTexture(0, MakeTexture(*device_, 4, 4, texels));
    device_->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    for (Filter filter : {Filter::Point, Filter::Linear}) {
        SCOPED_TRACE(filter == Filter::Point ? "point" : "linear");
        device_->SetSamplerState(0, SamplerState::MinFilter, filter);
        device_->SetSamplerState(0, SamplerState::MagFilter, filter);
        // Corners at 1.5 and 5.5 across and 2.5 and 6.5 down put texel (x, y) on pixel (x + 2, y +
        // 3); each sample then falls on a texel centre, so linear filtering has nothing to blend,
        // and a tolerance of 3 absorbs rounding.
        DrawRhwQuad(*device_, RhwQuad(1.5f, 2.5f, 5.5f, 6.5f, kWhite));
        const Image image = Read();
        for (uint32_t y = 0; y < 4; ++y) {
            for (uint32_t x = 0; x < 4; ++x) {
                EXPECT_TRUE(Near(PixelAt(image, x + 2, y + 3), FromArgb(texels[y * 4 + x]), 3))
                    << "texel " << x << "," << y;
            }
        }
        // Pixels 1 and 6 on row 3 lie just outside the quad and must stay at the cleared black.
        EXPECT_EQ(PixelAt(image, 1, 3), FromArgb(kBlack));
        EXPECT_EQ(PixelAt(image, 6, 3), FromArgb(kBlack));
    }
}

// dest_color is cleared into the target first, src_color is the quad's diffuse, and want is the
// blended pixel.
struct BlendCase {
    const char* name;
    Blend src;
    Blend dst;
    BlendOp op;
    uint32_t dest_color;
    uint32_t src_color;
    Rgba want;
};

TEST_P(RenderTest, BlendEquations) {
    // Additive adds channels, 0x32 + 0x64 = 150, and 200 + 100 clamps to 255; max and min pick per
    // channel from (50, 60, 70) and (100, 20, 200); reverse subtract takes destination minus
    // source, 255 - 50 = 205 and alpha 255 - 255 = 0; source alpha additive scales white by 64/255
    // to 64; destination colour multiplies, 64 x 128/255 = 32.
    const BlendCase cases[] = {
        // 255 * 128/255 + 255 * (1 - 128/255)
        {"source alpha over",
         Blend::SrcAlpha,
         Blend::InvSrcAlpha,
         BlendOp::Add,
         0xFF0000FF,
         0x80FF0000,
         {128, 0, 127, 191}},
        {"additive",
         Blend::One,
         Blend::One,
         BlendOp::Add,
         0xFF323232,
         0xFF643200,
         {150, 100, 50, 255}},
        {"additive saturates",
         Blend::One,
         Blend::One,
         BlendOp::Add,
         0xFFC8C8C8,
         0xFF646464,
         {255, 255, 255, 255}},
        {"max", Blend::One, Blend::One, BlendOp::Max, 0xFF323C46, 0xFF6414C8, {100, 60, 200, 255}},
        {"min", Blend::One, Blend::One, BlendOp::Min, 0xFF323C46, 0xFF6414C8, {50, 20, 70, 255}},
        {"reverse subtract",
         Blend::One,
         Blend::One,
         BlendOp::RevSubtract,
         0xFF6464FF,
         0xFF1E0032,
         {70, 100, 205, 0}},
        {"source alpha additive",
         Blend::SrcAlpha,
         Blend::One,
         BlendOp::Add,
         0xFF000000,
         0x40FFFFFF,
         {64, 64, 64, 255}},
        {"destination colour",
         Blend::DestColor,
         Blend::Zero,
         BlendOp::Add,
         0xFF808080,
         0xFFFF4000,
         {128, 32, 0, 255}},
    };
    // Blending stays on for every case; in source alpha over, alpha blends like colour: 128 x
    // 128/255 + 255 x 127/255 = 64 + 127 = 191.
    device_->SetRenderState(RenderState::AlphaBlendEnable, 1);
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case clears to its own destination colour, so no case sees the previous case's
        // result.
        device_->Clear(ClearFlags::Target, c.dest_color, 1, 0);
        device_->SetRenderState(RenderState::SrcBlend, c.src);
        device_->SetRenderState(RenderState::DestBlend, c.dst);
        device_->SetRenderState(RenderState::BlendOp, c.op);
        DrawRhwQuad(*device_, RhwQuad(0, 0, 16, 16, c.src_color));
        // A tolerance of 1 lets factors such as 128/255 round either way.
        EXPECT_TRUE(Near(PixelAt(Read(), 8, 8), c.want, 1));
    }
}

TEST_P(RenderTest, FiveAdditiveQuadsAccumulateAndBlendingOffReplaces) {
    device_->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device_->SetRenderState(RenderState::SrcBlend, Blend::One);
    device_->SetRenderState(RenderState::DestBlend, Blend::One);
    for (int i = 0; i < 5; ++i) {
        // Each quad adds (10, 20, 0), so five give (50, 100, 0), and alpha saturates at 255.
        DrawRhwQuad(*device_, RhwQuad(0, 0, 16, 16, 0xFF0A1400));
    }
    EXPECT_TRUE(Near(PixelAt(Read(), 4, 4), {50, 100, 0, 255}, 1));
    device_->SetRenderState(RenderState::AlphaBlendEnable, 0);
    // With blending off the quad replaces the pixel outright, including its alpha of 0x20, so the
    // match is exact.
    DrawRhwQuad(*device_, RhwQuad(0, 0, 16, 16, 0x20010203));
    EXPECT_EQ(PixelAt(Read(), 4, 4), (Rgba{1, 2, 3, 0x20}));
}

struct StageCase {
    const char* name;
    TextureOp op;
    TextureArg arg1;
    TextureArg arg2;
    Rgba want;
};

TEST_P(RenderTest, StageOperationsCombineTextureDiffuseAndFactor) {
    // texture (200, 100, 50), diffuse (128, 255, 64), texture factor (10, 20, 30)
    const StageCase cases[] = {
        {"modulate",
         TextureOp::Modulate,
         TextureArg::Texture,
         TextureArg::Diffuse,
         {100, 100, 13, 255}},
        {"select texture",
         TextureOp::SelectArg1,
         TextureArg::Texture,
         TextureArg::Diffuse,
         {200, 100, 50, 255}},
        {"select diffuse",
         TextureOp::SelectArg2,
         TextureArg::Texture,
         TextureArg::Diffuse,
         {128, 255, 64, 255}},
        {"add saturates",
         TextureOp::Add,
         TextureArg::Texture,
         TextureArg::Diffuse,
         {255, 255, 114, 255}},
        {"modulate 2x",
         TextureOp::Modulate2x,
         TextureArg::Texture,
         TextureArg::Diffuse,
         {201, 200, 25, 255}},
        {"texture factor",
         TextureOp::Modulate,
         TextureArg::TFactor,
         TextureArg::Texture,
         {8, 8, 6, 255}},
    };
    // 0xFFC86432 is the texel (200, 100, 50), the factor 0xFF0A141E is (10, 20, 30), and the
    // diffuse 0xFF80FF40 below is (128, 255, 64).
    device_->SetTexture(0, MakeTexture(*device_, 1, 1, {0xFFC86432}));
    device_->SetRenderState(RenderState::TextureFactor, 0xFF0A141E);
    for (const StageCase& c : cases) {
        SCOPED_TRACE(c.name);
        device_->SetTextureStageState(0, StageState::ColorOp, c.op);
        device_->SetTextureStageState(0, StageState::ColorArg1, c.arg1);
        device_->SetTextureStageState(0, StageState::ColorArg2, c.arg2);
        DrawRhwQuad(*device_, RhwQuad(0, 0, 16, 16, 0xFF80FF40));
        // Modulate gives 200 x 128/255 = 100 and 50 x 64/255 = 12.5, rounded to 13; 2x doubles
        // these, 100.4 to 201 and 12.55 to 25; add gives 200 + 128 clamped to 255 and 50 + 64 =
        // 114; factor times texture gives 10 x 200/255 = 8.
        EXPECT_TRUE(Near(PixelAt(Read(), 8, 8), c.want, 1));
    }
}

TEST_P(RenderTest, AlphaFromTextureTimesTextureFactor) {
    // colour = texture; alpha = texture x factor, as the picture services draw.
    device_->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device_->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device_->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    // Factor alpha 0x80 times texel alpha 255 gives a source alpha of 128. Over the opaque black
    // clear, colour is 255 x 128/255 = 128 and alpha is 128 x 128/255 + 255 x 127/255 = 191.
    device_->SetRenderState(RenderState::TextureFactor, 0x80FFFFFF);
    device_->SetTexture(0, MakeTexture(*device_, 1, 1, {0xFFFFFFFF}));
    device_->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    device_->SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
    device_->SetTextureStageState(0, StageState::AlphaArg1, TextureArg::Texture);
    device_->SetTextureStageState(0, StageState::AlphaArg2, TextureArg::TFactor);
    DrawRhwQuad(*device_, RhwQuad(0, 0, 16, 16, kWhite));
    EXPECT_TRUE(Near(PixelAt(Read(), 3, 3), {128, 128, 128, 191}, 1));
}

TEST_P(RenderTest, SecondStageModulatesTheFirst) {
    device_->SetTexture(1, MakeTexture(*device_, 1, 1, {0xFF808080}));
    device_->SetTextureStageState(1, StageState::ColorOp, TextureOp::Modulate);
    device_->SetTextureStageState(1, StageState::ColorArg1, TextureArg::Texture);
    device_->SetTextureStageState(1, StageState::ColorArg2, TextureArg::Current);
    DrawRhwQuad(*device_, RhwQuad(0, 0, 16, 16, 0xFFFF8040));
    // Stage 1's grey 0x80 halves what stage 0 passes on, the diffuse (255, 128, 64): 255 x 128/255
    // = 128, which gives (128, 64, 32).
    EXPECT_TRUE(Near(PixelAt(Read(), 8, 8), {128, 64, 32, 255}, 1));
    // Disabling stage 0 ends the chain: stage 1 no longer applies, the diffuse passes.
    device_->SetTextureStageState(0, StageState::ColorOp, TextureOp::Disable);
    DrawRhwQuad(*device_, RhwQuad(0, 0, 16, 16, 0xFFFF8040));
    EXPECT_TRUE(Near(PixelAt(Read(), 8, 8), {255, 128, 64, 255}, 1));
}

// Stage 0's signed (du, dv), through the 2x2 matrix, moves stage 1's coordinates.
TEST_P(RenderTest, BumpEnvironmentMapOffsetsTheNextStage) {
    const std::vector<uint32_t> columns = {kRed, kGreen, kBlue, kWhite};
    // Four columns, one per pixel of the quad below, so any shift by whole texels shows as a
    // rotated row.
    device_->SetTexture(1, MakeTexture(*device_, 4, 1, columns));
    auto bump = device_->CreateTexture(1, 1, 1, Format::V8U8);
    auto locked = bump->Lock();
    locked.bits[0] = 127;  // du = 1.0
    locked.bits[1] = 0;    // dv = 0
    bump->Unlock();
    device_->SetTexture(0, bump);
    device_->SetTextureStageState(0, StageState::ColorOp, TextureOp::BumpEnvMap);
    device_->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    device_->SetTextureStageState(1, StageState::ColorOp, TextureOp::SelectArg1);
    device_->SetTextureStageState(1, StageState::ColorArg1, TextureArg::Texture);
    // Stage 1 reads coordinate set 0, the one set a pretransformed vertex carries.
    device_->SetTextureStageState(1, StageState::TexCoordIndex, 0u);
    // Covers pixels 0 to 3 of row 0, with each pixel centred on its own column's texel.
    const auto quad = RhwQuad(-0.5f, -0.5f, 3.5f, 0.5f, kWhite);
    struct Case {
        float m00, m01, m10, m11;
        int shift;
    };
    // u' = u + du m00 + dv m10: a quarter is one texel of four.
    for (const Case& c : {Case{0, 0, 0, 0, 0}, Case{0.25f, 0, 0, 0, 1}, Case{0.5f, 0, 0, 0, 2},
                          Case{0, 0, 0.25f, 0, 0}, Case{-0.25f, 0, 0, 0, 3}}) {
        SCOPED_TRACE(c.m00);
        // The matrix is set before every draw, so each case draws with its own values rather than
        // those of the case before.
        device_->SetBumpEnvMatrix(0, c.m00, c.m01, c.m10, c.m11);
        DrawRhwQuad(*device_, quad);
        const Image image = Read();
        for (uint32_t x = 0; x < 4; ++x) {
            // With du = 1 and dv = 0, only m00 moves u, e.g. m00 = 0.5 shifts by two and pixel 1
            // shows column 3, white; -0.25 moves back one column, written as 3 so that (x + 3) % 4
            // wraps past column 0.
            EXPECT_EQ(PixelAt(image, x, 0), FromArgb(columns[(x + c.shift) % 4])) << "x " << x;
        }
    }
}

struct AddressCase {
    const char* name;
    Address address;
    std::array<uint32_t, 8> want;
};

// Two texels (red, blue) under u from -1 to 3 across eight pixels: each pixel samples the
// middle of a half texel step, so the address mode decides every pixel.
TEST_P(RenderTest, AddressModesAtTheEdges) {
    // R and B alias the two texel colours so that each row of expectations reads as a pattern.
    constexpr uint32_t R = kRed, B = kBlue;
    const AddressCase cases[] = {
        {"wrap", Address::Wrap, {R, B, R, B, R, B, R, B}},
        {"mirror", Address::Mirror, {B, R, R, B, B, R, R, B}},
        {"clamp", Address::Clamp, {R, R, R, B, B, B, B, B}},
    };
    device_->SetTexture(0, MakeTexture(*device_, 2, 1, {kRed, kBlue}));
    device_->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.name);
        device_->SetSamplerState(0, SamplerState::AddressU, c.address);
        device_->SetSamplerState(0, SamplerState::AddressV, c.address);
        // The trailing arguments give u from -1 to 3 and v from 0 to 1, so pixel x samples u =
        // -0.75 + 0.5x, that is -0.75, -0.25, 0.25 and so on up to 2.75.
        DrawRhwQuad(*device_, RhwQuad(-0.5f, -0.5f, 7.5f, 0.5f, kWhite, -1, 0, 3, 1));
        const Image image = Read();
        for (uint32_t x = 0; x < 8; ++x) {
            // Mirror reflects -0.75 to 0.75 (blue), -0.25 to 0.25 (red) and 1.25 to 0.75 (blue);
            // clamp sends every u below 0.5 to red and every u from 0.5 up to blue.
            EXPECT_EQ(PixelAt(image, x, 0), FromArgb(c.want[x])) << "x " << x;
        }
    }
}

// Each pass reads the texture the previous one wrote; the top row stays on top.
TEST_P(RenderTest, RenderToTexturePingPong) {
    // The two 8 by 8 targets swap roles on every pass, so no texture is read while it is also the
    // target.
    auto a = device_->CreateRenderTarget(8, 8);
    auto b = device_->CreateRenderTarget(8, 8);
    ASSERT_TRUE(a && b);
    const auto saved = device_->GetRenderTarget();
    device_->SetRenderTarget(a);
    // The bottom half keeps this clear's red of 10.
    device_->Clear(ClearFlags::Target, 0xFF0A0000, 1, 0);
    DrawRhwQuad(*device_, RhwQuad(0, 0, 8, 4, 0xFF0A0064));  // top half: blue 100
    // Add the texture factor to what the last pass drew.
    device_->SetTextureStageState(0, StageState::ColorOp, TextureOp::Add);
    device_->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    device_->SetTextureStageState(0, StageState::ColorArg2, TextureArg::TFactor);
    // Each pass adds the factor's red of 20 to the texel, so four passes give 10 + 4 x 20 = 90.
    device_->SetRenderState(RenderState::TextureFactor, 0xFF140000);
    auto source = a, dest = b;
    for (int pass = 0; pass < 4; ++pass) {
        device_->SetRenderTarget(dest);
        device_->SetTexture(0, source);
        // Corners half a pixel before the centres put each texel back on the pixel it came from,
        // so a pass changes nothing but the added factor.
        DrawRhwQuad(*device_, RhwQuad(-0.5f, -0.5f, 7.5f, 7.5f, kWhite));
        // After the swap, source names the target just drawn, so the loop ends with source = a
        // holding the fourth pass.
        std::swap(source, dest);
    }
    device_->SetRenderTarget(saved);
    EXPECT_EQ(device_->GetRenderTarget(), device_->BackBuffer());
    // Given a target, ReadPixels reads that texture rather than the back buffer.
    const Image result = device_->ReadPixels(source);
    EXPECT_TRUE(Near(PixelAt(result, 2, 1), {10 + 80, 0, 100, 255}, 1));
    // Row 1 still holds the blue of 100 and row 6 has none, so four trips through textures left
    // the rows in place.
    EXPECT_TRUE(Near(PixelAt(result, 2, 6), {10 + 80, 0, 0, 255}, 1));
    // Shown in the back buffer through a texture, the top half is still on top.
    device_->SetTexture(0, source);
    // A black factor adds nothing, so the back buffer shows the texture unchanged.
    device_->SetRenderState(RenderState::TextureFactor, 0xFF000000);
    // Stretched over the 16 by 16 back buffer, row 2 samples the texture's top half and row 13 its
    // bottom half.
    DrawRhwQuad(*device_, RhwQuad(-0.5f, -0.5f, 15.5f, 15.5f, kWhite));
    EXPECT_TRUE(Near(PixelAt(Read(), 8, 2), {90, 0, 100, 255}, 1));
    EXPECT_TRUE(Near(PixelAt(Read(), 8, 13), {90, 0, 0, 255}, 1));
}

// Matches the PosColor stride of 16 bytes: three floats and one ARGB word.
struct PosColor {
    float x, y, z;
    uint32_t color;
};

// cull names the winding that is removed; the two flags say which of the test's triangles should
// survive it.
struct CullCase {
    const char* name;
    Cull cull;
    bool clockwise_drawn;
    bool counter_clockwise_drawn;
};

// Picture space: x right, y down, the image layer's orthographic projection. A triangle
// whose corners run top-left, top-right, bottom-left turns clockwise on screen.
TEST_P(RenderTest, CullingByWindingOnScreen) {
    // Left 0, right 16, bottom 16, top 0: one unit per pixel, with y pointing down.
    device_->SetTransform(TransformKind::Projection, OrthoOffCenterLH(0, 16, 16, 0, -5000, 5000));
    // The green triangle runs top-left, bottom-left, top-right, the other way round; the blue one
    // repeats the red winding with pretransformed vertices, so culling is checked on both vertex
    // paths.
    const std::vector<PosColor> clockwise = {{1, 1, 0, kRed}, {7, 1, 0, kRed}, {1, 7, 0, kRed}};
    const std::vector<PosColor> counter = {
        {9, 9, 0, kGreen}, {9, 15, 0, kGreen}, {15, 9, 0, kGreen}};
    const std::vector<testing::RhwVertex> rhw_clockwise = {
        {1, 9, 0, 1, kBlue, 0, 0}, {7, 9, 0, 1, kBlue, 0, 0}, {1, 15, 0, 1, kBlue, 0, 0}};
    const CullCase cases[] = {
        {"none", Cull::None, true, true},
        {"clockwise", Cull::Clockwise, false, true},
        {"counter-clockwise", Cull::CounterClockwise, true, false},
    };
    for (const CullCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared on every case, so a triangle left by the case before cannot pass for one drawn
        // now.
        device_->Clear(ClearFlags::Target, kBlack, 1, 0);
        device_->SetRenderState(RenderState::CullMode, c.cull);
        device_->SetVertexFormat(VertexFormat::PosColor);
        device_->SetStreamSource(MakeBuffer(*device_, clockwise));
        // Red covers pixel (2, 2), green (10, 10) and blue (2, 10), so each triangle is checked at
        // a pixel that only it covers.
        device_->DrawPrimitive(Primitive::TriangleList, 0, 1);
        device_->SetStreamSource(MakeBuffer(*device_, counter));
        device_->DrawPrimitive(Primitive::TriangleList, 0, 1);
        device_->SetVertexFormat(VertexFormat::RhwColorTex);
        device_->SetStreamSource(MakeBuffer(*device_, rhw_clockwise));
        device_->DrawPrimitive(Primitive::TriangleList, 0, 1);
        const Image image = Read();
        EXPECT_EQ(PixelAt(image, 2, 2), FromArgb(c.clockwise_drawn ? kRed : kBlack));
        EXPECT_EQ(PixelAt(image, 10, 10), FromArgb(c.counter_clockwise_drawn ? kGreen : kBlack));
        EXPECT_EQ(PixelAt(image, 2, 10), FromArgb(c.clockwise_drawn ? kBlue : kBlack));
    }
}

// Matches the PosTex stride of 20 bytes: five floats.
struct PosTex {
    float x, y, z, u, v;
};

// A quad in picture space through the image layer's projection; pixel (x, y) has its
// centre at (x, y) of picture space, as on the original platform.
std::vector<PosTex> PictureQuad(float size) {
    return {{-0.5f, size - 0.5f, 0, 0, 1},
            {-0.5f, -0.5f, 0, 0, 0},
            {size - 0.5f, size - 0.5f, 0, 1, 1},
            {size - 0.5f, -0.5f, 0, 1, 0}};
}

TEST_P(RenderTest, TextureTransformMovesCoordinates) {
    device_->SetTransform(TransformKind::Projection, OrthoOffCenterLH(0, 16, 16, 0, -5000, 5000));
    device_->SetTexture(0, MakeTexture(*device_, 2, 1, {kRed, kBlue}));
    device_->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    device_->SetVertexFormat(VertexFormat::PosTex);
    device_->SetStreamSource(MakeBuffer(*device_, PictureQuad(16)));
    device_->DrawPrimitive(Primitive::TriangleStrip, 0, 2);
    // u runs from 0 to 1 across 16 pixels, so pixel 3 (u about 0.22) takes the left, red texel and
    // pixel 12 (about 0.78) the right, blue one.
    EXPECT_EQ(PixelAt(Read(), 3, 8), FromArgb(kRed));
    EXPECT_EQ(PixelAt(Read(), 12, 8), FromArgb(kBlue));
    // Two coordinates enter the transform as (u, v, 1, 0): the offset sits in the third row.
    Mat4 shift = Mat4::Identity();
    shift.m[2][0] = 0.5f;
    device_->SetTransform(TransformKind::Texture0, shift);
    // Count2 turns the transform on for two coordinates; without the flag the matrix set above has
    // no effect, as the last draw shows.
    device_->SetTextureStageState(0, StageState::TextureTransformFlags, TransformFlags::Count2);
    device_->DrawPrimitive(Primitive::TriangleStrip, 0, 2);
    // Adding 0.5 makes pixel 3 read 0.72, which is blue, and pixel 12 read 1.28, which lands on
    // red again, so coordinates past 1 repeat here.
    EXPECT_EQ(PixelAt(Read(), 3, 8), FromArgb(kBlue));
    EXPECT_EQ(PixelAt(Read(), 12, 8), FromArgb(kRed));
    device_->SetTextureStageState(0, StageState::TextureTransformFlags, TransformFlags::Disable);
    device_->DrawPrimitive(Primitive::TriangleStrip, 0, 2);
    EXPECT_EQ(PixelAt(Read(), 3, 8), FromArgb(kRed));
}

// Coordinates from the camera-space position through the texture transform: with view
// identity, camera space is picture space, so scaling by 1/16 maps x to u.
TEST_P(RenderTest, CameraSpacePositionGeneratesCoordinates) {
    device_->SetTransform(TransformKind::Projection, OrthoOffCenterLH(0, 16, 16, 0, -5000, 5000));
    device_->SetTexture(0, MakeTexture(*device_, 4, 1, {kRed, kGreen, kBlue, kWhite}));
    device_->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    // The stored u and v play no part; each vertex's camera-space position becomes its
    // coordinates.
    device_->SetTextureStageState(0, StageState::TexCoordIndex, TexCoordGen::CameraSpacePosition);
    device_->SetTextureStageState(0, StageState::TextureTransformFlags, TransformFlags::Count2);
    // u = x / 16, so pixels 1, 5, 9 and 14 give 0.06, 0.31, 0.56 and 0.88, one in each quarter
    // held by the four texels.
    device_->SetTransform(TransformKind::Texture0, Scaling(1.0f / 16, 1.0f / 16, 1));
    device_->SetVertexFormat(VertexFormat::PosTex);
    std::vector<PosTex> quad = PictureQuad(16);
    for (auto& v : quad) {
        v.u = v.v = 0;  // the stored coordinates must not matter
    }
    device_->SetStreamSource(MakeBuffer(*device_, quad));
    device_->DrawPrimitive(Primitive::TriangleStrip, 0, 2);
    const Image image = Read();
    EXPECT_EQ(PixelAt(image, 1, 5), FromArgb(kRed));
    EXPECT_EQ(PixelAt(image, 5, 5), FromArgb(kGreen));
    EXPECT_EQ(PixelAt(image, 9, 5), FromArgb(kBlue));
    EXPECT_EQ(PixelAt(image, 14, 5), FromArgb(kWhite));
}

TEST_P(RenderTest, DepthTestKeepsTheNearerQuad) {
    device_->SetRenderState(RenderState::ZEnable, 1);
    device_->SetRenderState(RenderState::ZWriteEnable, 1);
    device_->SetRenderState(RenderState::ZFunc, Compare::LessEqual);
    // Near, at depth 0.2, draws first and writes its depth; far, at 0.6, then fails LessEqual
    // against 0.2.
    auto near = RhwQuad(0, 0, 16, 16, kRed);
    auto far = RhwQuad(0, 0, 16, 16, kGreen);
    for (auto& v : near)
        v.z = 0.2f;
    for (auto& v : far)
        v.z = 0.6f;
    DrawRhwQuad(*device_, near);
    DrawRhwQuad(*device_, far);
    EXPECT_EQ(PixelAt(Read(), 8, 8), FromArgb(kRed));
    // With writes off, the cleared depth of 1 stays through both draws, so both quads pass and the
    // one drawn last, near, shows.
    device_->SetRenderState(RenderState::ZWriteEnable, 0);
    device_->Clear(ClearFlags::ZBuffer, 0, 1, 0);
    DrawRhwQuad(*device_, far);
    DrawRhwQuad(*device_, near);  // no depth written by far: near wins by order too
    EXPECT_EQ(PixelAt(Read(), 8, 8), FromArgb(kRed));
    // With testing off, far paints over near whatever its depth.
    device_->SetRenderState(RenderState::ZEnable, 0);
    DrawRhwQuad(*device_, far);
    EXPECT_EQ(PixelAt(Read(), 8, 8), FromArgb(kGreen));
}

// A target gets its depth buffer with the first depth-tested draw or depth clear: it starts at
// the far plane, belongs to that target alone, and the draw's own depth-write state holds
// from the first draw on.
TEST_P(RenderTest, ATargetsDepthStartsAtTheFarPlaneWhenFirstUsed) {
    auto first = device_->CreateRenderTarget(8, 8);
    auto second = device_->CreateRenderTarget(8, 8);
    ASSERT_TRUE(first && second);
    auto near = RhwQuad(0, 0, 8, 8, kRed);
    auto far = RhwQuad(0, 0, 8, 8, kGreen);
    for (auto& v : near)
        v.z = 0.2f;
    for (auto& v : far)
        v.z = 0.99f;
    device_->SetRenderState(RenderState::ZEnable, 1);
    device_->SetRenderState(RenderState::ZFunc, Compare::Less);
    // clang-format off
    const struct {
        const char* what;
        std::shared_ptr<Texture> target;
        uint32_t depth_write;
        std::vector<const std::vector<testing::RhwVertex>*> quads;
        uint32_t expected;
    } steps[] = {
        // Leaves depth writes off in the back end, as the first target's first draw wants.
        {"back buffer, not written",                device_->BackBuffer(), 0, {&far},        kGreen},
        {"no depth written: the later quad paints", first,                 0, {&near, &far}, kGreen},
        {"written: the nearer quad stays",          first,                 1, {&near, &far}, kRed},
        {"another target's depth is its own",       second,                1, {&far},        kGreen},
    };
    // clang-format on
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // Step two: first's fresh depth is 1 and writes are off, so both quads pass and far, drawn
        // last, shows. Step three: near writes 0.2 and far then fails. Step four: second's own
        // fresh depth lets far pass.
        device_->SetRenderTarget(step.target);
        device_->SetRenderState(RenderState::ZWriteEnable, step.depth_write);
        for (const auto* quad : step.quads)
            DrawRhwQuad(*device_, *quad);
        // Each step reads its own target, the back buffer included.
        EXPECT_EQ(PixelAt(device_->ReadPixels(step.target), 4, 4), FromArgb(step.expected));
    }
    device_->SetRenderTarget(device_->BackBuffer());
    device_->SetRenderState(RenderState::ZEnable, 0);
}

// Matches the PosNormalTex stride of 32 bytes: eight floats.
struct PosNormalTex {
    float x, y, z, nx, ny, nz, u, v;
};

// One directional light on a quad facing the viewer (normal -z): colour = emissive +
// ambient + diffuse x max(N.L, 0).
TEST_P(RenderTest, DirectionalLightAndMaterial) {
    device_->SetRenderState(RenderState::Lighting, 1);
    device_->SetTransform(TransformKind::Projection, OrthoOffCenterLH(0, 16, 16, 0, -5000, 5000));
    Material material;
    // Diffuse (1, 0.5, 0) with white ambient: red gets 255 x lit, green half of that, and blue
    // only the ambient 0x20.
    material.diffuse = {1, 0.5f, 0, 1};
    material.ambient = {1, 1, 1, 1};
    device_->SetMaterial(material);
    device_->SetRenderState(RenderState::Ambient, 0xFF202020);
    device_->LightEnable(true);
    std::vector<PosNormalTex> quad;
    for (const PosTex& p : PictureQuad(16)) {
        // Every vertex gets the normal (0, 0, -1), facing the viewer.
        quad.push_back({p.x, p.y, p.z, 0, 0, -1, p.u, p.v});
    }
    device_->SetVertexFormat(VertexFormat::PosNormalTex);
    device_->SetStreamSource(MakeBuffer(*device_, quad));
    struct Case {
        Vec3 direction;
        float lit;
    };
    const float c60 = 0.5f;
    // (0, 0, 1) meets the normal head on, giving lit 1; (0, sqrt(3)/2, 0.5) meets it at 60
    // degrees, giving 0.5; (0, 0, -1) comes from behind, giving 0. At lit 0.5, red is 128 + 32 =
    // 160 and green 64 + 32 = 96.
    for (const Case& c : {Case{{0, 0, 1}, 1.0f}, Case{{0, std::sqrt(3.0f) / 2, c60}, c60},
                          Case{{0, 0, -1}, 0.0f}}) {
        SCOPED_TRACE(c.lit);
        Light light;
        light.direction = c.direction;
        device_->SetLight(light);
        device_->DrawPrimitive(Primitive::TriangleStrip, 0, 2);
        const int ambient = 0x20;
        // min caps red, which would reach 255 + 32 at lit 1; a tolerance of 2 allows for rounding
        // in the lighting.
        EXPECT_TRUE(Near(PixelAt(Read(), 8, 8),
                         {std::min(255, int(std::lround(255 * c.lit)) + ambient),
                          int(std::lround(127.5f * c.lit)) + ambient, ambient, 255},
                         2));
    }
    // Lighting off: the vertex has no colour, so it reads white.
    device_->SetRenderState(RenderState::Lighting, 0);
    device_->DrawPrimitive(Primitive::TriangleStrip, 0, 2);
    EXPECT_EQ(PixelAt(Read(), 8, 8), FromArgb(kWhite));
}

// Specular with a local viewer: for a quad in the z = 0 plane seen from the origin, V is
// perpendicular to N everywhere, so N.H = 1/sqrt(2) and the highlight is (1/sqrt(2))^power.
TEST_P(RenderTest, SpecularHighlightFollowsThePower) {
    device_->SetRenderState(RenderState::Lighting, 1);
    device_->SetTransform(TransformKind::Projection, OrthoOffCenterLH(0, 16, 16, 0, -5000, 5000));
    Light light;
    light.direction = {0, 0, 1};
    light.specular = {1, 1, 1, 0};
    device_->SetLight(light);
    device_->LightEnable(true);
    std::vector<PosNormalTex> quad;
    for (const PosTex& p : PictureQuad(16)) {
        quad.push_back({p.x, p.y, p.z, 0, 0, -1, p.u, p.v});
    }
    device_->SetVertexFormat(VertexFormat::PosNormalTex);
    device_->SetStreamSource(MakeBuffer(*device_, quad));
    struct Case {
        bool enabled;
        float power;
        int want;
    };
    // Power 2 gives (1/sqrt(2))^2 = 0.5, or 128; power 4 gives 0.25, or 64; with SpecularEnable
    // off the highlight is dropped, leaving 0.
    for (const Case& c : {Case{true, 2, 128}, Case{true, 4, 64}, Case{false, 2, 0}}) {
        SCOPED_TRACE(c.power);
        Material material;
        // Black diffuse keeps the diffuse term out, so the pixel shows the specular term alone.
        material.diffuse = {0, 0, 0, 1};
        material.specular = {1, 1, 1, 0};
        material.power = c.power;
        device_->SetMaterial(material);
        device_->SetRenderState(RenderState::SpecularEnable, c.enabled ? 1 : 0);
        device_->DrawPrimitive(Primitive::TriangleStrip, 0, 2);
        // Any pixel would do, since the highlight is the same everywhere on the quad.
        EXPECT_TRUE(Near(PixelAt(Read(), 3, 11), {c.want, c.want, c.want, 255}, 2));
    }
}

// Minified with point filtering, a texture with a chain shows its averaged level; one
// without shows single texels.
TEST_P(RenderTest, MipChainServesMinifiedDraws) {
    std::vector<uint32_t> checker(64);
    for (uint32_t i = 0; i < 64; ++i) {
        // Red and blue alternate by the parity of column plus row, so any 2 by 2 average is half
        // of each.
        checker[i] = ((i % 8 + i / 8) % 2) ? kRed : kBlue;
    }
    // Levels 0 asks for a full chain; the MakeTexture texture below is the one without.
    auto with_chain = device_->CreateTexture(8, 8, 0, Format::A8R8G8B8);
    // 256 bytes is 64 texels of 4 bytes copied as one run, which assumes a pitch of 32.
    std::memcpy(with_chain->Lock().bits, checker.data(), 256);
    with_chain->Unlock();
    device_->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    device_->SetSamplerState(0, SamplerState::MipFilter, Filter::Point);
    // 8 by 8 texels onto 2 by 2 pixels: each pixel covers 4 by 4 texels, and point mip filtering
    // serves these from a reduced level that averages to (128, 0, 128).
    const auto quad = RhwQuad(-0.5f, -0.5f, 1.5f, 1.5f, kWhite);
    device_->SetTexture(0, with_chain);
    DrawRhwQuad(*device_, quad);
    EXPECT_TRUE(Near(PixelAt(Read(), 0, 0), {128, 0, 128, 255}, 2));
    device_->SetTexture(0, MakeTexture(*device_, 8, 8, checker));
    DrawRhwQuad(*device_, quad);
    const Rgba single = PixelAt(Read(), 0, 0);
    // Without a chain the pixel takes a single texel, red or blue depending on which one the
    // sample hits.
    EXPECT_TRUE(single == FromArgb(kRed) || single == FromArgb(kBlue)) << single;
}

// A filled texture keeps no copy in memory: it draws what was filled, the first lock reads
// the texels back from the device, and what is changed under the lock draws after Unlock.
TEST_P(RenderTest, FilledTexturesDrawAndReadBackOnLock) {
    const std::vector<uint32_t> texels = {kRed, kGreen, kBlue, kWhite};
    auto texture = device_->CreateTexture(2, 2, 1, Format::A8R8G8B8);
    // Fill takes exactly one level's bytes: 2 x 2 texels x 4 = 16.
    ASSERT_TRUE(
        texture->Fill({reinterpret_cast<const uint8_t*>(texels.data()), texels.size() * 4}));
    EXPECT_FALSE(texture->Fill(std::vector<uint8_t>(15)));  // not one level's bytes
    device_->SetTexture(0, texture);
    device_->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    DrawRhwQuad(*device_, RhwQuad(-0.5f, -0.5f, 1.5f, 1.5f, kWhite));
    // Pixel (1, 1) shows texel 3, white, straight from what Fill uploaded.
    EXPECT_EQ(PixelAt(Read(), 1, 1), FromArgb(kWhite));

    const Texture::Locked locked = texture->Lock();
    ASSERT_NE(locked.bits, nullptr);
    // The first lock reads the 16 bytes back from the device, and they match what was filled.
    EXPECT_EQ(std::memcmp(locked.bits, texels.data(), 16), 0);
    const uint32_t black = kBlack;
    // One pitch plus 4 bytes is row 1, texel 1, so the white texel becomes black.
    std::memcpy(locked.bits + locked.pitch + 4, &black, 4);
    texture->Unlock();
    DrawRhwQuad(*device_, RhwQuad(-0.5f, -0.5f, 1.5f, 1.5f, kWhite));
    EXPECT_EQ(PixelAt(Read(), 1, 1), FromArgb(kBlack));
    // Only the changed texel differs: (0, 0) is still red.
    EXPECT_EQ(PixelAt(Read(), 0, 0), FromArgb(kRed));

    // Signed bump texels come back as they went in (-128 aside, which is -127 on a device).
    const std::vector<uint8_t> bumps = {0x81, 0x7F, 0x00, 0x10, 0xF0, 0x40, 0x20, 0xC0};
    auto bump = device_->CreateTexture(2, 2, 1, Format::V8U8);
    ASSERT_TRUE(bump->Fill(bumps));
    EXPECT_EQ(std::vector<uint8_t>(bump->Lock().bits, bump->Lock().bits + 8), bumps);
}

// A full-target quad in any vertex format, written through the format's layout: normal
// (0, 0, -1), the given colour, and coordinates (u, 0.5) in every set it has.
std::vector<uint8_t> FormatQuad(VertexFormat format, uint32_t color, float u0, float u1) {
    // A negative offset marks an attribute the format lacks; each attribute present is written at
    // its offset.
    const VertexLayout& layout = LayoutOf(format);
    std::vector<uint8_t> bytes(size_t(layout.stride) * 4);
    // Top-left, top-right, bottom-left, bottom-right, in strip order, half a pixel outside the 16
    // by 16 target's edge pixels.
    const float corners[4][2] = {{-0.5f, -0.5f}, {15.5f, -0.5f}, {-0.5f, 15.5f}, {15.5f, 15.5f}};
    for (int i = 0; i < 4; ++i) {
        uint8_t* v = &bytes[size_t(i) * layout.stride];
        const float position[4] = {corners[i][0], corners[i][1], 0, 1};
        // position_size floats are taken from (x, y, 0, 1): three for transformed formats and four
        // for the Rhw formats, whose fourth float is 1.
        std::memcpy(v, position, size_t(layout.position_size) * 4);
        const float normal[3] = {0, 0, -1};
        // v is 0.5, the middle of the one-row textures.
        const float uv0[2] = {u0, 0.5f}, uv1[2] = {u1, 0.5f};
        if (layout.normal >= 0)
            std::memcpy(v + layout.normal, normal, sizeof normal);
        if (layout.color >= 0)
            std::memcpy(v + layout.color, &color, 4);
        if (layout.tex0 >= 0)
            std::memcpy(v + layout.tex0, uv0, sizeof uv0);
        if (layout.tex1 >= 0)
            std::memcpy(v + layout.tex1, uv1, sizeof uv1);
    }
    return bytes;
}

struct FormatCase {
    VertexFormat format;
    uint32_t stride;
    bool has_color;
    bool has_tex;
};

// Colour = texture x diffuse with texture (grey, white): the white texel shows only when the
// format carries coordinates (u = 0.75), the green only when it carries a colour.
TEST_P(RenderTest, EveryVertexFormatFeedsItsAttributes) {
    // The strides count 4 bytes per float plus 4 for a colour, e.g. PosColorTex has 3 + 2 floats
    // and a colour, 24 bytes, and RhwColorTex has 4 + 2 floats and a colour, 28 bytes.
    const FormatCase cases[] = {
        {VertexFormat::PosTex, 20, false, true},
        {VertexFormat::PosColorTex, 24, true, true},
        {VertexFormat::PosNormalTex, 32, false, true},
        {VertexFormat::PosTex2, 28, false, true},
        {VertexFormat::PosNormalColorTex, 36, true, true},
        {VertexFormat::PosNormal, 24, false, false},
        {VertexFormat::PosColor, 16, true, false},
        {VertexFormat::RhwColor, 20, true, false},
        {VertexFormat::RhwColorTex, 28, true, true},
    };
    // Transformed formats go through the picture-space projection, so FormatQuad's corners cover
    // the target for them just as for the Rhw formats.
    device_->SetTransform(TransformKind::Projection, OrthoOffCenterLH(0, 16, 16, 0, -5000, 5000));
    device_->SetTexture(0, MakeTexture(*device_, 2, 1, {0xFF808080, kWhite}));
    device_->SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
    device_->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    device_->SetTextureStageState(0, StageState::ColorArg2, TextureArg::Diffuse);
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.format)));
        EXPECT_EQ(LayoutOf(c.format).stride, c.stride);
        device_->Clear(ClearFlags::Target, 0xFF0000FF, 1, 0);
        device_->SetVertexFormat(c.format);
        // Green diffuse and u = 0.75 for set 0; set 1's u of 0 plays no part at stage 0.
        device_->SetStreamSource(MakeBuffer(*device_, FormatQuad(c.format, kGreen, 0.75f, 0)));
        device_->DrawPrimitive(Primitive::TriangleStrip, 0, 2);
        // Without coordinates the grey texel is sampled, giving 128, and without a colour the
        // diffuse is white; so PosNormal expects (128, 128, 128), RhwColor (0, 128, 0) and
        // PosColorTex (0, 255, 0).
        const int t = c.has_tex ? 255 : 128;
        EXPECT_TRUE(
            Near(PixelAt(Read(), 8, 8), {c.has_color ? 0 : t, t, c.has_color ? 0 : t, 255}, 1));
    }
}

// Two coordinate sets: stage 1 reads set 1 through its coordinate index.
TEST_P(RenderTest, SecondCoordinateSetFeedsStageOne) {
    device_->SetTransform(TransformKind::Projection, OrthoOffCenterLH(0, 16, 16, 0, -5000, 5000));
    // Stage 0 picks red or green by set 0's u, and stage 1 then multiplies by white or 0x40 by set
    // 1's u.
    device_->SetTexture(0, MakeTexture(*device_, 2, 1, {kRed, kGreen}));
    device_->SetTexture(1, MakeTexture(*device_, 2, 1, {kWhite, 0xFF404040}));
    device_->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    device_->SetTextureStageState(1, StageState::ColorOp, TextureOp::Modulate);
    device_->SetTextureStageState(1, StageState::ColorArg1, TextureArg::Texture);
    device_->SetTextureStageState(1, StageState::ColorArg2, TextureArg::Current);
    device_->SetTextureStageState(1, StageState::TexCoordIndex, 1u);
    device_->SetVertexFormat(VertexFormat::PosTex2);
    struct Case {
        float u0, u1;
        Rgba want;
    };
    for (const Case& c : {Case{0.25f, 0.25f, {255, 0, 0, 255}}, Case{0.25f, 0.75f, {64, 0, 0, 255}},
                          Case{0.75f, 0.75f, {0, 64, 0, 255}}}) {
        device_->SetStreamSource(
            MakeBuffer(*device_, FormatQuad(VertexFormat::PosTex2, 0, c.u0, c.u1)));
        device_->DrawPrimitive(Primitive::TriangleStrip, 0, 2);
        // u = 0.25 picks texel 0 and 0.75 picks texel 1, so red times 0x40 gives (64, 0, 0) and
        // green times 0x40 gives (0, 64, 0).
        EXPECT_TRUE(Near(PixelAt(Read(), 8, 8), c.want, 1)) << c.u0 << " " << c.u1;
    }
}

TEST_P(RenderTest, IndexedDrawWithSixteenBitIndices) {
    device_->SetVertexFormat(VertexFormat::RhwColorTex);
    device_->SetStreamSource(MakeBuffer(*device_, RhwQuad(4, 4, 12, 12, kGreen)));
    auto indices = device_->CreateIndexBuffer(6);
    // Two triangles share vertices 1 and 2 and together cover the quad's pixels 4..11.
    const uint16_t list[] = {0, 1, 2, 2, 1, 3};
    std::memcpy(indices->Lock().data(), list, sizeof list);
    indices->Unlock();
    device_->SetIndices(indices);
    device_->DrawIndexedPrimitive(Primitive::TriangleList, 0, 0, 4, 0, 2);
    EXPECT_EQ(PixelAt(Read(), 4, 4), FromArgb(kGreen));
    EXPECT_EQ(PixelAt(Read(), 11, 11), FromArgb(kGreen));
    // (12, 12) lies past the quad's far corner and stays black.
    EXPECT_EQ(PixelAt(Read(), 12, 12), FromArgb(kBlack));
    // An index past the vertices is refused instead of read.
    device_->Clear(ClearFlags::Target, kBlack, 1, 0);
    // 40000 is far past the 4 vertices, so the whole draw is refused and even the first triangle's
    // pixel (4, 4) stays black.
    const uint16_t bad[] = {0, 1, 2, 2, 1, 40000};
    std::memcpy(indices->Lock().data(), bad, sizeof bad);
    indices->Unlock();
    device_->DrawIndexedPrimitive(Primitive::TriangleList, 0, 0, 4, 0, 2);
    EXPECT_EQ(PixelAt(Read(), 4, 4), FromArgb(kBlack));
    // The out-of-reach index lies outside the first triangle: drawing that one is fine.
    device_->DrawIndexedPrimitive(Primitive::TriangleList, 0, 0, 4, 0, 1);
    EXPECT_EQ(PixelAt(Read(), 4, 4), FromArgb(kGreen));
    EXPECT_EQ(PixelAt(Read(), 11, 11), FromArgb(kBlack));
    // A base vertex that moves the indices past the vertices is refused too.
    device_->Clear(ClearFlags::Target, kBlack, 1, 0);
    // Base vertex 2 moves index 2 to vertex 4, one past the last of the 4 vertices.
    device_->DrawIndexedPrimitive(Primitive::TriangleList, 2, 0, 4, 0, 1);
    EXPECT_EQ(PixelAt(Read(), 4, 4), FromArgb(kBlack));
}

TEST_P(RenderTest, AlphaAndSignedFormatsSample) {
    device_->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    device_->SetTextureStageState(0, StageState::AlphaArg1, TextureArg::Texture);
    auto alpha = device_->CreateTexture(1, 1, 1, Format::A8);
    // A8 holds one alpha byte per texel, so colour reads as black and alpha as 0x40.
    alpha->Lock().bits[0] = 0x40;
    alpha->Unlock();
    device_->SetTexture(0, alpha);
    DrawRhwQuad(*device_, RhwQuad(0, 0, 16, 16, kWhite));
    EXPECT_EQ(PixelAt(Read(), 1, 1), (Rgba{0, 0, 0, 0x40}));
    auto x8 = device_->CreateTexture(1, 1, 1, Format::X8R8G8B8);
    const uint32_t texel = 0x00336699;
    // The unused top byte is 0, yet the pixel's alpha is 255, because X8R8G8B8 ignores that byte.
    std::memcpy(x8->Lock().bits, &texel, 4);
    x8->Unlock();
    device_->SetTexture(0, x8);
    DrawRhwQuad(*device_, RhwQuad(0, 0, 16, 16, kWhite));
    EXPECT_EQ(PixelAt(Read(), 1, 1), (Rgba{0x33, 0x66, 0x99, 255}));
}

TEST_P(RenderTest, DxtTextureDrawsItsBlockColours) {
    auto dxt = device_->CreateTexture(4, 4, 1, Format::Dxt1);
    ASSERT_NE(dxt, nullptr);
    // colour 0 = pure red (565: F800), colour 1 = pure blue (001F); rows: 0,0,1,1 per index.
    const uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x00, 0x55, 0x55};
    std::memcpy(dxt->Lock().bits, block, 8);
    dxt->Unlock();
    device_->SetTexture(0, dxt);
    device_->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    // The 4 by 4 block maps one texel to each pixel, and column 1 shows each row's colour.
    DrawRhwQuad(*device_, RhwQuad(-0.5f, -0.5f, 3.5f, 3.5f, kWhite));
    const Image image = Read();
    EXPECT_EQ(PixelAt(image, 1, 0), FromArgb(kRed));
    EXPECT_EQ(PixelAt(image, 1, 1), FromArgb(kRed));
    EXPECT_EQ(PixelAt(image, 1, 2), FromArgb(kBlue));
    EXPECT_EQ(PixelAt(image, 1, 3), FromArgb(kBlue));
}

TEST_P(RenderTest, EffectDrawsWithItsOwnProgramAndParameters) {
    auto effect = Effect::FromModule(*device_, "vellumo", 1);
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(effect->SetTechnique("Tint"));
    EXPECT_TRUE(effect->SetTexture("Picture", MakeTexture(*device_, 1, 1, {0xFFC88040})));
    const float green[4] = {0, 1, 0.5f, 1};
    EXPECT_TRUE(effect->SetFloatArray("TintColor", green));
    EXPECT_TRUE(effect->SetFloat("Amount", 1));
    EXPECT_TRUE(effect->SetMatrix("Transform", OrthoOffCenterLH(0, 16, 16, 0, -5000, 5000)));
    // An unknown parameter name is refused with false.
    EXPECT_FALSE(effect->SetFloat("NoSuchName", 5));
    device_->SetVertexFormat(VertexFormat::PosTex);
    device_->SetStreamSource(MakeBuffer(*device_, PictureQuad(16)));
    // Begin returns the technique's pass count, and Tint has one pass.
    const uint32_t passes = effect->Begin();
    ASSERT_EQ(passes, 1u);
    effect->BeginPass(0);
    device_->DrawPrimitive(Primitive::TriangleStrip, 0, 2);
    // With Amount 1 the pixel is the texel (200, 128, 64) times TintColor (0, 1, 0.5), which is
    // (0, 128, 32).
    EXPECT_TRUE(Near(PixelAt(Read(), 8, 8), {0, 128, 32, 255}, 1));
    // Set inside the pass, the value reaches the draw after CommitChanges only.
    effect->SetFloat("Amount", 0);
    device_->DrawPrimitive(Primitive::TriangleStrip, 0, 2);
    // Still tinted, because the new Amount waits for CommitChanges.
    EXPECT_TRUE(Near(PixelAt(Read(), 8, 8), {0, 128, 32, 255}, 1));
    effect->CommitChanges();
    device_->DrawPrimitive(Primitive::TriangleStrip, 0, 2);
    // Amount 0 leaves the plain texel, (200, 128, 64).
    EXPECT_TRUE(Near(PixelAt(Read(), 8, 8), {200, 128, 64, 255}, 1));
    effect->EndPass();
    effect->End();
    // After the pass the fixed-function stages draw again (diffuse: white).
    device_->DrawPrimitive(Primitive::TriangleStrip, 0, 2);
    EXPECT_EQ(PixelAt(Read(), 8, 8), FromArgb(kWhite));
}

TEST_P(RenderTest, AlphaTestKeepsPixelsThatPassTheReference) {
    struct Case {
        Compare func;
        uint32_t alpha;
        bool drawn;
    };
    device_->SetRenderState(RenderState::AlphaTestEnable, 1);
    // Each case's alpha is compared with this reference of 0x80 by the case's AlphaFunc.
    device_->SetRenderState(RenderState::AlphaRef, 0x80u);
    for (const Case& c : {Case{Compare::Greater, 0x81, true}, Case{Compare::Greater, 0x80, false},
                          Case{Compare::GreaterEqual, 0x80, true}, Case{Compare::Less, 0x7F, true},
                          Case{Compare::Less, 0x90, false}, Case{Compare::Never, 0xFF, false}}) {
        SCOPED_TRACE(c.alpha);
        device_->Clear(ClearFlags::Target, kBlack, 1, 0);
        device_->SetRenderState(RenderState::AlphaFunc, c.func);
        // Builds a green quad with the case's alpha in the top byte; a pixel that is drawn keeps
        // that alpha.
        DrawRhwQuad(*device_, RhwQuad(0, 0, 16, 16, c.alpha << 24 | 0x00FF00));
        // 0x81 passes Greater and 0x80 does not; GreaterEqual lets 0x80 through; Less passes 0x7F
        // but not 0x90; Never drops even 0xFF.
        EXPECT_EQ(PixelAt(Read(), 5, 5),
                  c.drawn ? (Rgba{0, 255, 0, int(c.alpha)}) : FromArgb(kBlack));
    }
}

// A frame with several stage setups, samplers, a render target and an effect: once its
// programs and samplers exist, drawing it again creates no GL object.
TEST_P(RenderTest, SteadyFramesCreateNoObjects) {
    auto target = device_->CreateRenderTarget(8, 8);
    auto texture = MakeTexture(*device_, 2, 2, {kRed, kGreen, kBlue, kWhite});
    auto quad = MakeBuffer(*device_, RhwQuad(0, 0, 8, 8, 0x80FFFFFF));
    auto effect = Effect::FromModule(*device_, "vellumo", 1);
    ASSERT_NE(effect, nullptr);
    // One frame is six draws into target (three stage ops by two address modes), then an effect
    // draw into the back buffer that reads target, then Present.
    auto frame = [&] {
        device_->SetRenderTarget(target);
        device_->SetVertexFormat(VertexFormat::RhwColorTex);
        device_->SetStreamSource(quad);
        device_->SetTexture(0, texture);
        for (TextureOp op : {TextureOp::SelectArg1, TextureOp::Modulate, TextureOp::Add}) {
            device_->SetTextureStageState(0, StageState::ColorOp, op);
            device_->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
            for (Address a : {Address::Wrap, Address::Mirror}) {
                device_->SetSamplerState(0, SamplerState::AddressU, a);
                device_->DrawPrimitive(Primitive::TriangleStrip, 0, 2);
            }
        }
        device_->SetRenderTarget(device_->BackBuffer());
        device_->SetTexture(0, target);
        effect->SetTexture("Picture", target);
        effect->Begin();
        effect->BeginPass(0);
        device_->DrawPrimitive(Primitive::TriangleStrip, 0, 2);
        effect->EndPass();
        effect->End();
        device_->Present();
    };
    frame();
    // The first frame creates every program and sampler the frame needs, and Stats counts them.
    const BackendStats first = device_->Stats();
    EXPECT_GE(first.programs, 4u);  // three stage setups and the effect
    // At least two samplers, because the frame uses both wrap and mirror addressing.
    EXPECT_GE(first.samplers, 2u);
    for (int i = 0; i < 3; ++i) {
        frame();
    }
    // Three more identical frames leave every count unchanged, so later frames reuse what the
    // first one created.
    EXPECT_EQ(device_->Stats(), first);
}

// Runs every RenderTest twice, named by the parameter: true as ClipControl and false as
// FlipInShader.
INSTANTIATE_TEST_SUITE_P(Origin, RenderTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "ClipControl" : "FlipInShader";
                         });

TEST(RenderTargetTest, NewTargetsAndTheBackBufferHaveTheirSizes) {
    // Not a RenderTest: a 20 by 10 device made without HeadlessDevice's third argument.
    auto device = testing::HeadlessDevice(20, 10);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->BackBufferWidth(), 20u);
    EXPECT_EQ(device->BackBufferHeight(), 10u);
    // Reading the back buffer gives its full 20 by 10 size.
    const Image image = device->ReadPixels(nullptr);
    EXPECT_EQ(image.width, 20u);
    EXPECT_EQ(image.height, 10u);
    // A zero width or height creates no object, and both calls return null.
    EXPECT_EQ(device->CreateRenderTarget(0, 4), nullptr);
    EXPECT_EQ(device->CreateTexture(4, 0, 1, Format::A8R8G8B8), nullptr);
    // A plain texture cannot become the render target.
    device->SetRenderTarget(device->CreateTexture(4, 4, 1, Format::A8R8G8B8));
    EXPECT_EQ(device->GetRenderTarget(), device->BackBuffer());
}

}  // namespace
}  // namespace vellumo::gfx
