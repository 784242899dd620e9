/*
 * Parses one JSON text into a Json tree and throws on the first fault it finds. Parse builds a
 * JsonParser over the caller's text and calls Value, which skips whitespace and picks a branch by
 * the next character. Objects and arrays recurse into Value with the depth raised by one, and
 * strings go through String, which decodes escapes into UTF-8. A single offset, pos_, is shared by
 * every step and only moves forward. Fail reports that offset, so the message points at where
 * scanning stopped.
 */
#pragma once

// A small strict JSON parser for tests: checks that a text is one valid JSON value (RFC 8259:
// no trailing commas, no bare NaN, escapes and UTF-16 surrogate pairs decoded) and returns
// it as a tree, so tests can check both the validity and the content of JSON output.

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vellumo::testing {

struct Json {
    // Only the fields for the kind are set: boolean for kBool, text for kNumber and kString,
    // elements for kArray, members for kObject.
    enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = Kind::kNull;
    bool boolean = false;
    std::string text;  // a number's literal text, or a string's UTF-8 value
    std::vector<Json> elements;
    std::vector<std::pair<std::string, Json>> members;  // in order, duplicates kept

    // Scans members in order, so with a duplicate key the first one wins; a missing key throws
    // std::out_of_range naming it.
    const Json& operator[](std::string_view key) const {
        for (const auto& [k, v] : members) {
            if (k == key)
                return v;
        }
        throw std::out_of_range("no member \"" + std::string(key) + "\"");
    }
    const Json& operator[](std::size_t i) const { return elements.at(i); }
    bool Has(std::string_view key) const {
        for (const auto& [k, v] : members) {
            if (k == key)
                return true;
        }
        return false;
    }
    // Converts the literal text as checked by the parser; std::stod still throws std::out_of_range
    // on a literal like 1e999 that overflows a double.
    double Number() const { return std::stod(text); }
};

class JsonParser {
public:
    // Throws std::runtime_error naming the offset of the first fault.
    static Json Parse(std::string_view text) {
        JsonParser p(text);
        Json value = p.Value(0);
        // Whitespace after the value is allowed, but any other byte left over fails, e.g. the
        // second value in "1 2".
        p.Space();
        if (p.pos_ != text.size())
            p.Fail("text after the value");
        return value;
    }

private:
    explicit JsonParser(std::string_view text) : s_(text) {}

    [[noreturn]] void Fail(const char* what) const {
        throw std::runtime_error(std::string("invalid JSON at ") + std::to_string(pos_) + ": " +
                                 what);
    }
    void Space() {
        while (pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\n' || s_[pos_] == '\r' || s_[pos_] == '\t')) {
            ++pos_;
        }
    }
    // Skips whitespace first, so Eat and Expect accept spaces before punctuation such as ':' and
    // ','.
    bool Eat(char c) {
        Space();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    void Expect(char c) {
        if (!Eat(c))
            Fail("unexpected character");
    }
    // Advances only on a full match and skips no whitespace itself; Value has already done that.
    bool Literal(std::string_view word) {
        if (s_.substr(pos_, word.size()) != word)
            return false;
        pos_ += word.size();
        return true;
    }

    Json Value(int depth) {
        // Every nesting level adds one, so a value nested more than 200 levels deep fails instead
        // of exhausting the stack.
        if (depth > 200)
            Fail("nested too deeply");
        Space();
        if (pos_ >= s_.size())
            Fail("missing value");
        Json v;
        const char c = s_[pos_];
        if (c == '{') {
            ++pos_;
            v.kind = Json::Kind::kObject;
            if (Eat('}'))
                return v;
            do {
                // A key must begin with a quote, so a trailing comma as in {"a":1,} fails here
                // with "string expected".
                Space();
                std::string key = String();
                Expect(':');
                v.members.emplace_back(std::move(key), Value(depth + 1));
            } while (Eat(','));
            Expect('}');
        } else if (c == '[') {
            ++pos_;
            v.kind = Json::Kind::kArray;
            if (Eat(']'))
                return v;
            do
                v.elements.push_back(Value(depth + 1));
            while (Eat(','));
            Expect(']');
        } else if (c == '"') {
            v.kind = Json::Kind::kString;
            v.text = String();
        } else if (Literal("true") || Literal("false")) {
            v.kind = Json::Kind::kBool;
            // Tells the two words apart by their last two bytes: "true" ends in "ue", "false" in
            // "se".
            v.boolean = s_[pos_ - 1] == 'e' && s_[pos_ - 2] == 'u';
        } else if (Literal("null")) {
            v.kind = Json::Kind::kNull;
        } else {
            v.kind = Json::Kind::kNumber;
            v.text = NumberText();
        }
        return v;
    }

    std::string NumberText() {
        const std::size_t start = pos_;
        auto digits = [&] {
            const std::size_t from = pos_;
            while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9')
                ++pos_;
            if (pos_ == from)
                Fail("digit expected");
        };
        if (pos_ < s_.size() && s_[pos_] == '-')
            ++pos_;
        // A leading zero stands alone, so "01" yields the number "0" and Parse then fails on the
        // "1" left over.
        if (pos_ < s_.size() && s_[pos_] == '0') {
            ++pos_;
        } else {
            digits();
        }
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            digits();
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            ++pos_;
            // The exponent takes an optional sign, but digits must follow it: "1e" and "1e+" both
            // fail.
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-'))
                ++pos_;
            digits();
        }
        return std::string(s_.substr(start, pos_ - start));
    }

    unsigned Hex4() {
        // pos_ never passes the end of the text, so the subtraction cannot wrap.
        if (s_.size() - pos_ < 4)
            Fail("short \\u escape");
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = s_[pos_++];
            // Shifts in one nibble per digit: "00e9" gives 0xE9.
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= c - '0';
            else if (c >= 'a' && c <= 'f')
                v |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                v |= c - 'A' + 10;
            else
                Fail("bad hex digit");
        }
        return v;
    }

    // Encodes one code point in one to four bytes; 0xE9 becomes C3 A9 and 0x1F600 becomes F0 9F 98
    // 80.
    static void AppendUtf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    std::string String() {
        if (pos_ >= s_.size() || s_[pos_] != '"')
            Fail("string expected");
        ++pos_;
        std::string out;
        while (true) {
            if (pos_ >= s_.size())
                Fail("unterminated string");
            const char c = s_[pos_++];
            if (c == '"')
                return out;
            // Raw bytes below 0x20 are rejected; such characters must be escaped, for example as
            // \n.
            if (static_cast<unsigned char>(c) < 0x20)
                Fail("control character in string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= s_.size())
                Fail("unterminated escape");
            const char e = s_[pos_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    std::uint32_t cp = Hex4();
                    if (cp >= 0xD800 && cp < 0xDC00 && s_.substr(pos_, 2) == "\\u") {
                        pos_ += 2;
                        const unsigned low = Hex4();
                        if (low < 0xDC00 || low > 0xDFFF)
                            Fail("unpaired surrogate");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    AppendUtf8(out, cp);
                    break;
                }
                default:
                    Fail("unknown escape");
            }
        }
    }

    // A view over the caller's text. The parser lives only inside Parse, and the returned tree
    // holds its own copies of every string.
    std::string_view s_;
    std::size_t pos_ = 0;
};

}  // namespace vellumo::testing
