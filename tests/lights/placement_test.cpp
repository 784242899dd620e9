// Placement of the picture on the target: fitted rectangle, fit and picture-position
// matrices, border quads and the published quad, for worked sizes.

#include <gtest/gtest.h>

#include <cmath>

#include "lights/placement.h"

namespace vellumo {
namespace {

// One worked case: picture size W×H, target size w×h, the picture-position mode, and the results
// expected for them.
struct PlacementCase {
    const char* name;
    float W, H, w, h;
    std::int32_t position;
    // Left, top, right, bottom on the target: 800×600 fitted on 1600×900 is 1200 wide, so 200 to
    // 1400 across.
    IntRect fitted;
    // Picture size over target size along the binding side, such as 600/900 when height binds or
    // 1600/800 when width binds.
    float ratio;
    // Where the picture's top-left and bottom-right corners land on the target.
    float left, top, right, bottom;
};

// Prints the case name, so a failing row is named in the output.
std::ostream& operator<<(std::ostream& out, const PlacementCase& c) {
    return out << c.name;
}

// Runs the same checks over every worked case in the table below.
class PlacementTable : public ::testing::TestWithParam<PlacementCase> {};

// 800×600 on 1600×900: height-bound, fitted 1200×900 at x 200, k = 600/900.
// 1600×400 on 800×600: width-bound, fitted 800×200 at y 200, k = 2.
INSTANTIATE_TEST_SUITE_P(WorkedSizes, PlacementTable,
                         ::testing::Values(PlacementCase{"Fit4x3On16x9",
                                                         800,
                                                         600,
                                                         1600,
                                                         900,
                                                         kPictureFit,
                                                         {200, 0, 1400, 900},
                                                         600.0f / 900.0f,
                                                         200,
                                                         0,
                                                         1400,
                                                         900},
                                           PlacementCase{"Fill4x3On16x9CutsTopAndBottom",
                                                         800,
                                                         600,
                                                         1600,
                                                         900,
                                                         kPictureFill,
                                                         {200, 0, 1400, 900},
                                                         600.0f / 900.0f,
                                                         0,
                                                         -150,
                                                         1600,
                                                         1050},
                                           PlacementCase{"Stretch4x3On16x9",
                                                         800,
                                                         600,
                                                         1600,
                                                         900,
                                                         kPictureStretch,
                                                         {200, 0, 1400, 900},
                                                         600.0f / 900.0f,
                                                         0,
                                                         0,
                                                         1600,
                                                         900},
                                           PlacementCase{"OffscreenStretches",
                                                         800,
                                                         600,
                                                         1600,
                                                         900,
                                                         kPictureOffscreen,
                                                         {200, 0, 1400, 900},
                                                         600.0f / 900.0f,
                                                         0,
                                                         0,
                                                         1600,
                                                         900},
                                           PlacementCase{"UnknownPositionFits",
                                                         800,
                                                         600,
                                                         1600,
                                                         900,
                                                         7,
                                                         {200, 0, 1400, 900},
                                                         600.0f / 900.0f,
                                                         200,
                                                         0,
                                                         1400,
                                                         900},
                                           PlacementCase{"FitWideLetterbox",
                                                         1600,
                                                         400,
                                                         800,
                                                         600,
                                                         kPictureFit,
                                                         {0, 200, 800, 400},
                                                         2,
                                                         0,
                                                         200,
                                                         800,
                                                         400},
                                           PlacementCase{"FillWideCutsSides",
                                                         1600,
                                                         400,
                                                         800,
                                                         600,
                                                         kPictureFill,
                                                         {0, 200, 800, 400},
                                                         2,
                                                         -800,
                                                         0,
                                                         1600,
                                                         600},
                                           PlacementCase{"StretchWide",
                                                         1600,
                                                         400,
                                                         800,
                                                         600,
                                                         kPictureStretch,
                                                         {0, 200, 800, 400},
                                                         2,
                                                         0,
                                                         0,
                                                         800,
                                                         600},
                                           PlacementCase{"SameAspectFillsInEveryMode",
                                                         640,
                                                         480,
                                                         320,
                                                         240,
                                                         kPictureFill,
                                                         {0, 0, 320, 240},
                                                         2,
                                                         0,
                                                         0,
                                                         320,
                                                         240}),
                         [](const auto& info) { return std::string(info.param.name); });

// The fitted rectangle does not depend on the mode, since every row sharing sizes expects the same
// rectangle. Only where the corners land varies: fit lands on the fitted rectangle, stretch and
// offscreen on the whole target, fill beyond it, and unknown mode 7 acts as fit.
TEST_P(PlacementTable, FitsAndPlacesThePicture) {
    const PlacementCase& c = GetParam();
    // Fields are picture size, target size, mode, back-buffer size (the target size again here),
    // and an unset flag for a pushed size.
    const PlacementInput input{c.W, c.H, c.w, c.h, c.position, c.w, c.h, false};
    const Placement p = ComputePlacement(input);
    EXPECT_EQ(p.fitted_rect, c.fitted);
    EXPECT_FLOAT_EQ(p.ratio, c.ratio);

    // TransformCoord applies the left factor first, so a point goes through picture_position in
    // picture pixels and then through fit onto the target.
    const Mat4 chain = p.picture_position * p.fit;
    const Vec3 top_left = TransformCoord({0, 0, 0}, chain);
    // The bottom-right corner is the picture's full size, W×H.
    const Vec3 bottom_right = TransformCoord({c.W, c.H, 0}, chain);
    // Fill 800×600 on 1600×900 gives a 2400×1800 picture scaled to 1600×1200. It is centred, so
    // 150 is cut above and below, which gives top −150 and bottom 1050.
    EXPECT_NEAR(top_left.x, c.left, 0.01f);
    EXPECT_NEAR(top_left.y, c.top, 0.01f);
    EXPECT_NEAR(bottom_right.x, c.right, 0.01f);
    EXPECT_NEAR(bottom_right.y, c.bottom, 0.01f);

    // The fitted quad is the fitted rectangle, bottom-left first, at depth 1.
    EXPECT_EQ(p.fitted_quad[0],
              (PosTexVertex{p.fitted_left, p.fitted_top + p.fitted_height, 1, 0, 1}));
    // Vertices are x, y, depth, u, v. The last corner is top-right with u 1, v 0; the first was
    // bottom-left with u 0, v 1.
    EXPECT_EQ(p.fitted_quad[3],
              (PosTexVertex{p.fitted_left + p.fitted_width, p.fitted_top, 1, 1, 0}));
}

// Traced: (0,0) shifts to (−100,−75), scales by 4/3 to (−133.3,−100), scales by 1.5 to
// (−200,−150), then shifts by 200 to (0,−150). That is the fill row's top-left.
TEST(PlacementTest, MatricesFollowTheFormulas) {
    // Fill, 800×600 on 1600×900: s = 1600/1200, offsets (1 − s)/2 × W / s = −100 and −75.
    const Placement p = ComputePlacement({800, 600, 1600, 900, kPictureFill, 1600, 900, false});
    // The fitted 1200 width must grow by this factor, 4/3, to cover the 1600 target.
    const float s = 1600.0f / 1200.0f;
    EXPECT_FLOAT_EQ(p.scale_x, s);
    EXPECT_FLOAT_EQ(p.scale_y, s);
    // (1 − 4/3)/2 × 800 / (4/3) = −100 and (1 − 4/3)/2 × 600 / (4/3) = −75, so the picture scales
    // about its centre.
    EXPECT_NEAR(p.offset_x, -100, 1e-3);
    EXPECT_NEAR(p.offset_y, -75, 1e-3);
    EXPECT_EQ(p.picture_position, Translation(p.offset_x, p.offset_y, 0) * Scaling(s, s, 1));
    // Fit scales by 900/600 = 1.5, the inverse of the ratio, and then shifts right by the fitted
    // rectangle's left edge.
    EXPECT_EQ(p.fit, Scaling(1.5f, 1.5f, 1) * Translation(200, 0, 0));
    // Bottom 900 and top 0, so y grows downward in target pixels, with a depth range of ±5000.
    EXPECT_EQ(p.projection, OrthoOffCenterLH(0, 1600, 900, 0, -5000, 5000));
    // Only x must stretch for fill here, since the height-bound fit already fills the 900 rows; y
    // keeps 1.
    EXPECT_FLOAT_EQ(p.fill_ratio_x, s);
    EXPECT_FLOAT_EQ(p.fill_ratio_y, 1);
}

// The four strips lie in picture pixels around the 800×600 picture, whatever the 400×300 target.
TEST(PlacementTest, BorderQuadsSurroundThePictureThreeSizesDeep) {
    const Placement p = ComputePlacement({800, 600, 400, 300, kPictureFit, 400, 300, false});
    // Three times the 800 width. The same 2400 is used above and below, not three times the 600
    // height.
    const float t = 2400;
    struct Bounds {
        float x0, y0, x1, y1;
    };
    // Left and right strips span only the picture's height, while the top and bottom strips span
    // the full width including the corners.
    const Bounds expected[4] = {
        {-t, 0, 0, 600}, {800, 0, 800 + t, 600}, {-t, -t, 800 + t, 0}, {-t, 600, 800 + t, 600 + t}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QuadVertices& q = p.border_quads[size_t(i)];
        // Each strip has the order bottom-left, top-left, bottom-right, top-right, at depth 0,
        // with texture coordinates covering 0 to 1.
        EXPECT_EQ(q[0], (PosTexVertex{expected[i].x0, expected[i].y1, 0, 0, 1}));
        EXPECT_EQ(q[1], (PosTexVertex{expected[i].x0, expected[i].y0, 0, 0, 0}));
        EXPECT_EQ(q[2], (PosTexVertex{expected[i].x1, expected[i].y1, 0, 1, 1}));
        EXPECT_EQ(q[3], (PosTexVertex{expected[i].x1, expected[i].y0, 0, 1, 0}));
    }
}

// The back buffer here is 800×600 while the target is 400×300.
TEST(PlacementTest, PublishedQuadIsInBackBufferPixelsUnlessASizeIsPushed) {
    // A 400×300 target of an 800×600 back buffer: the published quad is twice as large.
    const Placement normal = ComputePlacement({800, 600, 400, 300, kPictureFit, 800, 600, false});
    // Corner 2 is bottom-right; unpushed, it is in back-buffer pixels, so it lies at 800×600.
    EXPECT_EQ(normal.published_quad[2], (PosTexVertex{800, 600, 1, 1, 1}));
    const Placement pushed = ComputePlacement({800, 600, 400, 300, kPictureFit, 800, 600, true});
    // With the flag set, the same corner uses the 400×300 target size instead.
    EXPECT_EQ(pushed.published_quad[2], (PosTexVertex{400, 300, 1, 1, 1}));
}

// Zero picture and target sizes under modes 0 to 3 must not divide into infinities or NaN anywhere
// in the placement chain.
TEST(PlacementTest, ZeroSizesStayFinite) {
    for (const std::int32_t position : {0, 1, 2, 3}) {
        const Placement p = ComputePlacement({0, 0, 0, 0, position, 0, 0, false});
        for (const auto& row : (p.picture_position * p.fit).m)
            for (const float value : row)
                EXPECT_TRUE(std::isfinite(value)) << "position " << position;
    }
}

// StorePlacement copies the mode, picture size, fitted rectangle and inverse scale into the
// context, which then rebuilds the placement chain itself.
TEST(PlacementTest, StoreFillsTheScreenContext) {
    ScreenContext context;
    const PlacementInput input{800, 600, 1600, 900, kPictureFill, 1600, 900, false};
    const Placement p = ComputePlacement(input);
    StorePlacement(input, p, context);
    EXPECT_EQ(context.picture_position, kPictureFill);
    EXPECT_EQ(context.image_width, 800);
    EXPECT_EQ(context.image_height, 600);
    EXPECT_EQ(context.fitted_rect, (IntRect{200, 0, 1400, 900}));
    // The inverse of the fill scale 4/3: 1200/1600 = 0.75.
    EXPECT_FLOAT_EQ(context.inverse_scale_x, 1200.0f / 1600.0f);
    EXPECT_EQ(context.PlacementChain(), p.picture_position * p.fit);
    // The camera rests while the picture is offscreen.
    context.camera = Scaling(2, 2, 1);
    EXPECT_EQ(context.WorldChain(), context.camera * p.picture_position * p.fit);
    context.picture_position = kPictureOffscreen;
    // With the offscreen mode the camera is left out, so the chain equals the bare placement.
    EXPECT_EQ(context.WorldChain(), p.picture_position * p.fit);
}

}  // namespace
}  // namespace vellumo
