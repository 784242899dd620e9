// [SECTION] Tokens: text and binary encodings read into one token stream
// [SECTION] Mesh bodies: counts against the numbers that follow them
// [SECTION] Objects: nesting, templates, references
// [SECTION] Compressed files: inflated by us, block by block
// [SECTION] CheckXFile

#include "platform/mesh/xfile_check.h"

#include <zlib.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace vellumo::mesh {

namespace {

// The header's layout as CheckXFile reads it: the magic "xof " at 0, the format at 8 and the float
// size at 12.
constexpr std::size_t kHeaderSize = 16;
constexpr std::size_t kMaxNameLength = 1024;
// In text this counts both quotes; in binary it counts only the string bytes, without the
// terminator.
constexpr std::size_t kMaxStringLength = 65536;
// Largest inflated size of one compressed block, and the size of the buffer each block inflates
// into.
constexpr std::size_t kMszipBlock = 32768;

// A damaged file: what is wrong and the byte offset where it was seen.
struct Damage {
    // Every check below throws this, and only CheckXFile catches it, turning it into the error
    // text.
    std::string what;
    // A file offset for plain files; for compressed files it is an offset into the inflated copy,
    // header included.
    std::size_t offset;
};

// [SECTION] Tokens: text and binary encodings read into one token stream

enum class Kind { kEnd, kName, kString, kNumber, kOpen, kClose, kGuid, kSeparator, kTemplate };

struct Token {
    Kind kind = Kind::kEnd;
    std::size_t offset = 0;
    // A view into the body bytes, not a copy, so it is valid only while those bytes are.
    std::string_view name;  // kName
    double number = 0;      // kNumber
    // Binary integers and list integers always set this; in text it is set when none of '.', 'e',
    // 'E' or '#' appears.
    bool integer = false;   // kNumber written without fraction or exponent
};

// Reads tokens one at a time; numbers of a binary list come out one by one, so the walker
// sees the same stream for both encodings.
class Tokenizer {
public:
    // `base` (16 for plain files, 0 for inflated ones) is added to every offset reported;
    // `doubles` makes binary float lists 8 bytes per item.
    Tokenizer(std::span<const std::uint8_t> body, std::size_t base, bool binary, bool doubles)
        : bytes_(body), base_(base), binary_(binary), doubles_(doubles) {}

    Token Next() {
        // Put-back tokens come out last-in first-out, so Peek and Body's two-token look-ahead
        // restore the stream's order.
        if (!peeked_.empty()) {
            Token token = peeked_.back();
            peeked_.pop_back();
            return token;
        }
        return binary_ ? NextBinary() : NextText();
    }
    void PutBack(const Token& token) { peeked_.push_back(token); }

private:
    // Turns a position in bytes_ into an offset for the message.
    [[noreturn]] void Fail(const std::string& what, std::size_t at) const {
        throw Damage{what, base_ + at};
    }

    // --- binary ---

    std::uint32_t U32(std::size_t at) const {
        // The first test keeps the subtraction from wrapping when `at` is already past the end;
        // with 10 bytes and at 7, 3 < 4 fails.
        if (at > bytes_.size() || bytes_.size() - at < 4)
            Fail("binary token runs past the end", at);
        return std::uint32_t(bytes_[at]) | std::uint32_t(bytes_[at + 1]) << 8 |
               std::uint32_t(bytes_[at + 2]) << 16 | std::uint32_t(bytes_[at + 3]) << 24;
    }

    // Checks that `count` items of `size` bytes fit in what is left after `at`.
    void NeedItems(std::size_t at, std::uint64_t count, std::size_t size) const {
        // Divides instead of multiplying, so a count near 2^32 with 8-byte items cannot overflow;
        // with 100 bytes left and size 8, a count of 13 fails (13 > 12).
        if (at > bytes_.size() || count > (bytes_.size() - at) / size)
            Fail("binary list longer than the file", at);
    }

    Token NextBinary() {
        // The loop repeats only after a list header, so an empty list moves straight on to the
        // next token.
        for (;;) {
            if (list_left_ > 0)
                return NextListNumber();
            Token token;
            token.offset = base_ + pos_;
            // Running out of bytes between tokens is the normal end: a kEnd token at the end
            // offset.
            if (pos_ >= bytes_.size())
                return token;
            if (bytes_.size() - pos_ < 2)
                Fail("binary token cut short", pos_);
            // Token codes are two bytes, little-endian.
            const std::uint16_t code = std::uint16_t(bytes_[pos_] | bytes_[pos_ + 1] << 8);
            const std::size_t at = pos_;
            pos_ += 2;
            switch (code) {
                case 1: {  // name
                    const std::uint32_t length = U32(pos_);
                    pos_ += 4;
                    if (length == 0 || length > kMaxNameLength)
                        Fail("name of unusable length", at);
                    NeedItems(pos_, length, 1);
                    token.kind = Kind::kName;
                    token.name = {reinterpret_cast<const char*>(bytes_.data() + pos_), length};
                    pos_ += length;
                    return token;
                }
                case 2: {  // string, then its terminator
                    const std::uint32_t length = U32(pos_);
                    pos_ += 4;
                    if (length > kMaxStringLength)
                        Fail("string too long", at);
                    // The extra 2 covers the terminator, summed in 64 bits so a length near 2^32
                    // cannot wrap; after this the two terminator bytes are in range.
                    NeedItems(pos_, std::uint64_t{length} + 2, 1);
                    pos_ += length;
                    const std::uint16_t end = std::uint16_t(bytes_[pos_] | bytes_[pos_ + 1] << 8);
                    // Only these two codes may end a string; anything else there is damage.
                    if (end != 0x13 && end != 0x14)
                        Fail("string without a terminator", pos_);
                    pos_ += 2;
                    // The string's contents are not kept; the walker only needs its kind.
                    token.kind = Kind::kString;
                    return token;
                }
                case 3:  // integer
                    token.kind = Kind::kNumber;
                    token.integer = true;
                    // Read unsigned, so a binary integer is never negative.
                    token.number = U32(pos_);
                    pos_ += 4;
                    return token;
                case 5:  // GUID
                    NeedItems(pos_, 16, 1);
                    pos_ += 16;
                    token.kind = Kind::kGuid;
                    return token;
                case 6:  // integer list
                case 7:  // float list
                    // NeedItems checks the whole list fits before its first number is handed out.
                    list_left_ = U32(pos_);
                    pos_ += 4;
                    list_floats_ = code == 7;
                    // Only float lists in "0064" files use 8-byte items; integer lists stay 4
                    // bytes.
                    NeedItems(pos_, list_left_, list_floats_ && doubles_ ? 8 : 4);
                    continue;  // its numbers come out one by one; an empty list gives none
                case 0x0A:
                    token.kind = Kind::kOpen;
                    return token;
                case 0x0B:
                    token.kind = Kind::kClose;
                    return token;
                case 0x1F:
                    token.kind = Kind::kTemplate;
                    return token;
                default:
                    // Punctuation and the type keywords of template definitions.
                    if ((code >= 0x0C && code <= 0x14) || (code >= 0x28 && code <= 0x34)) {
                        token.kind = Kind::kSeparator;
                        return token;
                    }
                    Fail("unknown binary token " + std::to_string(code), at);
            }
        }
    }

    Token NextListNumber() {
        Token token;
        token.kind = Kind::kNumber;
        token.offset = base_ + pos_;
        if (!list_floats_) {
            token.number = U32(pos_);
            token.integer = true;
            pos_ += 4;
        } else if (doubles_) {
            // The low 32 bits come first; the 64 bits are copied into the double unchanged.
            const std::uint64_t bits = U32(pos_) | std::uint64_t(U32(pos_ + 4)) << 32;
            double value;
            std::memcpy(&value, &bits, 8);
            token.number = value;
            pos_ += 8;
        } else {
            const std::uint32_t bits = U32(pos_);
            float value;
            std::memcpy(&value, &bits, 4);
            // A 4-byte float, widened to double.
            token.number = value;
            pos_ += 4;
        }
        --list_left_;
        return token;
    }

    // --- text ---

    static bool IsNameStart(std::uint8_t c) {
        // Bytes from 0x80 up count as name characters, so UTF-8 names pass without being decoded.
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
    }
    static bool IsNamePart(std::uint8_t c) {
        return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    }
    static bool IsNumberPart(std::uint8_t c) {
        // Letters and '#' are taken too, so the whole run is one token and strtod decides how much
        // of it is a number: "1.5f" gives 1.5, not an integer.
        return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E' ||
               c == '#' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }

    Token NextText() {
        SkipSpaceAndComments();
        Token token;
        token.offset = base_ + pos_;
        if (pos_ >= bytes_.size())
            return token;
        const std::uint8_t c = bytes_[pos_];
        const std::size_t start = pos_;
        if (c == '{' || c == '}') {
            ++pos_;
            token.kind = c == '{' ? Kind::kOpen : Kind::kClose;
            return token;
        }
        // Two or more dots become one separator; a single '.' falls through to the number case.
        if (c == '.' && pos_ + 1 < bytes_.size() && bytes_[pos_ + 1] == '.') {
            while (pos_ < bytes_.size() && bytes_[pos_] == '.')
                ++pos_;  // "[...]": a template open to any child
            token.kind = Kind::kSeparator;
            return token;
        }
        if (c == ';' || c == ',' || c == '[' || c == ']') {
            ++pos_;
            token.kind = Kind::kSeparator;
            return token;
        }
        if (c == '"') {
            // No escapes: the first following quote ends the string, and its length counts both
            // quotes, so "ab" is 4.
            const void* close =
                std::memchr(bytes_.data() + pos_ + 1, '"', bytes_.size() - pos_ - 1);
            if (!close)
                Fail("string not closed", start);
            pos_ =
                static_cast<std::size_t>(static_cast<const std::uint8_t*>(close) - bytes_.data()) +
                1;
            // Checked after the closing quote is found, so a long string is scanned whole before
            // it is rejected.
            if (pos_ - start > kMaxStringLength)
                Fail("string too long", start);
            token.kind = Kind::kString;
            return token;
        }
        if (c == '<') {
            // Scans at most 64 bytes for the '>'; what lies between the angle brackets is not
            // checked.
            while (pos_ < bytes_.size() && bytes_[pos_] != '>' && pos_ - start < 64)
                ++pos_;
            if (pos_ >= bytes_.size() || bytes_[pos_] != '>')
                Fail("GUID not closed", start);
            ++pos_;
            token.kind = Kind::kGuid;
            return token;
        }
        if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
            // A run is cut at 64 bytes, and the rest becomes the next token.
            while (pos_ < bytes_.size() && IsNumberPart(bytes_[pos_]) && pos_ - start < 64)
                ++pos_;
            const std::string text(reinterpret_cast<const char*>(&bytes_[start]), pos_ - start);
            char* end = nullptr;
            token.kind = Kind::kNumber;
            token.number = std::strtod(text.c_str(), &end);
            token.integer = text.find_first_of(".eE#") == std::string::npos;
            // Fails only when strtod used nothing at all, as for a lone "-".
            if (end == text.c_str())
                Fail("not a number: " + text, start);
            return token;
        }
        if (IsNameStart(c)) {
            while (pos_ < bytes_.size() && IsNamePart(bytes_[pos_]))
                ++pos_;
            // The name is scanned to its end before its length is judged.
            if (pos_ - start > kMaxNameLength)
                Fail("name too long", start);
            token.name = {reinterpret_cast<const char*>(&bytes_[start]), pos_ - start};
            // Only the exact lowercase "template" is the keyword.
            token.kind = token.name == "template" ? Kind::kTemplate : Kind::kName;
            return token;
        }
        Fail("unexpected byte " + std::to_string(c) + " in a text X file", start);
    }

    void SkipSpaceAndComments() {
        while (pos_ < bytes_.size()) {
            const std::uint8_t c = bytes_[pos_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++pos_;
            } else if (c == '#' ||
                       (c == '/' && pos_ + 1 < bytes_.size() && bytes_[pos_ + 1] == '/')) {
                // A comment runs to the newline, which the next pass skips as space.
                while (pos_ < bytes_.size() && bytes_[pos_] != '\n')
                    ++pos_;
            } else {
                return;
            }
        }
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t base_;  // offset of bytes_ in the file, for messages
    bool binary_;
    bool doubles_;
    // Next unread byte of bytes_.
    std::size_t pos_ = 0;
    // Numbers still to hand out from the current binary list; while nonzero NextBinary returns
    // only those.
    std::uint32_t list_left_ = 0;
    bool list_floats_ = false;
    // Stack of put-back tokens, read before the bytes.
    std::vector<Token> peeked_;
};

// [SECTION] Mesh bodies: counts against the numbers that follow them

// The numbers of one object's own data (not its children's), read in order.
class Numbers {
public:
    // Holds a reference to the caller's vector, which must outlive it; `close_offset` is the
    // offset reported when numbers run out.
    Numbers(const std::vector<Token>& tokens, std::size_t close_offset)
        : tokens_(tokens), close_offset_(close_offset) {}

    // A count from `least` to `most`.
    std::uint32_t Count(std::uint32_t least, std::uint32_t most, const char* what) {
        const Token& token = Take(what);
        // Compared as double before the cast, so negative or huge values never wrap; "3.0" fails
        // because it is not written as an integer.
        if (!token.integer || token.number < least || token.number > most) {
            throw Damage{std::string(what) + " out of range (" + std::to_string(least) + " to " +
                             std::to_string(most) + ")",
                         token.offset};
        }
        return static_cast<std::uint32_t>(token.number);
    }
    std::uint32_t Count(std::uint32_t most, const char* what) { return Count(0, most, what); }
    // An index into a list of `size` items.
    void Index(std::uint32_t size, const char* what) {
        const Token& token = Take(what);
        // With size 0 every index fails.
        if (!token.integer || token.number < 0 || token.number >= size) {
            throw Damage{std::string(what) + " outside a list of " + std::to_string(size),
                         token.offset};
        }
    }
    void Exactly(std::uint32_t value, const char* what) {
        const Token& token = Take(what);
        if (!token.integer || token.number != value) {
            throw Damage{std::string(what) + " is not " + std::to_string(value), token.offset};
        }
    }
    void Skip(std::uint64_t count, const char* what) {
        // next_ never exceeds the size, so the subtraction cannot wrap; skipped numbers may be
        // fractions, since only their count matters.
        if (count > tokens_.size() - next_)
            throw Damage{std::string("fewer numbers than ") + what + " needs", close_offset_};
        next_ += static_cast<std::size_t>(count);
    }

private:
    const Token& Take(const char* what) {
        if (next_ >= tokens_.size())
            throw Damage{std::string("missing ") + what, close_offset_};
        // Each call consumes one number, so the checks below read the object's numbers strictly in
        // order.
        return tokens_[next_++];
    }

    const std::vector<Token>& tokens_;
    std::size_t close_offset_;
    std::size_t next_ = 0;
};

// What a mesh tells its parts: how many vertices and faces it has.
struct MeshCounts {
    std::uint32_t vertices = 0;
    std::uint32_t faces = 0;
};

// Faces: a count, then per face its corner count and that many indices below `points`.
std::uint32_t CheckFaces(Numbers& numbers, std::uint32_t points, const char* what) {
    // E.g. with 4 points, "2 3 0 1 2 4 0 1 2 3" is two faces, of 3 and 4 corners, every index
    // below 4.
    const std::uint32_t faces = numbers.Count(kMaxXFileFaces, what);
    for (std::uint32_t f = 0; f < faces; ++f) {
        const std::uint32_t corners = numbers.Count(1, kMaxXFileFaceCorners, "face corner count");
        for (std::uint32_t k = 0; k < corners; ++k)
            numbers.Index(points, "face index");
    }
    return faces;
}

// The objects whose counts the importer trusts; any other object's numbers are its own
// business (a missing number there ends the import with an error, never out of bounds).
void CheckMeshData(std::string_view type, const std::vector<Token>& numbers_in,
                   std::size_t close_offset, const MeshCounts* mesh, MeshCounts* own) {
    // Separators never reach `numbers_in`, only number tokens; numbers after the ones read here
    // are not checked.
    Numbers numbers(numbers_in, close_offset);
    // Only a Mesh fills `own`; its parts are checked against `mesh`, the counts of the mesh they
    // sit in.
    if (type == "Mesh") {
        own->vertices = numbers.Count(kMaxXFileVertices, "vertex count");
        // Three numbers per vertex, counted in 64 bits: 1000 vertices need 3000 numbers.
        numbers.Skip(std::uint64_t{own->vertices} * 3, "the vertices");
        own->faces = CheckFaces(numbers, own->vertices, "face count");
        return;
    }
    if (!mesh)
        return;  // parts outside a mesh are not read as mesh data
    if (type == "MeshNormals") {
        // Normal faces index the normals, not the vertices.
        const std::uint32_t normals = numbers.Count(kMaxXFileFaces * 3, "normal count");
        numbers.Skip(std::uint64_t{normals} * 3, "the normals");
        CheckFaces(numbers, normals, "normal face count");
    } else if (type == "MeshTextureCoords") {
        // Must equal the vertex count exactly, with two numbers per vertex.
        numbers.Exactly(mesh->vertices, "texture coordinate count");
        numbers.Skip(std::uint64_t{mesh->vertices} * 2, "the texture coordinates");
    } else if (type == "MeshVertexColors") {
        // Each entry is a vertex index followed by four numbers.
        const std::uint32_t colours = numbers.Count(mesh->vertices, "vertex colour count");
        for (std::uint32_t i = 0; i < colours; ++i) {
            numbers.Index(mesh->vertices, "vertex colour index");
            numbers.Skip(4, "a vertex colour");
        }
    } else if (type == "MeshMaterialList") {
        const std::uint32_t materials = numbers.Count(kMaxXFileFaces, "material count");
        // At most one material index per face, each below the material count, so with 0 materials
        // any index fails.
        const std::uint32_t indices = numbers.Count(mesh->faces, "material index count");
        for (std::uint32_t i = 0; i < indices; ++i)
            numbers.Index(materials, "material index");
    }
}

// [SECTION] Objects: nesting, templates, references

class Walker {
public:
    // Recursive descent: each object level is one C++ call, with depth bounded by
    // kMaxXFileNesting.
    explicit Walker(Tokenizer& tokens) : tokens_(tokens) {}

    void File() {
        for (;;) {
            Token token = tokens_.Next();
            // At top level only templates, objects (at depth 1) and separators may appear;
            // numbers, strings and braces there are damage.
            switch (token.kind) {
                case Kind::kEnd:
                    return;
                case Kind::kTemplate:
                    Template(token);
                    break;
                case Kind::kName:
                    Object(token, nullptr, 1);
                    break;
                case Kind::kSeparator:
                    break;
                default:
                    throw Damage{"expected an object", token.offset};
            }
        }
    }

private:
    // template Name { <guid> members... }: skipped with its braces balanced.
    void Template(const Token& at) {
        // Counts braces and returns when the first one is matched; the template's name and GUID
        // pass as ordinary tokens.
        int depth = 0;
        for (;;) {
            const Token token = tokens_.Next();
            if (token.kind == Kind::kEnd)
                throw Damage{"template not closed", at.offset};
            if (token.kind == Kind::kOpen && ++depth > int(kMaxXFileNesting))
                throw Damage{"template nested too deep", token.offset};
            if (token.kind == Kind::kClose && --depth == 0)
                return;
            // A close before any open takes depth to -1, which lands here.
            if (token.kind == Kind::kClose && depth < 0)
                throw Damage{"unbalanced brace", token.offset};
        }
    }

    // Type [name] { body }; `type` already read.
    void Object(const Token& type, const MeshCounts* mesh, std::uint32_t depth) {
        // Checked before reading anything, so a too-deep object fails at its type.
        if (depth > kMaxXFileNesting)
            throw Damage{"objects nested too deep", type.offset};
        Token token = tokens_.Next();
        // An instance name is optional.
        if (token.kind == Kind::kName)
            token = tokens_.Next();
        if (token.kind != Kind::kOpen)
            throw Damage{"object " + std::string(type.name) + " without a body", type.offset};
        Body(type.name, mesh, depth);
    }

    // An object's contents up to its closing brace. Its own numbers are checked when the
    // first child starts (a mesh's parts need its counts) or at the close.
    void Body(std::string_view type, const MeshCounts* mesh, std::uint32_t depth) {
        // Only this object's own numbers; a child's are collected in the child's Body call.
        std::vector<Token> numbers;
        MeshCounts own;
        bool settled = false;
        // CheckMeshData runs at most once, at the first child or at the close, whichever comes
        // first.
        const auto settle = [&](std::size_t offset) {
            if (!settled)
                CheckMeshData(type, numbers, offset, mesh, &own);
            settled = true;
        };
        // A Mesh's children see the counts settle fills in before the first child is entered; any
        // other object passes its parent's counts down.
        const MeshCounts* for_children = type == "Mesh" ? &own : mesh;
        for (;;) {
            const Token token = tokens_.Next();
            switch (token.kind) {
                case Kind::kEnd:
                    throw Damage{"object " + std::string(type) + " not closed", token.offset};
                case Kind::kClose:
                    settle(token.offset);
                    return;
                case Kind::kNumber:
                    // A Mesh's counts are fixed once its first child has settled them; other
                    // objects' later numbers are collected but no longer checked.
                    if (settled && type == "Mesh")
                        throw Damage{"mesh numbers after its parts", token.offset};
                    numbers.push_back(token);
                    break;
                // A brace with no type before it.
                case Kind::kOpen:  // a reference: { name } or { <guid> }
                    Reference(token);
                    break;
                case Kind::kName: {
                    // A child object starts with its type, maybe a name, then a brace; a
                    // lone name is a value.
                    Token next = tokens_.Next();
                    // Name then '{' is a child without a name, and Name Name '{' one with a name;
                    // anything else makes the first name a plain value.
                    if (next.kind == Kind::kOpen ||
                        (next.kind == Kind::kName && Peek().kind == Kind::kOpen)) {
                        // Peek's token went back first, so `next` comes out before it and the
                        // stream's order is restored.
                        tokens_.PutBack(next);
                        settle(token.offset);
                        Object(token, for_children, depth + 1);
                    } else {
                        // The lone name is dropped; `next` is read again on the next pass.
                        tokens_.PutBack(next);
                    }
                    break;
                }
                case Kind::kTemplate:
                    throw Damage{"template inside an object", token.offset};
                // Strings, GUIDs and separators inside a body are passed over.
                default:
                    break;
            }
        }
    }

    // { name } or { <guid> } or { name <guid> } naming an object given elsewhere.
    void Reference(const Token& open) {
        // The close must come within four tokens, so a reference holds at most three before its
        // '}'.
        for (int k = 0; k < 4; ++k) {
            const Token token = tokens_.Next();
            if (token.kind == Kind::kClose)
                return;
            if (token.kind != Kind::kName && token.kind != Kind::kGuid &&
                token.kind != Kind::kSeparator)
                throw Damage{"damaged reference", open.offset};
        }
        throw Damage{"reference not closed", open.offset};
    }

    Token Peek() {
        const Token token = tokens_.Next();
        tokens_.PutBack(token);
        return token;
    }

    Tokenizer& tokens_;
};

// [SECTION] Compressed files: inflated by us, block by block

// After the header: the whole file's size (4 bytes), then blocks of at most 32 KiB each:
// its inflated size (2), its stored size (2, counting the signature), "CK", raw deflate
// data. Each block may refer back into the one before it.
std::vector<std::uint8_t> Inflate(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> out;
    // Starts past the header and the four-byte total size, which is not otherwise used.
    std::size_t pos = kHeaderSize + 4;
    if (bytes.size() < pos)
        throw Damage{"compressed X file without its size", kHeaderSize};
    z_stream stream{};
    // Negative window bits select raw deflate, since the blocks carry no zlib header.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        throw Damage{"cannot start inflating", pos};
    // Frees the zlib state on every way out, throws included.
    struct End {
        z_stream* stream;
        ~End() { inflateEnd(stream); }
    } end{&stream};
    std::array<std::uint8_t, kMszipBlock> block;
    std::size_t previous_size = 0;
    while (pos < bytes.size()) {
        if (bytes.size() - pos < 6)
            throw Damage{"compressed block header cut short", pos};
        const std::size_t inflated = bytes[pos] | bytes[pos + 1] << 8;
        const std::size_t stored = bytes[pos + 2] | bytes[pos + 3] << 8;
        // The inflated size must fit the block buffer, `stored` must cover "CK", and the block
        // must fit what follows its four size bytes: with 100 bytes left, stored may be at most
        // 96.
        if (inflated == 0 || inflated > kMszipBlock || stored < 2 ||
            stored > bytes.size() - pos - 4 || bytes[pos + 4] != 'C' || bytes[pos + 5] != 'K')
            throw Damage{"damaged compressed block", pos};
        // The total limit is tested before each block is inflated, not after.
        if (out.size() + inflated > kMaxXFileInflated)
            throw Damage{"compressed X file inflates too large", pos};
        // From the second block on, the previous block's output becomes the dictionary, so
        // back-references into it resolve.
        if (previous_size > 0) {
            inflateReset(&stream);
            inflateSetDictionary(&stream, &out[out.size() - previous_size],
                                 static_cast<uInt>(previous_size));
        }
        stream.next_in = const_cast<Bytef*>(&bytes[pos + 6]);
        // `stored` counts "CK", so the deflate data is two bytes shorter.
        stream.avail_in = static_cast<uInt>(stored - 2);
        stream.next_out = block.data();
        // Output is capped at the declared size, so a block that would give more stops with the
        // buffer full.
        stream.avail_out = static_cast<uInt>(inflated);
        const int result = inflate(&stream, Z_FINISH);
        // A block passes when it filled exactly its declared size; Z_OK and Z_BUF_ERROR are
        // accepted alongside Z_STREAM_END.
        if ((result != Z_STREAM_END && result != Z_OK && result != Z_BUF_ERROR) ||
            stream.avail_out != 0)
            throw Damage{"compressed block does not inflate to its size", pos};
        out.insert(out.end(), block.begin(), block.begin() + std::ptrdiff_t(inflated));
        previous_size = inflated;
        // E.g. stored 1000 moves pos on by 1004, past the size fields and the block.
        pos += 4 + stored;
    }
    return out;
}

// [SECTION] CheckXFile

}  // namespace

// Checks only: no tokens are kept, and the result carries the input and, for compressed files, an
// inflated copy.
std::optional<CheckedXFile> CheckXFile(std::span<const std::uint8_t> bytes, std::string* error) {
    auto fail = [&](const std::string& what, std::size_t offset) -> std::optional<CheckedXFile> {
        if (error)
            *error = "damaged X file at byte " + std::to_string(offset) + ": " + what;
        return std::nullopt;
    };
    if (bytes.size() < kHeaderSize)
        return fail("too short for a header", 0);
    const std::string_view header(reinterpret_cast<const char*>(bytes.data()), kHeaderSize);
    const std::string_view format = header.substr(8, 4);
    const std::string_view float_size = header.substr(12, 4);
    // The four bytes at 4 are not checked.
    if (header.substr(0, 4) != "xof " ||
        (format != "txt " && format != "bin " && format != "tzip" && format != "bzip") ||
        (float_size != "0032" && float_size != "0064"))
        return fail("not an X file header", 0);

    CheckedXFile checked;
    checked.original = bytes;
    try {
        std::span<const std::uint8_t> body = bytes.subspan(kHeaderSize);
        std::size_t base = kHeaderSize;
        // "tzip" and "bzip" are compressed; "bin " and "bzip" are binary.
        const bool compressed = format == "tzip" || format == "bzip";
        const bool binary = format == "bin " || format == "bzip";
        if (compressed) {
            // Inflate gets the whole file because it counts positions from the file's start.
            const std::vector<std::uint8_t> inflated = Inflate(bytes);
            // The copy's header names the uncompressed format, so it reads as a plain file: "bzip"
            // becomes "bin ".
            const std::string plain = std::string(header.substr(0, 8)) +
                                      (binary ? "bin " : "txt ") + std::string(float_size);
            checked.inflated.assign(plain.begin(), plain.end());
            checked.inflated.insert(checked.inflated.end(), inflated.begin(), inflated.end());
            body = std::span<const std::uint8_t>(checked.inflated).subspan(kHeaderSize);
            base = 0;  // offsets in the inflated text are not the file's: count from its start
        }
        // The float size only matters for binary float lists.
        Tokenizer tokens(body, base, binary, float_size == "0064");
        Walker(tokens).File();
    } catch (const Damage& damage) {
        return fail(damage.what, damage.offset);
    }
    return checked;
}

}  // namespace vellumo::mesh
