/*
 * Opens a face once, sizes it the way Windows reads a font height, and draws lines of UTF-16 text
 * into an 8-bit coverage buffer. Font::Match asks fontconfig for a face and Font::FromFile takes a
 * file; both go through OpenFont, which measures the face's cell and sets the em size. Rasterise
 * splits the text into lines and places them by the alignment flags. ShapeLine cuts each line into
 * runs that use one face, with FaceFor picking fallback faces for missing characters, and shapes
 * them with HarfBuzz. DrawGlyph renders each glyph from its outline, faking bold or slant when the
 * face lacks it.
 */
#include "platform/font/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <utility>

#include "platform/font/face_match.h"

namespace vellumo::font {

namespace {

// Windows' size for a font asked with height 0.
constexpr float kDefaultCellHeight = 16.0f;
// No text texture is larger; a bigger em would only make bigger glyphs to clip away.
constexpr float kLargestEm = 4096.0f;
// Without hinting and embedded bitmaps, every glyph loads as an outline, which Embolden, Oblique
// and the fractional placement in DrawGlyph need.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

// One opened face at the font's em size, with its shaping font.
struct Face {
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;
    bool synthetic_bold = false;
    bool synthetic_oblique = false;
    FT_Pos bold_advance = 0;  // what emboldening adds to each advance, 26.6

    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    // hb holds its own reference to ft, and each release drops one reference, so both are needed.
    ~Face() {
        if (hb != nullptr)
            hb_font_destroy(hb);
        if (ft != nullptr)
            FT_Done_Face(ft);
    }
};

std::unique_ptr<Face> OpenFace(FT_Library library, const FaceFile& file, const FontSpec& spec,
                               float em) {
    auto face = std::make_unique<Face>();
    // The handle is nulled on failure so the destructor does not try to free it.
    if (FT_New_Face(library, file.path.c_str(), file.index, &face->ft) != 0) {
        face->ft = nullptr;
        return nullptr;
    }
    // A bitmap-only face, or a size FreeType refuses, gives no Face; the destructor frees ft on
    // the way out. At 72 dpi one point is one pixel, so an em of 20 is passed as 1280 in 26.6.
    if (!FT_IS_SCALABLE(face->ft) ||
        FT_Set_Char_Size(face->ft, 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72) != 0)
        return nullptr;
    face->hb = hb_ft_font_create_referenced(face->ft);
    hb_ft_font_set_load_flags(face->hb, kLoadFlags);
    // A weight of 600 or more asks for bold. A face that is already bold or italic is not
    // emboldened or slanted again.
    const bool bold_wanted = spec.weight >= 600;
    face->synthetic_bold = bold_wanted && !file.bold;
    face->synthetic_oblique = spec.italic && !file.italic;
    // The em in 26.6 is divided by 24: at an em of 24 pixels, 1536 / 24 = 64, one whole pixel
    // added to each glyph's advance.
    if (face->synthetic_bold)
        face->bold_advance =
            FT_MulFix(face->ft->units_per_EM, face->ft->size->metrics.y_scale) / 24;
    return face;
}

// The face's cell (ascent plus descent) and ascent in font units, as Windows measures them.
std::pair<float, float> CellUnits(FT_Face ft) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    // When the OS/2 table is usable and not empty, its Windows ascent and descent give the cell:
    // 1854 + 434 makes a cell of 2288 units with an ascent of 1854.
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
        return {static_cast<float>(os2->usWinAscent + os2->usWinDescent),
                static_cast<float>(os2->usWinAscent)};
    const float ascent = static_cast<float>(ft->ascender);
    // FreeType's descender is negative, so subtracting it adds the depth below the baseline.
    const float cell = ascent - static_cast<float>(ft->descender);
    if (cell > 0)
        return {cell, ascent};
    // With no usable metrics, the cell is one em, with 80 % of it above the baseline.
    return {static_cast<float>(ft->units_per_EM), 0.8f * static_cast<float>(ft->units_per_EM)};
}

std::u32string CodePoints(std::u16string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Surrogates are handled as in ToUtf8, but each code point is kept whole for HarfBuzz and
        // the face lookups.
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        out += c;
    }
    return out;
}

// One glyph of a shaped line: its face, id and pen position (26.6, y up from the baseline).
struct PlacedGlyph {
    const Face* face;
    unsigned id;
    FT_Pos x;
    FT_Pos y;
};

}  // namespace

struct Font::Impl {
    FT_Library library = nullptr;
    FontSpec spec;
    FaceFile file;
    float em = 0, cell = 0, ascent = 0;
    std::unique_ptr<Face> primary;
    // Faces found for characters the primary face lacks, each opened once.
    mutable std::map<std::pair<std::string, int>, std::unique_ptr<Face>> fallbacks;
    // The caches are mutable so the const drawing path can record its lookups; face_of maps a
    // character to the face it is drawn with.
    mutable std::unordered_map<char32_t, const Face*> face_of;
    hb_buffer_t* buffer = nullptr;

    // The faces are released here in the body because FT_Done_Face needs the library still alive;
    // as members, they would otherwise be destroyed only after FT_Done_FreeType has run.
    ~Impl() {
        face_of.clear();
        fallbacks.clear();
        primary.reset();
        if (buffer != nullptr)
            hb_buffer_destroy(buffer);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }

    const Face* FaceFor(char32_t c) const;
    FT_Pos ShapeLine(const std::u32string& line, std::vector<PlacedGlyph>& glyphs) const;
    void DrawGlyph(const PlacedGlyph& glyph, FT_Pos origin_x, long baseline, std::uint32_t width,
                   std::uint32_t height, std::uint8_t* coverage, std::uint32_t stride) const;
};

const Face* Font::Impl::FaceFor(char32_t c) const {
    // Control characters and anything the primary face has are drawn with the primary face,
    // without being cached.
    if (c < 0x20 || FT_Get_Char_Index(primary->ft, c) != 0)
        return primary.get();
    if (auto known = face_of.find(c); known != face_of.end())
        return known->second;
    const Face* found = primary.get();
    // A face already opened for another character often has this one too (one script).
    for (const auto& [file, face] : fallbacks) {
        if (face && FT_Get_Char_Index(face->ft, c) != 0) {
            face_of.emplace(c, face.get());
            return face.get();
        }
    }
    // Only at this point is fontconfig asked. Each face it names is opened once per file and
    // index, and a failed open is stored as null so it is not tried again.
    if (auto match = MatchCharacter(c, spec)) {
        auto key = std::make_pair(match->path, match->index);
        auto it = fallbacks.find(key);
        if (it == fallbacks.end())
            it = fallbacks.emplace(key, OpenFace(library, *match, spec, em)).first;
        // The opened face must map the character itself; otherwise the primary face is kept.
        if (it->second && FT_Get_Char_Index(it->second->ft, c) != 0)
            found = it->second.get();
    }
    // A character that no face has is cached too, with the primary face, so the search is not
    // repeated for it.
    face_of.emplace(c, found);
    return found;
}

FT_Pos Font::Impl::ShapeLine(const std::u32string& line, std::vector<PlacedGlyph>& glyphs) const {
    glyphs.clear();
    FT_Pos pen = 0;
    std::size_t start = 0;
    while (start < line.size()) {
        // A run goes on while the next character uses the same face, so "aé中" with 中 missing from
        // the primary face gives two runs.
        const Face* face = FaceFor(line[start]);
        std::size_t end = start + 1;
        while (end < line.size() && FaceFor(line[end]) == face)
            ++end;
        hb_buffer_clear_contents(buffer);
        // The whole line is passed as context but only [start, end) is shaped, so HarfBuzz sees
        // the neighbouring characters across a change of face.
        hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(line.data()),
                            static_cast<int>(line.size()), static_cast<unsigned>(start),
                            static_cast<int>(end - start));
        // Direction, script and language are guessed from the run's text, since none are set.
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(face->hb, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
        for (unsigned i = 0; i < count; ++i) {
            glyphs.push_back({face, info[i].codepoint, pen + pos[i].x_offset, pos[i].y_offset});
            // Positions are in 26.6, as in FreeType, because hb_ft fonts take the face's scale.
            // Each advance also gains the synthetic bold width.
            pen += pos[i].x_advance + face->bold_advance;
        }
        start = end;
    }
    return pen;
}

void Font::Impl::DrawGlyph(const PlacedGlyph& glyph, FT_Pos origin_x, long baseline,
                           std::uint32_t width, std::uint32_t height, std::uint8_t* coverage,
                           std::uint32_t stride) const {
    FT_Face ft = glyph.face->ft;
    if (FT_Load_Glyph(ft, glyph.id, kLoadFlags) != 0 ||
        ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return;
    FT_GlyphSlot slot = ft->glyph;
    if (glyph.face->synthetic_oblique)
        FT_GlyphSlot_Oblique(slot);
    if (glyph.face->synthetic_bold)
        FT_GlyphSlot_Embolden(slot);
    // The whole pixels place the bitmap, the fractions move the outline.
    const FT_Pos x = origin_x + glyph.x;
    // For example, x = 1000 is pixel 15 with a fraction of 40/64.
    const FT_Pos x_pixels = x >> 6, y_pixels = glyph.y >> 6;
    FT_Outline_Translate(&slot->outline, x & 63, glyph.y & 63);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return;
    const long left = x_pixels + slot->bitmap_left;
    // bitmap_top counts upward from the baseline while rows count downward, so both the glyph's y
    // and bitmap_top are subtracted from the baseline row.
    const long top = baseline - y_pixels - slot->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const long y = top + static_cast<long>(row);
        // Rows and columns outside width by height are clipped one pixel at a time.
        if (y < 0 || y >= static_cast<long>(height))
            continue;
        const std::uint8_t* source = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
        std::uint8_t* target = coverage + static_cast<std::size_t>(y) * stride;
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const long px = left + static_cast<long>(column);
            if (px < 0 || px >= static_cast<long>(width))
                continue;
            // Where glyphs overlap, the higher coverage is kept instead of the sum, so values stay
            // within 0 to 255.
            target[px] = std::max(target[px], source[column]);
        }
    }
}

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

namespace {

// Each Font gets its own FreeType library, which its Impl releases.
std::unique_ptr<Font::Impl> OpenFont(const FaceFile& file, const FontSpec& spec) {
    auto impl = std::make_unique<Font::Impl>();
    if (FT_Init_FreeType(&impl->library) != 0) {
        impl->library = nullptr;
        return nullptr;
    }
    impl->spec = spec;
    impl->file = file;
    // Measure the face at its own units first, then open it at the em size the height asks.
    FT_Face probe = nullptr;
    // A failed open returns null, and the Impl's destructor releases the library.
    if (FT_New_Face(impl->library, file.path.c_str(), file.index, &probe) != 0)
        return nullptr;
    const auto [cell_units, ascent_units] = CellUnits(probe);
    const float units_per_em = probe->units_per_EM > 0 ? probe->units_per_EM : 2048.0f;
    FT_Done_Face(probe);
    const float height =
        spec.height == 0 ? kDefaultCellHeight : std::abs(static_cast<float>(spec.height));
    // A negative height is the em size itself and a positive one is the cell. Height 32 with 2048
    // units per em and a 2288-unit cell gives an em of 32 × 2048 / 2288 ≈ 28.64, a cell of 32 and
    // an ascent of 1854 units, about 25.93.
    float em = spec.height < 0 ? height : height * units_per_em / cell_units;
    em = std::clamp(em, 1.0f, kLargestEm);
    impl->em = em;
    impl->cell = em * cell_units / units_per_em;
    impl->ascent = em * ascent_units / units_per_em;
    impl->primary = OpenFace(impl->library, file, spec, em);
    if (!impl->primary)
        return nullptr;
    // One shaping buffer serves every line drawn with this font.
    impl->buffer = hb_buffer_create();
    return impl;
}

}  // namespace

std::unique_ptr<Font> Font::Match(const FontSpec& spec) {
    const std::optional<FaceFile> file = MatchFace(spec);
    if (!file)
        return nullptr;
    auto impl = OpenFont(*file, spec);
    // If no face is found, or the face will not open at this size, no Font is returned.
    return impl ? std::unique_ptr<Font>(new Font(std::move(impl))) : nullptr;
}

std::unique_ptr<Font> Font::FromFile(const std::string& path, const FontSpec& spec) {
    // DescribeFile always returns the path, so a file fontconfig cannot read is still tried with
    // FreeType at index 0.
    auto impl = OpenFont(DescribeFile(path), spec);
    return impl ? std::unique_ptr<Font>(new Font(std::move(impl))) : nullptr;
}

void Font::Rasterise(std::u16string_view text, std::uint32_t width, std::uint32_t height,
                     std::uint32_t flags, std::vector<std::uint8_t>& coverage, std::uint32_t stride,
                     std::uint32_t rows) const {
    // The whole buffer is cleared even when nothing is drawn, and drawing stays inside width by
    // height.
    coverage.assign(static_cast<std::size_t>(stride) * rows, 0);
    width = std::min(width, stride);
    height = std::min(height, rows);
    if (width == 0 || height == 0 || text.empty())
        return;

    std::vector<std::u32string> lines(1);
    for (char32_t c : CodePoints(text)) {
        if (c == U'\n') {
            // A CR before an LF is dropped, so "a\r\nb" gives the lines "a" and "b"; a trailing
            // newline adds an empty last line.
            if (!lines.back().empty() && lines.back().back() == U'\r')
                lines.back().pop_back();
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }

    const Impl& f = *impl_;
    // The block's height counts every line, empty ones included.
    const float block = f.cell * static_cast<float>(lines.size());
    float top = 0;
    // Bottom wins over vertical centre. top goes negative when the block is taller than the area,
    // which crops the top, or both ends when centred.
    if ((flags & kBottom) != 0)
        top = static_cast<float>(height) - block;
    else if ((flags & kVerticalCentre) != 0)
        top = (static_cast<float>(height) - block) / 2;

    std::vector<PlacedGlyph> glyphs;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const float line_top = top + f.cell * static_cast<float>(i);
        // A line below the area ends the loop; lines wholly above it, or empty, are skipped
        // without shaping.
        if (line_top >= static_cast<float>(height))
            break;
        if (line_top + f.cell <= 0 || lines[i].empty())
            continue;
        const FT_Pos advance = f.ShapeLine(lines[i], glyphs);
        const FT_Pos room = static_cast<FT_Pos>(width) * 64;
        FT_Pos origin = 0;
        // The low two bits of flags choose the horizontal alignment. Right-aligned or centred text
        // wider than the area starts left of it and is clipped there.
        if ((flags & 3) == kRight)
            origin = room - advance;
        else if ((flags & 3) == kCentre)
            origin = (room - advance) / 2;
        // This rounds to the nearest pixel: centring 6000 units in 6400 gives 200, and (200 + 32)
        // & ~63 = 192, which is pixel 3.
        origin = (origin + 32) & ~FT_Pos{63};  // lines start on whole pixels
        // The baseline sits one ascent below the line's top, rounded to a whole row.
        const long baseline = std::lround(line_top + f.ascent);
        for (const PlacedGlyph& glyph : glyphs)
            f.DrawGlyph(glyph, origin, baseline, width, height, coverage.data(), stride);
    }
}

float Font::CellHeight() const {
    return impl_->cell;
}
float Font::EmSize() const {
    return impl_->em;
}
float Font::Ascent() const {
    return impl_->ascent;
}
const std::string& Font::FilePath() const {
    return impl_->file.path;
}
std::string Font::FamilyName() const {
    return impl_->file.family;
}
bool Font::SyntheticBold() const {
    // Reports the primary face only; each fallback face decides its own synthesis.
    return impl_->primary->synthetic_bold;
}
bool Font::SyntheticOblique() const {
    return impl_->primary->synthetic_oblique;
}

}  // namespace vellumo::font
