/*
 * Converts Guid values to and from the 38-character braced text and stores them in archives as
 * that text. Formatting and parsing walk the same table of byte-to-text positions, so they stay in
 * step; ParseGuid checks the fixed characters first, then each hex pair. ReadGuid turns text that
 * does not parse into DamagedDocument at the offset where the string began.
 */
#include "archive/guid.h"

#include "archive/archive.h"
#include "archive/damaged_document.h"

namespace vellumo {

namespace {

// Text positions of the 16 bytes in "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": Data1, Data2
// and Data3 are printed as numbers (most significant byte first) but stored little-endian.
constexpr int kByteAtTextPosition[16][2] = {{3, 1},   {2, 3},   {1, 5},   {0, 7},  // Data1
                                            {5, 10},  {4, 12},                     // Data2
                                            {7, 15},  {6, 17},                     // Data3
                                            {8, 20},  {9, 22},                     // Data4[0..1]
                                            {10, 25}, {11, 27}, {12, 29}, {13, 31},
                                            {14, 33}, {15, 35}};  // Data4[2..7]

constexpr std::size_t kTextLength = 38;

int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

}  // namespace

std::uint32_t Guid::Data1() const {
    // bytes[3] is widened to 32 bits before the shift so its top bit is not shifted into a signed
    // int.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t{bytes[3]} << 24;
}
std::uint16_t Guid::Data2() const {
    return static_cast<std::uint16_t>(bytes[4] | bytes[5] << 8);
}
std::uint16_t Guid::Data3() const {
    return static_cast<std::uint16_t>(bytes[6] | bytes[7] << 8);
}

bool Guid::IsNull() const {
    for (auto b : bytes) {
        if (b != 0)
            return false;
    }
    return true;
}

vl_string GuidToString(const Guid& guid) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    vl_string text(u"{00000000-0000-0000-0000-000000000000}");
    for (const auto& [index, position] : kByteAtTextPosition) {
        text[position] = kDigits[guid.bytes[index] >> 4];
        text[position + 1] = kDigits[guid.bytes[index] & 0xF];
    }
    return text;
}

std::optional<Guid> ParseGuid(std::u16string_view text) {
    // The length test comes first, so front(), back() and every later index are in range; an empty
    // string fails here.
    if (text.size() != kTextLength || text.front() != u'{' || text.back() != u'}') {
        return std::nullopt;
    }
    // Positions 9, 14, 19 and 24 hold the dashes between the five digit groups.
    for (std::size_t dash : {9u, 14u, 19u, 24u}) {
        if (text[dash] != u'-')
            return std::nullopt;
    }
    Guid guid;
    // Example: text positions 1 and 2 fill bytes[3], so "{12..." sets the top byte of Data1 to
    // 0x12.
    for (const auto& [index, position] : kByteAtTextPosition) {
        const int high = HexValue(text[position]);
        const int low = HexValue(text[position + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        guid.bytes[index] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return guid;
}

void ReadGuid(VL_IOF_Virtual& ar, Guid& guid, std::string_view field) {
    // Taken before the read, so a report points at the string's start rather than past it.
    const auto offset = ar.Offset();
    vl_string text;
    ar.Read(text, field);
    const auto parsed = ParseGuid(text);
    if (!parsed) {
        throw DamagedDocument("GUID \"" + std::string(field) + "\"", offset,
                              "not a braced GUID string");
    }
    guid = *parsed;
}

void WriteGuid(VL_IOF_Virtual& ar, const Guid& guid, std::string_view field) {
    ar.Write(GuidToString(guid), field);
}

}  // namespace vellumo
