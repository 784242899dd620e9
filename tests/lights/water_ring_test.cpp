#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "layer_fixture.h"
#include "lights/water_ring_light.h"
#include "params/random.h"
#include "scene/state_writer.h"

namespace vellumo {
namespace {

using gfx::testing::FromArgb;
using gfx::testing::Near;
using gfx::testing::PixelAt;
using testing::PictureLink;
using testing::SceneWorld;

// ---- The grid ----

struct GridCase {
    float aspect;  // picture height ÷ width
    float row_factor, column_factor;
    std::uint32_t columns, rows;
    float width;
};

TEST(WaterSurface, GridFollowsThePictureAndKeepsWithinTheCellCap) {
    const GridCase cases[] = {
        {0.75f, 1, 1, 128, 96, 40},         // a 4:3 picture with the defaults
        {0.75f, 1, 3, 226, 288, 40},        // 384 columns: capped by reducing the columns
        {1.0f, 1, 1, 128, 128, 30},         // square
        {0.0f, 1, 1, 128, 128, 30},         // no size: square, not an endless plane
        {NAN, 1, 1, 128, 128, 30},          // damaged
        {0.01f, 1, 1, 128, 4, 3000},        // a sliver: still an interior to drop in
        {0.75f, 4e7f, 4e7f, 4, 16384, 40},  // a document's huge factors stay bounded
        {0.75f, 0, 0, 4, 4, 40},            // factors of zero
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.aspect);
        SCOPED_TRACE(c.column_factor);
        WaterSurface water;
        water.Setup(c.aspect, c.row_factor, c.column_factor);
        EXPECT_EQ(water.Columns(), c.columns);
        EXPECT_EQ(water.Rows(), c.rows);
        EXPECT_LE(water.Cells(), WaterSurface::kMaxCells);
        EXPECT_FLOAT_EQ(water.Width(), c.width);
        EXPECT_FLOAT_EQ(water.Depth(), 30);
        EXPECT_EQ(water.Heights().size(), water.Cells());
    }
}

TEST(WaterSurface, StripCoversEveryCellWithIndicesInsideTheGrid) {
    WaterSurface water;
    water.Setup(1.0f, 0.05f, 0.05f);  // the smallest grid: 4 × 4
    for (const float columns : {0.05f, 0.1f, 1.0f}) {
        water.Setup(0.75f, 1, columns);
        const std::uint32_t n = water.Cells();
        const std::uint32_t C = water.Columns();
        std::vector<std::uint16_t> indices(2 * n);
        water.WriteIndices(indices);
        std::set<std::pair<int, int>> cells_seen;  // (column, row) of each cell's top-left
        for (std::size_t i = 2; i < indices.size(); ++i) {
            const std::uint16_t t[3] = {indices[i - 2], indices[i - 1], indices[i]};
            for (const std::uint16_t index : t)
                ASSERT_LT(index, n);
            if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2])
                continue;
            int min_c = C, min_r = 1 << 20, max_c = 0, max_r = 0;
            for (const std::uint16_t index : t) {
                min_c = std::min<int>(min_c, index % C);
                max_c = std::max<int>(max_c, index % C);
                min_r = std::min<int>(min_r, index / C);
                max_r = std::max<int>(max_r, index / C);
            }
            ASSERT_EQ(max_c - min_c, 1);  // every triangle is half of one cell
            ASSERT_EQ(max_r - min_r, 1);
            cells_seen.insert({min_c, min_r});
        }
        EXPECT_EQ(cells_seen.size(), std::size_t(C - 1) * (water.Rows() - 1));
    }
}

// ---- Settings ----

struct DampingCase {
    std::uint32_t value;
    float damping;
};

TEST(WaterRingLight, DampingFromItsValue) {
    const DampingCase cases[] = {
        {100, 0.999f}, {0, 0.9f},      {50, 0.99f},
        {25, 0.945f},  {1000, 0.999f},  // beyond 100 the surface would gain energy every step
    };
    for (const DampingCase& c : cases) {
        VL_WaterRingLight light;
        light.damping.Set(c.value);
        EXPECT_NEAR(light.Settings().damping, c.damping, 1e-6f) << c.value;
    }
    VL_WaterRingLight light;
    const WaterSettings s = light.Settings();
    EXPECT_FLOAT_EQ(s.speed, 1);
    EXPECT_FLOAT_EQ(s.impulse, 0.45f);
    EXPECT_FLOAT_EQ(s.depth, 0.2f);
}

// ---- Drops ----

TEST(WaterRingLight, DropsFallEveryTwoSecondsAtRateThirty) {
    VL_WaterRingLight light;
    light.Water().Setup(0.75f, 1, 1);
    std::vector<float> drops;
    float last = 0;
    for (int frame = 0; frame <= 60 * 9; ++frame) {
        const float t = static_cast<float>(frame) / 60.0f;
        light.FrameMove(t);
        StateWriter out;
        light.WriteState(out);
        const std::string json = out.Finish();
        const auto at = json.find("\"last_drop_time\": ");
        ASSERT_NE(at, std::string::npos);
        const float drop_time = std::stof(json.substr(at + 18));
        if (drop_time != last)
            drops.push_back(drop_time);
        last = drop_time;
    }
    // The first frame past each two seconds since the last drop.
    ASSERT_EQ(drops.size(), 4u);
    float previous = 0;
    for (const float drop : drops) {
        EXPECT_GT(drop - previous, 2.0f - 1e-4f) << drop;
        EXPECT_LE(drop - previous, 2.0f + 1.0f / 60.0f + 1e-4f) << drop;
        previous = drop;
    }
}

TEST(WaterSurface, DropTakesTheColumnThenTheRowFromTheGenerator) {
    WaterSurface water;
    water.Setup(0.75f, 1, 1);  // 128 × 96
    water.settings.impulse = 1.6f;
    const ScopedRandomScript script({130, 200});
    water.Drop();
    // column 130 % 126 + 1 = 5, row 200 % 94 + 1 = 13
    const std::uint32_t C = water.Columns();
    auto v = [&](int c, int r) { return water.Velocities()[std::size_t(r) * C + c]; };
    EXPECT_FLOAT_EQ(v(5, 13), -0.4f);
    for (const auto& [dc, dr] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
        EXPECT_FLOAT_EQ(v(5 + dc, 13 + dr), -0.2f);
    for (const auto& [dc, dr] : {std::pair{-1, -1}, {1, -1}, {-1, 1}, {1, 1}})
        EXPECT_FLOAT_EQ(v(5 + dc, 13 + dr), -0.1f);
    float total = 0;
    for (const float velocity : water.Velocities())
        total += velocity;
    EXPECT_FLOAT_EQ(total, -1.6f);
}

// ---- The step ----

TEST(WaterSurface, RingSpreadsSymmetricallyKeepsTheMeanAndDies) {
    WaterSurface water;
    water.Setup(1.0f, 1.0f, 33.0f / 128.0f);  // 32 × 32
    ASSERT_EQ(water.Columns(), 32u);
    water.settings.damping = 0.9f;
    const ScopedRandomScript script({15, 15});  // the drop at (16, 16)
    water.Drop();
    // Two steps: eight sub-steps, so the edges' influence is still far from the probes.
    for (int step = 0; step < 2; ++step)
        water.Step();
    const std::uint32_t C = water.Columns();
    auto h = [&](int c, int r) { return water.Heights()[std::size_t(r) * C + c]; };
    // The ring: equal heights at equal offsets on both axes and both sides.
    for (const int d : {1, 2, 3}) {
        EXPECT_NEAR(h(16 + d, 16), h(16 - d, 16), 1e-6f) << d;
        EXPECT_NEAR(h(16, 16 + d), h(16 + d, 16), 1e-6f) << d;
        EXPECT_NEAR(h(16 + d, 16 + d), h(16 - d, 16 - d), 1e-6f) << d;
    }
    EXPECT_GT(std::fabs(h(16 + 3, 16)), 1e-5f);  // it has spread
    float sum = 0;
    for (const float height : water.Heights())
        sum += height;
    EXPECT_NEAR(sum, 0, 1e-3f);  // the mean is taken out every sub-step
    for (int step = 0; step < 300; ++step)
        water.Step();
    float biggest = 0;
    for (const float height : water.Heights())
        biggest = std::max(biggest, std::fabs(height));
    EXPECT_LT(biggest, 1e-4f);
}

// ---- Vertices ----

TEST(WaterSurface, FlatSurfaceSeenFromAboveIsClearAndUndistorted) {
    WaterSurface water;
    water.Setup(0.75f, 1, 1);
    std::vector<WaterVertex> vertices(water.Cells());
    const auto& table = RefractionTable();
    const std::uint32_t C = water.Columns();
    const std::size_t centre = std::size_t(water.Rows() / 2) * C + C / 2;
    water.WriteVertices(VL_WaterRingLight::kEye, vertices);
    // Seen from straight above it, the centre vertex reads the table's last entry.
    water.WriteVertices({vertices[centre].x, 120, vertices[centre].z}, vertices);
    const WaterVertex& middle = vertices[centre];
    EXPECT_EQ(middle.colour, table[255].colour);
    EXPECT_FLOAT_EQ(middle.u, (1 - 0.05f * 0.2f) * middle.x / water.Width() + 0.5f);
    water.WriteVertices(VL_WaterRingLight::kEye, vertices);
    EXPECT_EQ(table[255].colour, 0u);
    EXPECT_EQ(table[0].colour, 0xFD000000u);  // 255³ ÷ 65536 = 253
    // Straight down, the bottom shows the picture where it lies, pulled in by w = 0.99.
    const float w = 1 - 0.05f * 0.2f;
    EXPECT_NEAR(middle.u, w * middle.x / water.Width() + 0.5f, 1e-3f);
    EXPECT_NEAR(middle.v, w * middle.z / water.Depth() + 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(middle.ny, 1);
    // Corners stay inside the picture and in order.
    EXPECT_LT(vertices.front().u, 0.05f);
    EXPECT_LT(vertices.front().v, 0.05f);
    EXPECT_GT(vertices.back().u, 0.95f);
    EXPECT_GT(vertices.back().v, 0.95f);
}

TEST(WaterSurface, WildSurfacesAndWidePicturesGiveFiniteCoordinates) {
    // A surface tilted away from the eye reads the table's first entry, and rays that would
    // miss the bottom's sphere (a wide plane) stop where they start instead of giving NaN.
    for (const float aspect : {0.75f, 0.1f}) {
        WaterSurface water;
        water.Setup(aspect, 1, 1);
        float sign = 1;
        for (float& height : water.Heights()) {
            height = sign * 1e4f;
            sign = -sign;
        }
        std::vector<WaterVertex> vertices(water.Cells());
        water.WriteVertices(VL_WaterRingLight::kEye, vertices);
        for (const WaterVertex& v : vertices) {
            ASSERT_TRUE(std::isfinite(v.u) && std::isfinite(v.v)) << aspect;
            ASSERT_TRUE(std::isfinite(v.nx) && std::isfinite(v.ny) && std::isfinite(v.nz));
        }
    }
}

TEST(WaterRingLight, StateDumpHoldsTheHeightsOfTheGrid) {
    VL_WaterRingLight light;
    light.Water().Setup(0.75f, 1, 1);
    light.Water().Heights()[5] = 0.25f;
    light.FrameMove(3.0f);
    StateWriter out;
    out.BeginObject("layer");
    light.WriteState(out);
    const std::string json = out.Finish();
    EXPECT_NE(json.find("\"columns\": 128"), std::string::npos) << json.substr(0, 200);
    EXPECT_NE(json.find("\"rows\": 96"), std::string::npos);
    EXPECT_NE(json.find("\"last_drop_time\": 3"), std::string::npos);
    const auto heights = json.find("\"heights\": [");
    ASSERT_NE(heights, std::string::npos);
    const std::string list = json.substr(heights, json.find(']', heights) - heights);
    EXPECT_EQ(std::count(list.begin(), list.end(), ','), 128 * 96 - 1);
}

// ---- Drawing ----

constexpr std::uint32_t kRed = 0xFFE02020, kGreen = 0xFF20E020, kBlue = 0xFF2020E0,
                        kWhite = 0xFFF0F0F0;

// A 4:3 picture of four quadrants.
std::vector<std::uint32_t> Quadrants(std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint32_t> argb(w * h);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            argb[y * w + x] =
                y < h / 2 ? (x < w / 2 ? kRed : kGreen) : (x < w / 2 ? kBlue : kWhite);
    return argb;
}

TEST(WaterRingRender, StillWaterShowsThePictureUprightAndDropsRippleIt) {
    SceneWorld world(64, 48, true);
    world.AddImage(PictureLink(), 32, 24, Quadrants(32, 24));
    VL_WaterRingLight light;
    light.image.Set(PictureLink().Key());
    light.specular.Set(0);
    // Strong drops on a deep pool, so that the rings move whole pixels of this small target.
    light.drop_strength.Set(1000);
    light.bottom_depth.Set(100);
    light.CreateDeviceObjects();
    light.Resize(64, 48);
    light.RestoreDeviceObjects();
    // Still water: the first drop has moved no height before a step.
    ASSERT_TRUE(light.BeginFrame());
    light.RenderBackground(false);
    light.RenderOverlay(false);
    const gfx::Image still = world.device->ReadPixels(nullptr);
    light.EndFrame();
    const std::pair<std::pair<int, int>, std::uint32_t> probes[] = {
        {{12, 10}, kRed}, {{52, 10}, kGreen}, {{12, 38}, kBlue}, {{52, 38}, kWhite}};
    for (const auto& [xy, argb] : probes)
        EXPECT_TRUE(Near(PixelAt(still, xy.first, xy.second), FromArgb(argb), 12))
            << xy.first << ", " << xy.second;

    // Three hundred frames of drops: finite, never black, and the picture moves.
    for (int frame = 1; frame <= 300; ++frame)
        light.FrameMove(static_cast<float>(frame) / 30.0f);
    for (const float height : light.Water().Heights())
        ASSERT_TRUE(std::isfinite(height));
    ASSERT_TRUE(light.BeginFrame());
    light.RenderBackground(false);
    light.RenderOverlay(false);
    const gfx::Image rippled = world.device->ReadPixels(nullptr);
    light.EndFrame();
    int changed = 0, dark = 0;
    for (std::uint32_t y = 0; y < 48; ++y) {
        for (std::uint32_t x = 0; x < 64; ++x) {
            const auto a = PixelAt(still, x, y), b = PixelAt(rippled, x, y);
            changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30;
            dark += b.r + b.g + b.b < 40;
        }
    }
    EXPECT_GT(changed, 20);
    EXPECT_EQ(dark, 0);
}

}  // namespace
}  // namespace vellumo
