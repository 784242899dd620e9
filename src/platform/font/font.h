#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vellumo::font {

// A font as a document describes it, in the Windows conventions: a positive height is the
// cell height (ascent plus descent) in pixels, a negative one the em size, 0 a default
// size; the weight runs from 100 (thin) to 900 (black), 0 meaning normal.
struct FontSpec {
    std::int32_t height = 0;
    std::uint32_t weight = 400;
    bool italic = false;
    std::u16string face;
};

// Where to place text in its rectangle; the horizontal values are exclusive, the vertical
// ones are added to them. Top and left are 0.
enum TextFlags : std::uint32_t {
    kLeft = 0,
    kCentre = 1,
    kRight = 2,
    kVerticalCentre = 4,
    kBottom = 8,
};

// A face found on the system (or named by path) at one size, ready to shape and rasterise
// text. Characters the face lacks come from other installed faces that have them.
class Font {
public:
    // The face fontconfig gives for the request: Windows face names first map to the
    // metric-compatible faces we ship with (Arial to Liberation Sans, Calibri to Carlito,
    // ...); a name that is not installed gets fontconfig's default face. Null when nothing
    // can be opened.
    static std::unique_ptr<Font> Match(const FontSpec& spec);
    // The face in `path` (first face of the file); the requested face name is not used. Null
    // when the file is not a font.
    static std::unique_ptr<Font> FromFile(const std::string& path, const FontSpec& spec);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Coverage of `text` drawn into a width x height rectangle at the top-left of a
    // `stride`-wide buffer of `rows` rows (bytes, 0 empty, 255 covered; the buffer is
    // cleared first). Lines break at "\n" (a "\r" before it is dropped) and never
    // otherwise; what falls outside the rectangle is clipped.
    void Rasterise(std::u16string_view text, std::uint32_t width, std::uint32_t height,
                   std::uint32_t flags, std::vector<std::uint8_t>& coverage, std::uint32_t stride,
                   std::uint32_t rows) const;

    // Pixel metrics at the requested size: the cell height is the line advance.
    float CellHeight() const;
    float EmSize() const;
    float Ascent() const;
    // The face's file and whether weight or slant are made up because the face lacks them.
    const std::string& FilePath() const;
    std::string FamilyName() const;
    bool SyntheticBold() const;
    bool SyntheticOblique() const;

    struct Impl;

private:
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The face a Windows face name stands for on this system; the name itself when we know no
// stand-in. Case does not matter.
std::u16string StandInFace(std::u16string_view windows_face);

}  // namespace vellumo::font
