/*
 * Tests the typed scene parameters. Scaled integers give Result as value × scale + offset, either
 * as a float or as a byte truncated to its low eight bits. Other tests cover the speed clock,
 * sector and direction vectors, packed colours, rectangles with inclusive edges, quads and
 * default-keeping strings. Several types are read from FixtureBytes through ResourceBuffer and
 * VL_IOF_R, then written through VL_IOF_W and compared byte for byte.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "archive/archive_reader.h"
#include "archive/archive_writer.h"
#include "params/media_color.h"
#include "params/media_direction.h"
#include "params/media_rectangle.h"
#include "params/random.h"
#include "params/scaled_param.h"
#include "support/fixture_bytes.h"

namespace vellumo {
namespace {

using testing::FixtureBytes;

struct ScaledCase {
    const char* name;
    float scale;
    float offset;
    std::uint32_t value;
    // Written as a float even for byte results; the byte test casts it to std::uint8_t before
    // comparing.
    float expected;
};

// 0x80000000 must come out as +2147483648, so the stored value is treated as unsigned, not as a
// negative int.
TEST(ScaledParam, FloatResultIsValueTimesScalePlusOffset) {
    const ScaledCase cases[] = {
        {"time 150", 0.01f, 0, 150, 1.5f},
        {"time 0", 0.01f, 0, 0, 0.0f},
        {"speed 50 at 0.02", 0.02f, 0, 50, 1.0f},
        {"large values stay positive", 1.0f, 0, 0x80000000u, 2147483648.0f},
        {"offset", 0.5f, 10, 4, 12.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UINTSclaleTo<float> param(c.scale, c.offset);
        param.Set(c.value);
        EXPECT_FLOAT_EQ(param.Result(), c.expected);
    }
}

// 130 × 2 = 260 keeps its low eight bits, 260 − 256 = 4. Transparency 100 gives −2.55 × 100 + 255
// = 0. 5 × 0.5 = 2.5 truncates to 2.
TEST(ScaledParam, ByteResultTruncatesAndKeepsTheLowEightBits) {
    const ScaledCase cases[] = {
        {"200", 2.0f, 0, 100, 200},
        {"260 wraps to 4", 2.0f, 0, 130, 4},
        {"transparency 0 is opaque", -2.55f, 255, 0, 255},
        {"transparency 100 is clear", -2.55f, 255, 100, 0},
        {"truncation toward zero", 0.5f, 0, 5, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UINTSclaleTo<std::uint8_t> param(c.scale, c.offset);
        param.Set(c.value);
        EXPECT_EQ(param.Result(), static_cast<std::uint8_t>(c.expected));
    }
}

// Result must be recomputed after every way the value or scaling can change. TimeParam 50 gives
// 0.5 (scale 0.01), and read 275 gives 2.75. Value 10 with the new scaling gives 10 × 0.1 + 1 = 2.
TEST(ScaledParam, ResultFollowsConstructionReadingAndCopying) {
    TimeParam fade(50);
    EXPECT_FLOAT_EQ(fade.Result(), 0.5f);

    FixtureBytes bytes;
    bytes.U32(275);
    ResourceBuffer buffer(bytes.Data());
    VL_IOF_R<ResourceBuffer> reader(buffer);
    fade.ReadValue(reader, "fade");
    EXPECT_FLOAT_EQ(fade.Result(), 2.75f);

    TimeParam copy(fade);
    EXPECT_FLOAT_EQ(copy.Result(), 2.75f);
    TimeParam assigned;
    assigned = fade;
    EXPECT_FLOAT_EQ(assigned.Result(), 2.75f);

    UINTSclaleTo<float> rescaled(1.0f, 0.0f, 10);
    rescaled.SetScaling(0.1f, 1.0f);
    EXPECT_FLOAT_EQ(rescaled.Result(), 2.0f);
}

TEST(MediaSpeedParam, ClockAdvancesByAtMostAFifthOfASecondAndNeverBackwards) {
    // 50 × 0.02 = 1.0, so the clock moves at the frame's own pace until the cap applies.
    MediaSpeedParam speed(0.02f, 0.0f, 50);  // real time
    struct Step {
        float time;
        float clock;
    };
    // Times 0.1 and 0.2 pass through. The jump to 1.0 is capped at 0.2, giving 0.4. The step back
    // to 0.5 holds 0.4. Then 0.5 to 0.6 adds 0.1, giving 0.5.
    const Step steps[] = {{0.1f, 0.1f}, {0.2f, 0.2f}, {1.0f, 0.4f}, {0.5f, 0.4f}, {0.6f, 0.5f}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.time);
        EXPECT_NEAR(speed.Advance(step.time), step.clock, 1e-6f);
    }
}

TEST(MediaSector, NinetyDegreesWithoutSpreadPointsUpOnAScreenWithYDown) {
    // With no spread the scripted draw cannot move the angle; 90 degrees gives (0, −1) because up
    // is negative y.
    MediaSector sector(90, 0);
    ScopedRandomScript script({12345});
    const Vec3 direction = sector.RandomDirection();
    EXPECT_NEAR(direction.x, 0.0f, 1e-6f);
    EXPECT_NEAR(direction.y, -1.0f, 1e-6f);
    EXPECT_EQ(direction.z, 0.0f);
}

TEST(MediaSector, SpreadJittersTheAngleByRandomRange) {
    // The draw 32767 maps to the top of the jitter range, +spread.
    MediaSector sector(0, 90);
    ScopedRandomScript script({32767});  // jitter +90: angle 90, upward
    const Vec3 direction = sector.RandomDirection();
    EXPECT_NEAR(direction.x, 0.0f, 1e-6f);
    EXPECT_NEAR(direction.y, -1.0f, 1e-6f);
}

TEST(MediaSector, StoredAsAngleThenSpread) {
    FixtureBytes bytes;
    bytes.U32(45).U32(10);
    ResourceBuffer buffer(bytes.Data());
    VL_IOF_R<ResourceBuffer> reader(buffer);
    MediaSector sector;
    sector.ReadValue(reader, "direction");
    EXPECT_EQ(sector.Value(), 45u);
    EXPECT_EQ(sector.spread.Value(), 10u);
    VL_IOF_W writer;
    sector.WriteValue(writer, "direction");
    // Writing back gives the same bytes, so the angle comes first and the spread second in both
    // directions.
    EXPECT_EQ(writer.Bytes(), bytes.Data());
}

TEST(MediaDirection, AxesAreTheXAndYAxesTurnedAboutZ) {
    // A 90-degree turn takes the x axis (1,0) to (0,1) and the y axis (0,1) to (−1,0).
    MediaDirection direction(90);
    direction.UpdateAxes();
    EXPECT_NEAR(direction.XAxis().x, 0.0f, 1e-6f);
    EXPECT_NEAR(direction.XAxis().y, 1.0f, 1e-6f);
    EXPECT_NEAR(direction.YAxis().x, -1.0f, 1e-6f);
    EXPECT_NEAR(direction.YAxis().y, 0.0f, 1e-6f);
    direction.Set(0);  // axes follow only when asked
    EXPECT_NEAR(direction.XAxis().y, 1.0f, 1e-6f);
}

TEST(MediaColor, SplitsTheStoredOrderAndBuildsVertexColours) {
    MediaColor color(0x00102030);  // blue 0x10, green 0x20, red 0x30
    EXPECT_EQ(color.Red(), 0x30);
    EXPECT_EQ(color.Green(), 0x20);
    EXPECT_EQ(color.Blue(), 0x10);
    // ToArgb puts the given alpha in the top byte, then red, green and blue: 0x80, 0x30, 0x20,
    // 0x10.
    EXPECT_EQ(color.ToArgb(0x80), 0x80302010u);
}

TEST(MediaRectangle, ContainsIncludesItsEdges) {
    // From the member order: left 10, right 20, top 30, bottom 40. Points on any edge count as
    // inside.
    MediaRectangle area(10, 20, 30, 40);
    struct Probe {
        float x, y;
        bool inside;
    };
    const Probe probes[] = {{10, 30, true},    {20, 40, true},     {15, 35, true},
                            {9.9f, 35, false}, {15, 40.1f, false}, {21, 30, false}};
    for (const auto& p : probes)
        EXPECT_EQ(area.Contains(p.x, p.y), p.inside) << p.x << "," << p.y;
}

TEST(MediaRectangle, StoredAsSixIntsInMemberOrder) {
    FixtureBytes bytes;
    // The order is left, right, top, bottom, x, y. The negative x checks that the fields are
    // signed.
    bytes.I32(1).I32(2).I32(3).I32(4).I32(-5).I32(6);
    ResourceBuffer buffer(bytes.Data());
    VL_IOF_R<ResourceBuffer> reader(buffer);
    MediaRectangle area;
    area.ReadValue(reader, "area");
    EXPECT_EQ(area.left.Value(), 1);
    EXPECT_EQ(area.right.Value(), 2);
    EXPECT_EQ(area.top.Value(), 3);
    EXPECT_EQ(area.bottom.Value(), 4);
    EXPECT_EQ(area.x.Value(), -5);
    EXPECT_EQ(area.y.Value(), 6);
    VL_IOF_W writer;
    area.WriteValue(writer, "area");
    EXPECT_EQ(writer.Bytes(), bytes.Data());
}

TEST(MediaQuad, ReadsFourCornersOfThreeFloats) {
    FixtureBytes bytes;
    const float corners[4][3] = {{623.03f, -105.93f, 0},
                                 {623.03f, 609.25f, 0},
                                 {1292.38f, -105.93f, 0},
                                 {1292.38f, 609.25f, 0}};
    for (const auto& c : corners)
        bytes.F32(c[0]).F32(c[1]).F32(c[2]);
    ResourceBuffer buffer(bytes.Data());
    VL_IOF_R<ResourceBuffer> reader(buffer);
    MediaQuad quad;
    quad.ReadValue(reader, "quad");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quad.corners[i].Value(), (Vec3{corners[i][0], corners[i][1], corners[i][2]}));
    }
    // Four corners × three floats × four bytes = 48, so reading consumes exactly that much.
    EXPECT_EQ(buffer.Offset(), 48u);
    VL_IOF_W writer;
    quad.WriteValue(writer, "quad");
    EXPECT_EQ(writer.Bytes(), bytes.Data());
}

TEST(MediaParam, EmptyStoredStringKeepsTheDefaultText) {
    MediaParamT<vl_string> text(u"Hello");
    FixtureBytes bytes;
    bytes.Str(u"");
    ResourceBuffer buffer(bytes.Data());
    VL_IOF_R<ResourceBuffer> reader(buffer);
    // An empty stored string leaves the value from construction in place instead of clearing it.
    text.ReadValue(reader, "text");
    EXPECT_EQ(text.Value(), u"Hello");
}

}  // namespace
}  // namespace vellumo
