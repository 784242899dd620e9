/*
 * Tests how the VL_DocResManager record is read, written and upgraded, using bytes built by hand.
 * The table helpers each append one table, already in key order: image files, frame times, stored
 * files and GUID images. ManagerRecord puts them under a record header with a chosen version.
 * ReadWhole, WrittenRecord and Upgraded are then checked against those bytes, so a round trip must
 * reproduce them exactly. Versions 1 and 2 gain empty tables when upgraded, repeated keys keep
 * their first entry, and a bad GUID, a huge count or truncation at any length throws
 * DamagedDocument.
 */
#include <gtest/gtest.h>

#include "archive/damaged_document.h"
#include "resources/doc_res_manager.h"
#include "support/record_io.h"
#include "support/scene_fixtures.h"

namespace vellumo {
namespace {

using namespace vellumo::testing;

// The two GUID keys sort in opposite orders as text and as bytes, so the GUID table's order shows
// which comparison the manager uses.
constexpr std::u16string_view kGuidA = u"{00000100-0000-0000-0000-000000000000}";
constexpr std::u16string_view kGuidB = u"{00000001-0000-0000-0000-000000000000}";

// The tables of one small manager, by hand, in key order: each helper appends one table.
FixtureBytes& ImageFileTable(FixtureBytes& b) {
    // Two entries follow, each a link key, a count of resource files, then the files. The first
    // key's file has id 0, no module and the path as its name. The second is filed under
    // kCommonRes with id 6, the same as its key's value, which the round trip looks up as
    // common_res.dll.
    b.U32(2);
    b.Link(u"C:\\photos\\bay.jpg", 1262304000).U32(1);
    ResourceFile(b, 0, u"", {0xFF, 0xD8, 0xFF}, u"C:\\photos\\bay.jpg");
    b.Link(kCommonRes, 6).U32(1);
    ResourceFile(b, 6, kCommonRes, {0x42, 0x4D}, u"");
    return b;
}

FixtureBytes& FrameTimeTable(FixtureBytes& b) {
    // One key, "anim" with value 3, then a count of three times. The round trip reads these back
    // as the list {0.1, 0.2, 0.3}.
    return b.U32(1).Link(u"anim", 3).U32(3).F32(0.1f).F32(0.2f).F32(0.3f);
}

FixtureBytes& StoredFileTable(FixtureBytes& b) {
    // A single stored file under kCommonRes with id 105 and four bytes; NewestRecordRoundTrips
    // checks its Size() is 4.
    b.U32(1).Link(kCommonRes, 105).U32(1);
    return ResourceFile(b, 105, kCommonRes, {0x01, 0x09, 0xFF, 0xFE}, u"");
}

// GUID keys in bytewise order of the 16-byte layout: Data1 0x100 (00 01 00 00) comes before
// Data1 1 (01 00 00 00), though its text sorts after.
FixtureBytes& GuidImageTable(FixtureBytes& b) {
    // Each GUID entry is the GUID text, a string, a flag, a byte count with its bytes, and a name.
    // kGuidA is written first because it sorts first bytewise; any other order would make the
    // written record differ from these bytes.
    b.U32(2);
    b.Str(kGuidA).Str(u"").Bool(true).U32(2).Bytes({0x89, 0x50}).Str(u"a.png");
    b.Str(kGuidB).Str(u"").Bool(true).U32(1).Bytes({0x89}).Str(u"b.png");
    return b;
}

// The version is written exactly as given. The first two tables always follow, and the stored-file
// and GUID tables only when asked for, so callers pick flags that match the version they mean to
// imitate.
FixtureBytes ManagerRecord(std::uint32_t version, bool stored, bool guids) {
    FixtureBytes b;
    b.Record(u"VL_DocResManager", version);
    ImageFileTable(b);
    FrameTimeTable(b);
    if (stored)
        StoredFileTable(b);
    if (guids)
        GuidImageTable(b);
    return b;
}

// The written record can equal the input byte for byte only because every fixture table is already
// in key order and has no repeated keys.
TEST(DocResManagerTest, NewestRecordRoundTrips) {
    const auto bytes = ManagerRecord(3, true, true);
    const auto manager = ReadWhole<VL_DocResManager>(bytes.Data());
    ASSERT_EQ(manager->ImageFiles().size(), 2u);
    // at() throws on a key that is absent, so a lookup by the wrong path or value fails the test
    // rather than passing quietly.
    const auto& bay = manager->ImageFiles().at({u"C:\\photos\\bay.jpg", 1262304000});
    ASSERT_EQ(bay.size(), 1u);
    EXPECT_EQ(bay[0].data, (std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF}));
    EXPECT_EQ(manager->ImageFiles().at({u"common_res.dll", 6})[0].resource_id, 6);
    EXPECT_EQ(manager->FrameTimes().at({u"anim", 3}), (FrameTimeList{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(manager->StoredFiles().at({u"common_res.dll", 105})[0].Size(), 4u);
    ASSERT_EQ(manager->GuidImages().size(), 2u);
    // begin() is the bytewise-first GUID, kGuidA, whose image was written with the name a.png.
    EXPECT_EQ(manager->GuidImages().begin()->second.image.name, u"a.png");
    EXPECT_EQ(WrittenRecord(*manager), bytes.Data());
}

TEST(DocResManagerTest, OlderVersionsUpgradeWithEmptyLaterTables) {
    // Upgrading always writes version 3. A version 1 record holds only two tables and so gains two
    // zero counts, while version 2 lacks only the GUID table and gains one.
    auto expected_v1 = ManagerRecord(3, false, false);
    expected_v1.U32(0).U32(0);
    auto expected_v2 = ManagerRecord(3, true, false);
    expected_v2.U32(0);
    EXPECT_EQ(Upgraded<VL_DocResManager>(ManagerRecord(1, false, false).Data()),
              expected_v1.Data());
    EXPECT_EQ(Upgraded<VL_DocResManager>(ManagerRecord(2, true, false).Data()), expected_v2.Data());
}

// The version tests are for equality with 1 and 2: 0 and anything above 3 read all four.
TEST(DocResManagerTest, VersionZeroAndNewerVersionsReadAllFourTables) {
    // Versions 0, 4 and 99 are read with all four tables present and upgrade to exactly the
    // version 3 bytes, because only versions 1 and 2 stop reading early.
    const auto expected = ManagerRecord(3, true, true);
    for (std::uint32_t version : {0u, 4u, 99u}) {
        SCOPED_TRACE(version);
        EXPECT_EQ(Upgraded<VL_DocResManager>(ManagerRecord(version, true, true).Data()),
                  expected.Data());
    }
}

TEST(DocResManagerTest, EmptyManagerIsFourZeroCounts) {
    FixtureBytes bytes;
    // A default manager writes its header and then a zero count for each of the four tables, in
    // table order.
    bytes.Record(u"VL_DocResManager", 3).U32(0).U32(0).U32(0).U32(0);
    EXPECT_EQ(WrittenRecord(VL_DocResManager()), bytes.Data());
}

// Link keys order by name in UTF-16 code units, then by value: "Z" (0x5A) before "a"
// (0x61), and U+10000 (D800 DC00) before U+E000, though its code point is larger.
TEST(DocResManagerTest, TablesAreWrittenInKeyOrderAndARepeatedKeyKeepsItsFirstEntry) {
    // One frame time entry: key, a count of one, the time.
    const auto entry = [](FixtureBytes& b, std::u16string_view name, std::int64_t value,
                          float time) { b.Link(name, value).U32(1).F32(time); };
    FixtureBytes bytes;
    // An empty image-file table comes first, then six frame-time entries out of order; the
    // stored-file and GUID tables after them are empty as well.
    bytes.Record(u"VL_DocResManager", 3).U32(0).U32(6);
    entry(bytes, u"\uE000", 1, 1);
    entry(bytes, u"a", 2, 2);
    entry(bytes, u"a", -5, 3);
    entry(bytes, u"Z", 9, 4);
    entry(bytes, u"\U00010000", 0, 5);
    entry(bytes, u"a", 2, 6);  // repeated key: dropped
    bytes.U32(0).U32(0);

    FixtureBytes expected;
    // The count drops to five once the repeat is dropped. The order shown follows the rule above:
    // "Z" comes first, then ("a", -5) before ("a", 2), then U+10000 before U+E000.
    expected.Record(u"VL_DocResManager", 3).U32(0).U32(5);
    entry(expected, u"Z", 9, 4);
    entry(expected, u"a", -5, 3);
    entry(expected, u"a", 2, 2);
    entry(expected, u"\U00010000", 0, 5);
    entry(expected, u"\uE000", 1, 1);
    expected.U32(0).U32(0);
    // Upgraded reads the record and writes it again, so this compares the sorted and deduplicated
    // output.
    EXPECT_EQ(Upgraded<VL_DocResManager>(bytes.Data()), expected.Data());
}

TEST(DocResManagerTest, RepeatedGuidKeepsItsFirstImage) {
    FixtureBytes bytes;
    // kGuidB appears twice. Its second entry differs in the string, the flag, the bytes and the
    // name, so any one of these fields shows which entry was kept.
    bytes.Record(u"VL_DocResManager", 3).U32(0).U32(0).U32(0).U32(3);
    bytes.Str(kGuidB).Str(u"").Bool(true).U32(1).Bytes({1}).Str(u"first");
    bytes.Str(kGuidA).Str(u"").Bool(true).U32(1).Bytes({2}).Str(u"other");
    bytes.Str(kGuidB).Str(u"x").Bool(false).U32(1).Bytes({3}).Str(u"second");
    const auto manager = ReadWhole<VL_DocResManager>(bytes.Data());
    ASSERT_EQ(manager->GuidImages().size(), 2u);
    const auto& kept = manager->GuidImages().at(*ParseGuid(kGuidB));
    EXPECT_EQ(kept.image.name, u"first");
    EXPECT_TRUE(kept.flag);
    // Bytewise order: Data1 = 0x100 is stored 00 01 00 00 and comes first.
    EXPECT_EQ(GuidToString(manager->GuidImages().begin()->first), kGuidA);
}

TEST(DocResManagerTest, AddKeepsTheFirstEntryOfAKey) {
    VL_DocResManager manager;
    // AddFrameTimes returns true for a new key and false for a repeat, and a repeat leaves the
    // first list in place.
    EXPECT_TRUE(manager.AddFrameTimes({u"k", 1}, {1.0f}));
    EXPECT_FALSE(manager.AddFrameTimes({u"k", 1}, {2.0f}));
    EXPECT_EQ(manager.FrameTimes().at({u"k", 1}), FrameTimeList{1.0f});
}

TEST(DocResManagerTest, BadGuidIsDamageAtItsOffset) {
    FixtureBytes bytes;
    bytes.Record(u"VL_DocResManager", 3).U32(0).U32(0).U32(0).U32(1);
    // The offset is taken before the GUID text is written, so the damage is expected where the
    // text starts, not at its last character, 'G', which is not a hex digit.
    const std::size_t guid_offset = bytes.Size();
    bytes.Str(u"{00000001-0000-0000-0000-00000000000G}").Str(u"").Bool(true).U32(0).Str(u"");
    try {
        ReadWhole<VL_DocResManager>(bytes.Data());
        ADD_FAILURE() << "read a bad GUID";
    } catch (const DamagedDocument& damage) {
        EXPECT_EQ(damage.Offset(), guid_offset);
    }
}

// A count of four billion fails at the end of the bytes, without reserving what it claims.
TEST(DocResManagerTest, HugeCountsFailFastAtTheEndOfTheBytes) {
    // For each table in turn, the tables before it get zero counts and this table claims
    // 0xFFFFFFFF entries with nothing after the count. The read must fail at the end of the bytes,
    // before making room for four billion entries.
    for (int table = 0; table < 4; ++table) {
        SCOPED_TRACE(table);
        FixtureBytes bytes;
        bytes.Record(u"VL_DocResManager", 3);
        for (int t = 0; t < table; ++t)
            bytes.U32(0);
        bytes.U32(0xFFFFFFFF);
        try {
            ReadWhole<VL_DocResManager>(bytes.Data());
            ADD_FAILURE() << "read four billion entries from nothing";
        } catch (const DamagedDocument& damage) {
            // bytes.Size() is the offset just past the count, where the first entry would have
            // started.
            EXPECT_EQ(damage.Offset(), bytes.Size());
        }
    }
    // The same check one level down: one image-file key claims 0xFFFFFFFF resource files but only
    // one follows. Only the type of the exception is checked here.
    FixtureBytes files;
    files.Record(u"VL_DocResManager", 3).U32(1).Link(u"k", 1).U32(0xFFFFFFFF);
    ResourceFile(files, 0, u"", {1}, u"only");
    EXPECT_THROW(ReadWhole<VL_DocResManager>(files.Data()), DamagedDocument);
}

TEST(DocResManagerTest, TruncationAtEveryLengthIsDamage) {
    // Every prefix shorter than the full record must throw, from length 0 (no header at all) up to
    // one byte short.
    const auto bytes = ManagerRecord(3, true, true);
    for (std::size_t length = 0; length < bytes.Size(); ++length) {
        ResourceBuffer buffer(std::span(bytes.Data()).first(length));
        VL_IOF_R<ResourceBuffer> reader(buffer);
        VL_DocResManager manager;
        EXPECT_THROW(ReadKnownRecord(reader, manager), DamagedDocument) << "length " << length;
    }
}

}  // namespace
}  // namespace vellumo
