/*
 * Converts between UTF-16 and UTF-8 and formats UTF-16 text for error messages. Both directions
 * decode one code point at a time and put U+FFFD in place of anything malformed: an unpaired
 * surrogate in UTF-16; a bad lead or continuation byte, a surrogate value or a value above
 * U+10FFFF in UTF-8. ForMessage reuses the same decoder and encoder.
 */
#include "archive/text.h"

#include <cstdio>

namespace vellumo {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c) {
    // One to four bytes by range; example: U+00E9 becomes C3 A9.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes the code point at `i`, advancing `i` past it.
char32_t NextCodePoint(std::u16string_view text, std::size_t& i) {
    const char16_t unit = text[i++];
    if (unit < 0xD800 || unit > 0xDFFF)
        return unit;
    // Only a high surrogate followed by a low one forms a pair; example: D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600.
    if (unit <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
        const char16_t low = text[i++];
        return 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (low - 0xDC00);
    }
    return kReplacement;
}

}  // namespace

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        AppendUtf8(out, NextCodePoint(text, i));
    return out;
}

vl_string FromUtf8(std::string_view text) {
    vl_string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = -1;
        char32_t c = 0;
        if (lead < 0x80) {
            extra = 0, c = lead;
        } else if (lead >> 5 == 0x6) {
            extra = 1, c = lead & 0x1F;
        } else if (lead >> 4 == 0xE) {
            extra = 2, c = lead & 0x0F;
        } else if (lead >> 3 == 0x1E) {
            extra = 3, c = lead & 0x07;
        }
        // The last continuation byte must lie inside the text, so the loop below never reads past
        // it.
        bool valid = extra >= 0 && i + extra < text.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = next >> 6 == 0x2;
            c = c << 6 | (next & 0x3F);
        }
        if (!valid || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += static_cast<char16_t>(kReplacement);
            // Only one byte is skipped, so the next byte is tried again as a lead.
            ++i;
            continue;
        }
        i += 1 + extra;
        // Example: U+1F600 minus 0x10000 is 0xF600, giving D83D and DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string ForMessage(std::u16string_view text, std::size_t max_units) {
    const bool cut = text.size() > max_units;
    // The cut is by code units and may split a surrogate pair, whose lone half then shows as
    // U+FFFD.
    if (cut)
        text = text.substr(0, max_units);
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = NextCodePoint(text, i);
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
            out += escaped;
        } else {
            AppendUtf8(out, c);
        }
    }
    if (cut)
        out += "...";
    return out;
}

}  // namespace vellumo
