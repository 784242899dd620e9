// The matrix-code light: its cellular simulation under a scripted or seeded generator, the
// grid it lays over the picture, and what its glyphs do to the picture on llvmpipe.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lights/layer_fixture.h"
#include "lights/matrix_code_light.h"
#include "params/random.h"
#include "platform/gfx/gfx_test_util.h"
#include "scene/state_writer.h"

namespace vellumo {
namespace {

using namespace vellumo::testing;
using gfx::testing::PixelAt;
using Simulation = MatrixCodeSimulation;

struct ChanceCase {
    std::int32_t density;
    std::int32_t chance;
};

TEST(MatrixCodeSimulation, DensityGivesTheChanceOfAStart) {
    const ChanceCase cases[] = {{1, 85},  {9, 85},  {10, 60}, {14, 60}, {19, 45},
                                {20, 25}, {24, 25}, {29, 20}, {34, 15}, {44, 10},
                                {49, 8},  {54, 7},  {55, 5},  {64, 5},  {65, 3},
                                {79, 3},  {80, 2},  {89, 2},  {90, 1},  {100, 1}};
    for (const ChanceCase& c : cases)
        EXPECT_EQ(Simulation::DensityChance(c.density), c.chance) << c.density;
}

std::vector<std::uint32_t> GlyphColumn(const Simulation& simulation, std::uint32_t column) {
    std::vector<std::uint32_t> glyphs;
    for (std::uint32_t r = 0; r < simulation.Rows(); ++r)
        glyphs.push_back(
            Simulation::GlyphOf(simulation.Cells()[r * simulation.Columns() + column]));
    return glyphs;
}

// One column of four rows that starts a scrolling drop on the first frame and then drops a
// glyph a frame: the generator's values are consumed in the simulation's fixed order.
TEST(MatrixCodeSimulation, AScrollingDropMovesTheColumnDownOneRowAFrame) {
    const Simulation::Settings settings{.density = 100,
                                        .spinner_count = 0,
                                        .sparkle = false,
                                        .column_start_mode = 0,
                                        .glyph_slots = 5};
    ScopedRandomScript script({// Frame 1: no pause; starts (chance 1), 1 % 4 + 3 = 4 glyphs, pause
                               // 0 + 0, kept (0 % 4 == 0); no spinner move.
                               1, 0, 1, 0, 0, 0, 1,
                               // Frame 2: glyph 2 % 5 + 1 = 3; no pause; no spinner move.
                               2, 1, 1,
                               // Frame 3: glyph 1; frame 4: glyph 5.
                               0, 1, 1, 4, 1, 1});
    Simulation simulation(1, 4, settings);
    simulation.Step(false);
    EXPECT_EQ(GlyphColumn(simulation, 0), (std::vector<std::uint32_t>{0, 0, 0, 0}));
    EXPECT_EQ(simulation.ColumnStates()[0].remaining, 4);
    EXPECT_EQ(simulation.ColumnStates()[0].row, -1);
    simulation.Step(false);
    EXPECT_EQ(GlyphColumn(simulation, 0), (std::vector<std::uint32_t>{3, 0, 0, 0}));
    simulation.Step(false);
    EXPECT_EQ(GlyphColumn(simulation, 0), (std::vector<std::uint32_t>{1, 3, 0, 0}));
    simulation.Step(false);
    EXPECT_EQ(GlyphColumn(simulation, 0), (std::vector<std::uint32_t>{5, 1, 3, 0}));
    // Scrolled glyphs are steady.
    for (const std::uint32_t cell : simulation.Cells())
        EXPECT_EQ(Simulation::StateOf(cell), 0);
}

// A drop at a random row writes down the column and its glyphs glow, then fade to steady
// one step per scan.
TEST(MatrixCodeSimulation, ARandomRowDropGlowsAndCountsDownWhileScanned) {
    const Simulation::Settings settings{.density = 100,
                                        .spinner_count = 0,
                                        .sparkle = false,
                                        .column_start_mode = 1,
                                        .glyph_slots = 5};
    ScopedRandomScript script(
        {// Frame 1: starts, 4 glyphs, no pause, kept, row 3 % (6 / 2) = 0 ... row 1.
         1, 0, 1, 0, 0, 0, 4, 1,
         // Frame 2: glyph 2 % 5 + 1 = 3 with state 1 + (1 & 1) = 2; no pause; no move.
         2, 1, 1, 1});
    Simulation simulation(1, 6, settings);
    simulation.Step(false);
    EXPECT_EQ(simulation.ColumnStates()[0].row, 1);
    simulation.Step(false);
    EXPECT_EQ(GlyphColumn(simulation, 0), (std::vector<std::uint32_t>{0, 3, 0, 0, 0, 0}));
    EXPECT_EQ(simulation.ColumnStates()[0].row, 2);
    std::vector<int> classes;
    for (int scan = 0; scan < 3; ++scan)
        simulation.Scan(
            [&](std::uint32_t, std::uint32_t r, std::uint32_t, Simulation::GlyphClass kind) {
                EXPECT_EQ(r, 1u);
                classes.push_back(kind);
            });
    EXPECT_EQ(classes,
              (std::vector<int>{Simulation::kGlowing, Simulation::kGlowing, Simulation::kSteady}));
}

TEST(MatrixCodeSimulation, AFadingGlyphGoesAfterItsCount) {
    ScopedRandomScript script({});
    Simulation simulation(2, 2, {.spinner_count = 0, .glyph_slots = 4});
    std::uint32_t& cell = simulation.Cell(1, 1);
    cell = Simulation::WithState(Simulation::WithGlyph(cell, 2), -2) | Simulation::kChanged;
    std::vector<int> seen;
    for (int scan = 0; scan < 3; ++scan)
        seen.push_back(static_cast<int>(simulation.Scan(
            [&](std::uint32_t, std::uint32_t, std::uint32_t, Simulation::GlyphClass kind) {
                EXPECT_EQ(kind, Simulation::kFading);
            })));
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(Simulation::GlyphOf(simulation.Cell(1, 1)), 0u);
}

TEST(MatrixCodeSimulation, SpinnersAreOneFewerThanTheCount) {
    for (const std::uint32_t count : {0u, 1u, 3u}) {
        SCOPED_TRACE(count);
        // Column then row of each spinner: (1, 2) and (3, 0).
        ScopedRandomScript script({5, 2, 7, 3});
        const Simulation simulation(4, 3, {.spinner_count = count, .glyph_slots = 4});
        std::vector<std::size_t> spinners;
        for (std::size_t i = 0; i < simulation.Cells().size(); ++i)
            if ((simulation.Cells()[i] & Simulation::kSpinner) != 0)
                spinners.push_back(i);
        if (count < 2)
            EXPECT_TRUE(spinners.empty());
        else
            EXPECT_EQ(spinners, (std::vector<std::size_t>{0 * 4 + 3, 2 * 4 + 1}));
    }
}

// Grids one cell wide or high have no half to draw a row or a sparkle from; a missing sheet
// leaves one glyph slot. None of them may divide by zero, and every cell stays well formed.
TEST(MatrixCodeSimulation, TinyGridsAndOneSlotRunSoundly) {
    struct Grid {
        std::uint32_t columns, rows, slots;
    };
    for (const Grid grid : {Grid{1, 1, 1}, Grid{1, 3, 34}, Grid{3, 1, 2}}) {
        for (const std::int32_t mode : {0, 1, 2}) {
            Srand(7);
            Simulation simulation(grid.columns, grid.rows,
                                  {.density = 100,
                                   .spinner_count = 5,
                                   .sparkle = true,
                                   .column_start_mode = mode,
                                   .glyph_slots = grid.slots});
            for (int frame = 0; frame < 300; ++frame) {
                simulation.Step(false);
                simulation.Scan([&](std::uint32_t c, std::uint32_t r, std::uint32_t glyph,
                                    Simulation::GlyphClass) {
                    EXPECT_LT(c, grid.columns);
                    EXPECT_LT(r, grid.rows);
                    EXPECT_LE(glyph, grid.slots);
                });
            }
        }
    }
    Srand(1);
}

// ---- The light on a device ----

constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kBlack = 0xFF000000u;

class MatrixCodeLightTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t kSize = 64;

    explicit MatrixCodeLightTest(bool headless = true) : world_(kSize, kSize, headless) {
        Srand(3);
    }
    ~MatrixCodeLightTest() override { Srand(1); }

    // A picture of one colour filling the target; the default glyph sheet.
    void Prepare(std::uint32_t picture_argb, std::uint32_t picture_size = kSize) {
        world_.AddSolidImage(PictureLink(), picture_size, picture_size, picture_argb);
        light_.image.Set(PictureLink().Key());
        light_.CreateDeviceObjects();
        light_.Resize(kSize, kSize);
        light_.RestoreDeviceObjects();
        light_.SetPicturePosition(kPictureStretch);
    }

    gfx::Image DrawFrames(int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            light_.FrameMove(0.04f * static_cast<float>(frame));
            world_.device->BeginScene();
            EXPECT_TRUE(light_.BeginFrame());
            light_.RenderBackground(false);
            light_.RenderOverlay(false);
            light_.EndFrame();
            world_.device->EndScene();
        }
        return world_.device->ReadPixels(nullptr);
    }

    SceneWorld world_;
    VL_MatrixCodeLight light_;
};

TEST_F(MatrixCodeLightTest, TheGridHasACellPerCellSizeAndZeroCountsAsOne) {
    struct Case {
        std::uint32_t cell, columns, rows;
    };
    world_.AddSolidImage(PictureLink(), 40, 20, kBlue);
    light_.image.Set(PictureLink().Key());
    for (const Case c : {Case{16, 3, 2}, Case{10, 5, 3}, Case{0, 41, 21}, Case{1, 41, 21}}) {
        light_.cell_size.Set(c.cell);
        light_.CreateDeviceObjects();
        EXPECT_EQ(light_.Simulation().Columns(), c.columns) << c.cell;
        EXPECT_EQ(light_.Simulation().Rows(), c.rows) << c.cell;
        EXPECT_EQ(light_.BatchCapacity(), c.columns * c.rows);
    }
}

TEST_F(MatrixCodeLightTest, DensityIsClampedAndAMissingSheetLeavesOneSlot) {
    light_.glyphs.Set(VL_LinkKey{u"missing.png", 4});
    for (const auto& [value, clamped] : {std::pair{0u, 1}, {100u, 100}, {5000u, 100}}) {
        light_.density.Set(value);
        EXPECT_EQ(light_.SettingsFromParameters().density, clamped);
    }
    Prepare(kBlue);
    EXPECT_EQ(light_.GlyphSlots(), 1u);
    DrawFrames(20);  // draws untextured quads, divides by nothing
}

TEST_F(MatrixCodeLightTest, TheDefaultSheetGivesTwoSlotsMoreThanItHolds) {
    Prepare(kBlue);
    // 64 x 2048: 32 square slots.
    EXPECT_EQ(light_.GlyphSlots(), 34u);
}

// Pixels that differ from `colour` by more than a rounding step.
int PixelsOff(const gfx::Image& image, std::uint32_t argb) {
    int count = 0;
    for (std::uint32_t y = 0; y < image.height; ++y)
        for (std::uint32_t x = 0; x < image.width; ++x)
            count +=
                gfx::testing::Near(PixelAt(image, x, y), gfx::testing::FromArgb(argb), 2) ? 0 : 1;
    return count;
}

TEST_F(MatrixCodeLightTest, GlyphsFallOverThePictureAndBrightness100HidesThem) {
    light_.cell_size.Set(8);
    light_.density.Set(100);
    light_.colour1.Set(0x0000FF00);  // green
    light_.colour2.Set(0x00FFFFFF);
    Prepare(kBlue);
    EXPECT_GT(PixelsOff(DrawFrames(30), kBlue), 100);

    light_.brightness.Set(100);
    EXPECT_EQ(PixelsOff(DrawFrames(30), kBlue), 0);
}

// Over a black picture in background mode 1 only glowing glyphs and spinners show on the
// black: green (steady) never appears, red (glowing) does.
TEST_F(MatrixCodeLightTest, BrightnessFromABlackPictureHidesSteadyGlyphs) {
    light_.cell_size.Set(8);
    light_.density.Set(100);
    light_.column_start_mode.Set(VL_MatrixCodeLight::kRandomRow);
    light_.background_mode.Set(VL_MatrixCodeLight::kPictureAsBrightness);
    light_.colour1.Set(0x0000FF00);  // green
    light_.colour2.Set(0x000000FF);  // red
    Prepare(kBlack);
    ASSERT_EQ(light_.LuminanceMap().size(), 256u * 256u);
    for (const float value : light_.LuminanceMap())
        ASSERT_EQ(value, 0.0f);
    int red = 0;
    for (int round = 0; round < 10; ++round) {
        const gfx::Image image = DrawFrames(3);
        for (std::uint32_t y = 0; y < kSize; ++y) {
            for (std::uint32_t x = 0; x < kSize; ++x) {
                const std::uint8_t* p = image.At(x, y);
                EXPECT_LT(p[1], 8) << x << ", " << y;
                red += p[0] > 128 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(red, 0);
}

TEST_F(MatrixCodeLightTest, TheLuminanceMapWeighsRedGreenAndBlue) {
    light_.background_mode.Set(VL_MatrixCodeLight::kPictureAsBrightness);
    Prepare(0xFF336699u, 16);
    const float expected = 0.299f * 0x33 / 255.0f + 0.587f * 0x66 / 255.0f + 0.114f * 0x99 / 255.0f;
    for (const std::size_t i : {0u, 300u, 65535u})
        EXPECT_NEAR(light_.LuminanceMap()[i], expected, 0.01f);
}

// The same seed gives the same cell array, frame for frame, and the dump holds it.
TEST_F(MatrixCodeLightTest, ASeededRunRepeatsAndTheDumpHoldsTheCells) {
    light_.cell_size.Set(8);
    light_.density.Set(60);
    light_.sparkle.Set(1);
    Prepare(kBlue);
    auto run = [&] {
        Srand(11);
        light_.SetPicturePosition(kPictureStretch);
        for (int frame = 0; frame < 40; ++frame)
            light_.StepAndEmit();
        return std::vector<std::uint32_t>(light_.Simulation().Cells().begin(),
                                          light_.Simulation().Cells().end());
    };
    const auto first = run();
    const auto second = run();
    EXPECT_EQ(first, second);
    int glyphs = 0;
    for (const std::uint32_t cell : first)
        glyphs += Simulation::GlyphOf(cell) != 0 ? 1 : 0;
    EXPECT_GT(glyphs, 0);

    StateWriter out;
    light_.WriteState(out);
    const std::string json = out.Finish();
    EXPECT_NE(json.find("\"columns\": 9"), std::string::npos) << json.substr(0, 200);
    std::string cells = "\"cells\": [" + std::to_string(first[0]);
    for (std::size_t i = 1; i < 4; ++i)
        cells += ", " + std::to_string(first[i]);
    EXPECT_NE(json.find(cells), std::string::npos) << json.substr(0, 400);
}

}  // namespace
}  // namespace vellumo
