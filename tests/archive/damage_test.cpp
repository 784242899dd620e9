/*
 * Checks that the archive reader reports damaged input by throwing DamagedDocument, which carries
 * the byte offset where the bad value begins and a description of what was being read. Each table
 * case builds bytes with FixtureBytes and first reads a 32-bit version, so the damaged value
 * starts at offset 4. It then runs a reader made by ReadA and compares the exception's offset, its
 * description and its message text. A second test checks that a string read that fails leaves its
 * destination unchanged.
 */
#include <gtest/gtest.h>

#include <functional>

#include "archive/archive_reader.h"
#include "archive/damaged_document.h"
#include "support/fixture_bytes.h"

namespace vellumo {
namespace {

using testing::FixtureBytes;

// One row of the damage table: the bytes, the read to attempt after the version, and the offset
// and description the exception must report.
struct DamageCase {
    const char* name;
    FixtureBytes bytes;
    std::function<void(VL_IOF_Virtual&)> read;
    std::uint64_t offset;  // where the damaged value begins
    const char* what;      // what was being read
};

// Builds a reader that reads a value-initialised T under the given field name. The field pointer
// is captured as is, so it must outlive the lambda; string literals do.
template <class T>
std::function<void(VL_IOF_Virtual&)> ReadA(const char* field) {
    return [field](VL_IOF_Virtual& ar) {
        T value{};
        ar.Read(value, field);
    };
}

// Each kind of value, cut short or claiming more bytes than are left, is damage reported at
// the offset where that value begins, and nothing is allocated for a length the bytes cannot
// hold (the sanitizer build would report an allocation of gigabytes).
TEST(ArchiveDamage, TruncatedOrOversizedValuesNameWhatAndWhere) {
    // In "string longer than the bytes left", the header FF FE FF 05 claims 5 UTF-16 units (10
    // bytes), but only 2 bytes follow, so the damage is placed at the header, offset 4. In "data
    // block name missing", the block size sits at 4..7 and its one byte at 8, so the name string
    // would begin at 9. That case is reported at 9 as string "name", with the nested string's own
    // offset and field name rather than the block's.
    const DamageCase cases[] = {
        {"int cut short", FixtureBytes().U32(1).Bytes({1, 2}), ReadA<std::int32_t>("mode"), 4,
         "32-bit integer \"mode\""},
        {"unsigned cut short", FixtureBytes().U32(1).Bytes({1}), ReadA<std::uint32_t>("count"), 4,
         "unsigned 32-bit value \"count\""},
        {"float cut short", FixtureBytes().U32(1), ReadA<float>("scale"), 4, "float \"scale\""},
        {"64-bit cut short", FixtureBytes().U32(1).U32(2), ReadA<std::int64_t>("value"), 4,
         "64-bit integer \"value\""},
        {"bool at the end", FixtureBytes().U32(1), ReadA<bool>("flag"), 4, "bool \"flag\""},
        {"point cut after x", FixtureBytes().U32(1).I32(3), ReadA<Point>("origin"), 8,
         "point \"origin\""},
        {"string marker cut short", FixtureBytes().U32(1).Bytes({0xFF, 0xFE}),
         ReadA<vl_string>("name"), 4, "string \"name\""},
        {"string 16-bit length cut short",
         FixtureBytes().U32(1).Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0x10}), ReadA<vl_string>("name"), 4,
         "string \"name\""},
        {"string longer than the bytes left",
         FixtureBytes().U32(1).Bytes({0xFF, 0xFE, 0xFF, 0x05}).U16(u'a'), ReadA<vl_string>("name"),
         4, "string \"name\""},
        {"string of 4 billion units",
         FixtureBytes().U32(1).Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF}).U32(0xFFFFFFFF),
         ReadA<vl_string>("name"), 4, "string \"name\""},
        {"data block of 4 GB", FixtureBytes().U32(1).U32(0xFFFFFFFF).Bytes({1, 2, 3}),
         ReadA<VL_DataBlock>("image"), 4, "data block \"image\""},
        {"data block size cut short", FixtureBytes().U32(1).Bytes({1, 2}),
         ReadA<VL_DataBlock>("image"), 4, "data block size \"image\""},
        {"resource file bytes cut short",
         FixtureBytes().U32(1).I32(0).Str(u"").U32(10).Bytes({1, 2}),
         ReadA<VL_ResourceFile>("effect"), 4, "resource file \"effect\""},
        {"data block name missing", FixtureBytes().U32(1).U32(1).Bytes({7}),
         ReadA<VL_DataBlock>("image"), 9, "string \"name\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResourceBuffer buffer(c.bytes.Data());
        VL_IOF_R<ResourceBuffer> reader(buffer);
        std::uint32_t version = 0;
        // Reading the 4-byte version first is what puts every damaged value at offset 4, and it
        // must succeed for every case.
        reader.Read(version, "version");
        try {
            c.read(reader);
            // Reached only when the read returns normally, which means no damage was detected.
            ADD_FAILURE() << "no damage reported";
        } catch (const DamagedDocument& damage) {
            EXPECT_EQ(damage.Offset(), c.offset);
            EXPECT_EQ(damage.WhatWasRead(), c.what);
            // The readable message must also name the offset, as "at byte N".
            EXPECT_NE(std::string(damage.what()).find("at byte " + std::to_string(c.offset)),
                      std::string::npos)
                << damage.what();
        }
    }
}

TEST(ArchiveDamage, AFailedReadLeavesTheDestinationAlone) {
    FixtureBytes bytes;
    // There is no version here, so the header is at offset 0. It claims 9 units (18 bytes), but
    // only one unit follows.
    bytes.Bytes({0xFF, 0xFE, 0xFF, 0x09}).U16(u'x');
    ResourceBuffer buffer(bytes.Data());
    VL_IOF_R<ResourceBuffer> reader(buffer);
    vl_string name = u"kept";
    EXPECT_THROW(reader.Read(name, "name"), DamagedDocument);
    // The failed read must not have assigned a partial or empty string.
    EXPECT_EQ(name, u"kept");
}

}  // namespace
}  // namespace vellumo
