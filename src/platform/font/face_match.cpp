#include "platform/font/face_match.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

namespace vellumo::font {

namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// Converts UTF-16 to UTF-8, joining a surrogate pair first: D83D DE00 gives 0x1F600 and then the
// four bytes F0 9F 98 80. A lone surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

const FcChar8* Chars(const std::string& s) {
    return reinterpret_cast<const FcChar8*>(s.c_str());
}

// A Windows weight (0 meaning normal) on fontconfig's scale.
int FcWeight(std::uint32_t weight) {
    // Weights above 1000 are capped; 700 maps to FC_WEIGHT_BOLD and 400 to FC_WEIGHT_REGULAR.
    const int w = weight == 0 ? 400 : static_cast<int>(std::min<std::uint32_t>(weight, 1000));
    return FcWeightFromOpenType(w);
}

// fontconfig keeps its configuration and caches for the whole process; they are let go at
// exit, so that a leak check sees only what is really lost.
void UseFontconfig() {
    // A function-local static is initialised once per process, even when several threads call, so
    // FcInit and the exit hook run only once.
    static const bool initialised = [] {
        if (FcInit() != FcTrue)
            return false;
        std::atexit([] { FcFini(); });
        return true;
    }();
    (void)initialised;
}

// The request as a pattern: the face name, then its stand-in, weight and slant.
Pattern Request(const FontSpec& spec) {
    UseFontconfig();
    Pattern pattern(FcPatternCreate());
    if (!pattern)
        return nullptr;
    if (!spec.face.empty()) {
        FcPatternAddString(pattern.get(), FC_FAMILY, Chars(ToUtf8(spec.face)));
        const std::u16string stand_in = StandInFace(spec.face);
        if (stand_in != spec.face)
            FcPatternAddString(pattern.get(), FC_FAMILY, Chars(ToUtf8(stand_in)));
    }
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeight(spec.weight));
    FcPatternAddInteger(pattern.get(), FC_SLANT, spec.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Only scalable faces are asked for, since glyphs are drawn from outlines at any size.
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // These substitutions add the configuration's aliases and defaults, which fontconfig needs
    // before FcFontMatch or FcFontSort.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    return pattern;
}

std::optional<FaceFile> Describe(FcPattern* face) {
    FcChar8* file = nullptr;
    // A result without a file cannot be opened, so it describes nothing.
    if (FcPatternGetString(face, FC_FILE, 0, &file) != FcResultMatch || file == nullptr)
        return std::nullopt;
    FaceFile out;
    out.path = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(face, FC_INDEX, 0, &out.index);
    FcChar8* family = nullptr;
    if (FcPatternGetString(face, FC_FAMILY, 0, &family) == FcResultMatch && family != nullptr)
        out.family = reinterpret_cast<const char*>(family);
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(face, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(face, FC_SLANT, 0, &slant);
    // Semibold or heavier counts as bold; any slant other than roman, oblique included, counts as
    // italic.
    out.bold = weight >= FC_WEIGHT_DEMIBOLD;
    out.italic = slant != FC_SLANT_ROMAN;
    return out;
}

}  // namespace

std::u16string StandInFace(std::u16string_view windows_face) {
    struct StandIn {
        std::u16string_view windows;
        std::u16string_view ours;
    };
    // Metric-compatible: the same advances, so text lays out as it was authored.
    static constexpr std::array<StandIn, 7> kStandIns = {{
        {u"arial", u"Liberation Sans"},
        {u"helvetica", u"Liberation Sans"},
        {u"times new roman", u"Liberation Serif"},
        {u"courier new", u"Liberation Mono"},
        {u"calibri", u"Carlito"},
        {u"cambria", u"Caladea"},
        {u"ms sans serif", u"Liberation Sans"},
    }};
    // Only ASCII letters are folded, so "Times New Roman" matches its lower-case key. An unmatched
    // name comes back unchanged, with its original case.
    std::u16string lower(windows_face);
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    for (const StandIn& s : kStandIns)
        if (s.windows == lower)
            return std::u16string(s.ours);
    return std::u16string(windows_face);
}

std::optional<FaceFile> MatchFace(const FontSpec& spec) {
    Pattern pattern = Request(spec);
    if (!pattern)
        return std::nullopt;
    FcResult result = FcResultNoMatch;
    // FcFontMatch returns a new pattern that merges the request with the best font; it is freed
    // like the request.
    Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match)
        return std::nullopt;
    return Describe(match.get());
}

std::optional<FaceFile> MatchCharacter(char32_t character, const FontSpec& spec) {
    Pattern pattern = Request(spec);
    if (!pattern)
        return std::nullopt;
    FcResult result = FcResultNoMatch;
    // Without trimming, the sort keeps every installed font in order of closeness, so a rare
    // character can still be found far down the list.
    std::unique_ptr<FcFontSet, FontSetDeleter> sorted(
        FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));
    if (!sorted)
        return std::nullopt;
    for (int i = 0; i < sorted->nfont; ++i) {
        FcCharSet* charset = nullptr;
        // Fonts with no charset in the list are skipped, along with those that lack the character.
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch ||
            !FcCharSetHasChar(charset, character))
            continue;
        // FcFontRenderPrepare merges the request into the chosen font, as FcFontMatch does for its
        // winner.
        Pattern face(FcFontRenderPrepare(nullptr, pattern.get(), sorted->fonts[i]));
        if (face)
            return Describe(face.get());
    }
    return std::nullopt;
}

FaceFile DescribeFile(const std::string& path) {
    FaceFile out;
    out.path = path;
    UseFontconfig();
    int count = 0;
    // Only face 0 of the file is read. If fontconfig cannot read it, the result keeps just the
    // path, with index 0, no family, and neither bold nor italic.
    Pattern face(FcFreeTypeQuery(Chars(path), 0, nullptr, &count));
    if (face) {
        if (auto described = Describe(face.get()))
            out = *described;
        // The caller's path is kept as given, rather than the one fontconfig reports.
        out.path = path;
    }
    return out;
}

}  // namespace vellumo::font
