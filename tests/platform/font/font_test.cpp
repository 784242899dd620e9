#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/font/font.h"

namespace vellumo::font {
namespace {

// Liberation Sans: 2048 units per em, Windows ascent 1854 and descent 434, so a cell height
// of 143 pixels is an em of exactly 128 pixels (16 units a pixel) and the baseline of the
// first line lies at 1854 / 16 = 115.875, drawn at 116. "H" spans x 168..1312 and y
// 0..1409 units with an advance of 1479; "I" spans x 189..380 with an advance of 569.
const std::string kSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr std::int32_t kCell = 143;

struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
    friend bool operator==(const Box&, const Box&) = default;
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "[" << b.left << ".." << b.right << "] x [" << b.top << ".." << b.bottom << "]";
}

// The pixels with any coverage.
Box InkBox(const std::vector<std::uint8_t>& coverage, std::uint32_t stride) {
    Box box{1 << 30, 1 << 30, -1, -1};
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        if (coverage[i] == 0)
            continue;
        const int x = static_cast<int>(i % stride), y = static_cast<int>(i / stride);
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
               std::max(box.bottom, y)};
    }
    return box.right < 0 ? Box{} : box;
}

std::unique_ptr<Font> Sans(std::int32_t height = kCell, std::uint32_t weight = 400) {
    auto font = Font::FromFile(kSans, FontSpec{height, weight, false, u"Arial"});
    EXPECT_NE(font, nullptr) << kSans << " missing: the text tests need fonts-liberation2";
    return font;
}

struct CellCase {
    std::int32_t height;
    float em;
    float cell;
};

TEST(Font, PositiveHeightIsTheCellNegativeTheEm) {
    // clang-format off
    const CellCase cases[] = {
        {.height = 143,  .em = 128.0f,               .cell = 143.0f},
        {.height = -128, .em = 128.0f,               .cell = 143.0f},
        {.height = 32,   .em = 32.0f * 2048 / 2288,  .cell = 32.0f},
        {.height = 0,    .em = 16.0f * 2048 / 2288,  .cell = 16.0f},  // the default size
    };
    // clang-format on
    for (const CellCase& c : cases) {
        const auto font = Sans(c.height);
        ASSERT_NE(font, nullptr);
        EXPECT_NEAR(font->EmSize(), c.em, 1e-3) << c.height;
        EXPECT_NEAR(font->CellHeight(), c.cell, 1e-3) << c.height;
        EXPECT_NEAR(font->Ascent(), c.em * 1854 / 2048, 1e-3) << c.height;
    }
}

struct PlacementCase {
    std::string name;
    std::u16string text;
    std::uint32_t width, height, flags;
    Box expected;
};

class FontPlacement : public ::testing::TestWithParam<PlacementCase> {};

// The ink of each string in a 300 x 300 rectangle of a 320 x 320 buffer: the glyph box
// from the face's own units, placed by the flags; nothing outside the rectangle.
TEST_P(FontPlacement, InkLiesWhereTheFaceAndFlagsPutIt) {
    const PlacementCase& c = GetParam();
    const auto font = Sans();
    ASSERT_NE(font, nullptr);
    std::vector<std::uint8_t> coverage;
    font->Rasterise(c.text, c.width, c.height, c.flags, coverage, 320, 320);
    ASSERT_EQ(coverage.size(), 320u * 320u);
    EXPECT_EQ(InkBox(coverage, 320), c.expected);
}

// "H": 10.5..82 across, 27.94..116 down from a line top at 0; "HI" is 128 pixels wide.
// Vertical centre puts the 143-pixel line at 78.5 (baseline 194), bottom at 157 (273).
// clang-format off
INSTANTIATE_TEST_SUITE_P(Strings, FontPlacement, ::testing::Values(
    PlacementCase{"LeftTop",        u"H",     300, 300, kLeft,                   {10, 27, 81, 115}},
    PlacementCase{"TwoGlyphs",      u"HI",    300, 300, kLeft,                   {10, 27, 116, 115}},
    PlacementCase{"Centre",         u"HI",    300, 300, kCentre,                 {96, 27, 202, 115}},
    PlacementCase{"Right",          u"HI",    300, 300, kRight,                  {182, 27, 288, 115}},
    PlacementCase{"VerticalCentre", u"H",     300, 300, kLeft | kVerticalCentre, {10, 105, 81, 193}},
    PlacementCase{"Bottom",         u"H",     300, 300, kLeft | kBottom,         {10, 184, 81, 272}},
    PlacementCase{"LineBreak",      u"I\nH",  300, 300, kLeft,                   {10, 27, 81, 258}},
    PlacementCase{"WindowsBreak",   u"I\r\nH",300, 300, kLeft,                   {10, 27, 81, 258}},
    PlacementCase{"ClippedRight",   u"HI",    50,  300, kLeft,                   {10, 27, 49, 115}},
    PlacementCase{"ClippedBelow",   u"H",     300, 60,  kLeft,                   {10, 27, 81, 59}},
    PlacementCase{"ClippedAbove",   u"H",     300, 60,  kLeft | kBottom,         {10, 0, 81, 32}},
    PlacementCase{"Empty",          u"",      300, 300, kLeft,                   {}},
    PlacementCase{"NoRoom",         u"H",     0,   300, kLeft,                   {}}),
    [](const auto& info) { return info.param.name; });
// clang-format on

TEST(Font, CoversGlyphInsidesFully) {
    const auto font = Sans();
    ASSERT_NE(font, nullptr);
    std::vector<std::uint8_t> coverage;
    font->Rasterise(u"I", 300, 300, kLeft, coverage, 300, 300);
    // "I" is a solid bar from x 11.8 to 23.75, y 27.9 to 116: its middle is fully covered,
    // just beside it nothing is.
    EXPECT_EQ(coverage[70 * 300 + 17], 255);
    EXPECT_EQ(coverage[70 * 300 + 9], 0);
    EXPECT_EQ(coverage[70 * 300 + 26], 0);
}

TEST(Font, CharactersTheFaceLacksComeFromAnotherFace) {
    const auto font = Sans();
    ASSERT_NE(font, nullptr);
    std::vector<std::uint8_t> coverage;
    // The last quarter moon is not in Liberation Sans; DejaVu has it.
    font->Rasterise(u"\u263E", 300, 300, kLeft, coverage, 300, 300);
    const Box moon = InkBox(coverage, 300);
    EXPECT_GT(moon.right - moon.left, 40) << moon;
    EXPECT_GT(moon.bottom - moon.top, 40) << moon;
}

struct FaceCase {
    std::u16string windows;
    std::string family;
};

TEST(FontMatch, WindowsFacesGetTheirMetricCompatibleStandIns) {
    // clang-format off
    const FaceCase cases[] = {
        {u"Arial",           "Liberation Sans"},
        {u"arial",           "Liberation Sans"},
        {u"Times New Roman", "Liberation Serif"},
        {u"Courier New",     "Liberation Mono"},
        {u"Calibri",         "Carlito"},
        {u"Cambria",         "Caladea"},
    };
    // clang-format on
    for (const FaceCase& c : cases) {
        const auto font = Font::Match(FontSpec{32, 400, false, c.windows});
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->FamilyName(), c.family);
        EXPECT_FALSE(font->SyntheticBold());
        EXPECT_FALSE(font->SyntheticOblique());
    }
}

TEST(FontMatch, AFaceThatIsNotInstalledFallsBackAndDraws) {
    const auto font = Font::Match(FontSpec{kCell, 400, false, u"Vellumo No Such Face"});
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(font->FilePath().empty());
    std::vector<std::uint8_t> coverage;
    font->Rasterise(u"H", 300, 300, kLeft, coverage, 300, 300);
    EXPECT_GT(InkBox(coverage, 300).right, 40);
}

TEST(FontMatch, BoldAndItalicFacesAreUsedWhenInstalled) {
    const auto font = Font::Match(FontSpec{32, 700, true, u"Arial"});
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->FilePath().find("LiberationSans-BoldItalic"), std::string::npos)
        << font->FilePath();
    EXPECT_FALSE(font->SyntheticBold());
    EXPECT_FALSE(font->SyntheticOblique());
}

TEST(FontMatch, MissingWeightAndSlantAreMadeUp) {
    // The file holds only a regular face: bold and italic must be synthesised.
    const std::string math = "/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf";
    const auto plain = Font::FromFile(math, FontSpec{kCell, 400, false, u""});
    const auto bold = Font::FromFile(math, FontSpec{kCell, 700, true, u""});
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(bold, nullptr);
    EXPECT_FALSE(plain->SyntheticBold());
    EXPECT_FALSE(plain->SyntheticOblique());
    EXPECT_TRUE(bold->SyntheticBold());
    EXPECT_TRUE(bold->SyntheticOblique());
    std::vector<std::uint8_t> a, b;
    plain->Rasterise(u"I", 300, 300, kLeft, a, 300, 300);
    bold->Rasterise(u"I", 300, 300, kLeft, b, 300, 300);
    const Box upright = InkBox(a, 300), slanted = InkBox(b, 300);
    // Heavier strokes and a slant both widen the bar (a face with a tall cell, so a small
    // em: the bar is 10 pixels wide upright); the height stays.
    EXPECT_GE(slanted.right - slanted.left, upright.right - upright.left + 5);
    EXPECT_NEAR(slanted.bottom - slanted.top, upright.bottom - upright.top, 3);
}

TEST(Font, AFileThatIsNoFontGivesNone) {
    EXPECT_EQ(Font::FromFile("/etc/hostname", FontSpec{}), nullptr);
    EXPECT_EQ(Font::FromFile("/nonexistent/font.ttf", FontSpec{}), nullptr);
}

}  // namespace
}  // namespace vellumo::font
