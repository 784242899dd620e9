/*
 * Tests GUID parsing, formatting, ordering and archive storage. ParseGuid accepts only the braced
 * hex form, in either letter case, and returns an empty optional for anything else; GuidToString
 * always writes upper case. The bytes member holds the in-memory layout, in which the first three
 * groups are stored byte-reversed, and comparison is bytewise over that layout. WriteGuid and
 * ReadGuid store a GUID as an ordinary archive string of its braced text, and a stored string that
 * does not parse is reported as damage.
 */
#include <gtest/gtest.h>

#include "archive/archive_reader.h"
#include "archive/archive_writer.h"
#include "archive/damaged_document.h"
#include "archive/guid.h"
#include "support/fixture_bytes.h"

namespace vellumo {
namespace {

TEST(Guid, ParsesTheBracedFormIntoTheInMemoryLayout) {
    const auto guid = ParseGuid(u"{F616CD65-B669-4EC4-8636-267E9D1AF3F0}");
    ASSERT_TRUE(guid.has_value());
    EXPECT_EQ(guid->Data1(), 0xF616CD65u);
    EXPECT_EQ(guid->Data2(), 0xB669u);
    EXPECT_EQ(guid->Data3(), 0x4EC4u);
    // Data1's four bytes and Data2's and Data3's two bytes each appear reversed; the last eight
    // bytes keep the order of the text.
    const std::array<std::uint8_t, 16> layout = {0x65, 0xCD, 0x16, 0xF6, 0x69, 0xB6, 0xC4, 0x4E,
                                                 0x86, 0x36, 0x26, 0x7E, 0x9D, 0x1A, 0xF3, 0xF0};
    EXPECT_EQ(guid->bytes, layout);
    EXPECT_EQ(GuidToString(*guid), u"{F616CD65-B669-4EC4-8636-267E9D1AF3F0}");
}

TEST(Guid, AcceptsLowerCaseAndWritesUpperCase) {
    const auto guid = ParseGuid(u"{f616cd65-b669-4ec4-8636-267e9d1af3f0}");
    ASSERT_TRUE(guid.has_value());
    EXPECT_EQ(GuidToString(*guid), u"{F616CD65-B669-4EC4-8636-267E9D1AF3F0}");
}

TEST(Guid, RejectsAnythingButTheBracedForm) {
    // Each entry breaks one rule: empty, braces missing, one digit short, one digit extra, wrong
    // separator, non-hex digit, and wrong brackets.
    const std::u16string_view bad[] = {
        u"",
        u"F616CD65-B669-4EC4-8636-267E9D1AF3F0",
        u"{F616CD65-B669-4EC4-8636-267E9D1AF3F}",
        u"{F616CD65-B669-4EC4-8636-267E9D1AF3F00}",
        u"{F616CD65+B669-4EC4-8636-267E9D1AF3F0}",
        u"{G616CD65-B669-4EC4-8636-267E9D1AF3F0}",
        u"(F616CD65-B669-4EC4-8636-267E9D1AF3F0)",
    };
    for (auto text : bad)
        EXPECT_FALSE(ParseGuid(text).has_value()) << text.size();
}

TEST(Guid, OrdersBytewiseOverTheInMemoryLayout) {
    // Data1 is little-endian in memory: 0x00000100 is 00 01 00 00 and 0x00000001 is
    // 01 00 00 00, so the larger number sorts first.
    const auto a = *ParseGuid(u"{00000100-0000-0000-0000-000000000000}");
    const auto b = *ParseGuid(u"{00000001-0000-0000-0000-000000000000}");
    EXPECT_LT(a, b);
}

TEST(Guid, ReadAndWriteAsItsStringForm) {
    const auto guid = *ParseGuid(u"{F616CD65-B669-4EC4-8636-267E9D1AF3F0}");
    VL_IOF_W writer;
    // The writer's output must equal a plain archive string of the braced text, with no extra
    // bytes.
    WriteGuid(writer, guid, "mask");
    testing::FixtureBytes expected;
    expected.Str(u"{F616CD65-B669-4EC4-8636-267E9D1AF3F0}");
    EXPECT_EQ(writer.Bytes(), expected.Data());

    ResourceBuffer buffer(writer.Bytes());
    VL_IOF_R<ResourceBuffer> reader(buffer);
    Guid back;
    ReadGuid(reader, back, "mask");
    EXPECT_EQ(back, guid);
}

TEST(Guid, AnUnparsableStoredGuidIsDamage) {
    testing::FixtureBytes bytes;
    bytes.U32(3).Str(u"{not a guid}");
    ResourceBuffer buffer(bytes.Data());
    VL_IOF_R<ResourceBuffer> reader(buffer);
    std::uint32_t version = 0;
    // The version occupies bytes 0..3, so the stored GUID string starts at offset 4.
    reader.Read(version, "version");
    Guid guid;
    try {
        ReadGuid(reader, guid, "mask");
        FAIL() << "no damage reported";
    } catch (const DamagedDocument& damage) {
        // The offset is where the whole string value begins, not where the text stopped parsing.
        EXPECT_EQ(damage.Offset(), 4u);
        EXPECT_EQ(damage.WhatWasRead(), "GUID \"mask\"");
    }
}

}  // namespace
}  // namespace vellumo
