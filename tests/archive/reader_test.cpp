/*
 * Tests how VL_IOF_R over a ResourceBuffer decodes archive primitives. These include strings with
 * a FF FE FF marker and one of three length forms, little-endian integers and floats packed with
 * no alignment, points, module resource links, data blocks and resource files. ReadOne wraps a
 * single read and returns the value together with the buffer offset afterwards. Other tests check
 * who owns block bytes: when read from a shared ByteStore they are views that keep the store
 * alive, and when read from plain bytes they are owned copies shared between block copies.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "archive/archive_reader.h"
#include "support/fixture_bytes.h"
#include "support/recording_store.h"

namespace vellumo {
namespace {

using testing::FixtureBytes;

// Reads one value of type T from the bytes and reports where the reader stopped.
template <class T>
std::pair<T, std::size_t> ReadOne(const std::vector<std::uint8_t>& bytes, T initial = T{}) {
    ResourceBuffer buffer(bytes);
    VL_IOF_R<ResourceBuffer> reader(buffer);
    T value = initial;
    reader.Read(value, "value");
    // Reading starts at offset 0, so the final offset is the number of bytes consumed.
    return {value, buffer.Offset()};
}

TEST(ArchiveReader, ReadsTheDocumentHeaderExample) {
    // FF FE FF 0B is the marker plus a one-byte length of 11 units. The 11 UTF-16 units take 22
    // bytes, so 4 + 22 = 26 bytes are consumed.
    const std::vector<std::uint8_t> bytes = {0xFF, 0xFE, 0xFF, 0x0B, 0x56, 0x00, 0x4D, 0x00, 0x4B,
                                             0x00, 0x20, 0x00, 0x76, 0x00, 0x20, 0x00, 0x34, 0x00,
                                             0x2E, 0x00, 0x30, 0x00, 0x2E, 0x00, 0x30, 0x00};
    const auto [text, consumed] = ReadOne<vl_string>(bytes);
    EXPECT_EQ(text, u"VMK v 4.0.0");
    EXPECT_EQ(consumed, 26u);
}

struct LengthForm {
    const char* name;
    // Length bytes as written after the marker.
    std::vector<std::uint8_t> length_bytes;  // after the FF FE FF marker
    std::size_t length;
};

// Every length form decodes for any length it can express, not only the shortest.
TEST(ArchiveReader, DecodesAllThreeStringLengthForms) {
    // One byte holds 0..0xFE. A leading FF introduces a 16-bit little-endian length, and FF FF FF
    // introduces a 32-bit one. For example, 70000 is 0x00011170, written as 70 11 01 00. 65535
    // equals the 16-bit escape FF FF, so it needs the 32-bit form. The "short text" rows show that
    // the longer forms are accepted even when a shorter one would fit.
    const LengthForm forms[] = {
        {"one byte, 0", {0x00}, 0},
        {"one byte, 254", {0xFE}, 254},
        {"two bytes, 255", {0xFF, 0xFF, 0x00}, 255},
        {"two bytes, 65534", {0xFF, 0xFE, 0xFF}, 65534},
        {"two bytes for a short text", {0xFF, 0x03, 0x00}, 3},
        {"four bytes, 65535", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}, 65535},
        {"four bytes, 70000", {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}, 70000},
        {"four bytes for a short text", {0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00}, 2},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        FixtureBytes bytes;
        bytes.Bytes({0xFF, 0xFE, 0xFF}).Raw(form.length_bytes);
        // Units cycle through 'a'..'z', so checking the last unit also checks the count. For
        // length 254 the last unit is 'a' + 253 % 26, which is 't'.
        for (std::size_t i = 0; i < form.length; ++i)
            bytes.U16(u'a' + i % 26);
        bytes.U32(0xDEADBEEF);  // the next value must start right after the text

        ResourceBuffer buffer(bytes.Data());
        VL_IOF_R<ResourceBuffer> reader(buffer);
        vl_string text;
        std::uint32_t next = 0;
        reader.Read(text, "text");
        reader.Read(next, "next");
        EXPECT_EQ(text.size(), form.length);
        if (form.length > 0) {
            EXPECT_EQ(text.back(), u'a' + (form.length - 1) % 26);
        }
        EXPECT_EQ(next, 0xDEADBEEFu);
        // Ending exactly at the end shows that no bytes were skipped or left over for any form.
        EXPECT_TRUE(buffer.AtEnd());
    }
}

TEST(ArchiveReader, EmptyStringConsumesFourBytesAndKeepsTheDestination) {
    // A zero length consumes only the 4 header bytes and leaves the previous text in place rather
    // than clearing it.
    const auto [text, consumed] = ReadOne<vl_string>({0xFF, 0xFE, 0xFF, 0x00}, u"default name");
    EXPECT_EQ(text, u"default name");
    EXPECT_EQ(consumed, 4u);
}

TEST(ArchiveReader, EmbeddedZeroEndsTheTextButAllUnitsAreConsumed) {
    FixtureBytes bytes;
    // The length is 5 and the third unit is zero.
    bytes.Bytes({0xFF, 0xFE, 0xFF, 0x05}).U16(u'a').U16(u'b').U16(0).U16(u'c').U16(u'd');
    const auto [text, consumed] = ReadOne<vl_string>(bytes.Data(), u"previous text");
    EXPECT_EQ(text, u"ab");
    // The text stops at the zero, but all 5 units are consumed: 4 + 5 × 2 = 14 bytes.
    EXPECT_EQ(consumed, 14u);
}

TEST(ArchiveReader, ValuesAfterABoolAreUnaligned) {
    FixtureBytes bytes;
    // Each bool takes one byte, so the int starts at offset 2 with no padding. The layout is 1 + 1
    // + 4 + 4 + 8 + 1 = 19 bytes.
    bytes.Bool(true).Bool(false).I32(-7).F32(2.5f).I64(105).Bytes({0x02});
    ResourceBuffer buffer(bytes.Data());
    VL_IOF_R<ResourceBuffer> reader(buffer);
    bool first = false, second = true;
    std::int32_t i = 0;
    float f = 0;
    std::int64_t link_value = 0;
    bool other_nonzero = false;
    reader.Read(first, "first");
    reader.Read(second, "second");
    reader.Read(i, "int");
    reader.Read(f, "float");
    reader.Read(link_value, "link value");
    // The last byte is 0x02, which reads as true because any non-zero byte counts as true.
    reader.Read(other_nonzero, "any non-zero byte is true");
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(i, -7);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(link_value, 105);
    EXPECT_TRUE(other_nonzero);
    EXPECT_TRUE(buffer.AtEnd());
}

TEST(ArchiveReader, ReadsAModuleResourceLink) {
    FixtureBytes bytes;
    // The link is a module string followed by an 8-byte little-endian id, here 0x69 = 105.
    bytes.Str(u"common_res.dll").Bytes({0x69, 0, 0, 0, 0, 0, 0, 0});
    ResourceBuffer buffer(bytes.Data());
    VL_IOF_R<ResourceBuffer> reader(buffer);
    vl_string module;
    std::int64_t id = 0;
    reader.Read(module, "module");
    reader.Read(id, "id");
    EXPECT_EQ(module, u"common_res.dll");
    EXPECT_EQ(id, 105);
    // The 14-character module name takes a 4-byte header plus 28 bytes, and the id adds 8.
    EXPECT_EQ(buffer.Offset(), 4u + 28u + 8u);
}

TEST(ArchiveReader, ReadsDataBlocksAndResourceFilesBytesBeforeName) {
    FixtureBytes bytes;
    // A data block is a 32-bit size, that many bytes, then a name. A resource file is a 32-bit id,
    // a module string, then the same size, bytes and name.
    bytes.U32(3).Bytes({1, 2, 3}).Str(u"a.jpg");  // data block
    bytes.U32(0).Str(u"empty.bin");               // data block without bytes
    bytes.I32(0x10063).Str(u"common_res.dll").U32(2).Bytes({9, 8}).Str(u"fire.dds");
    ResourceBuffer buffer(bytes.Data());
    VL_IOF_R<ResourceBuffer> reader(buffer);
    VL_DataBlock block, empty;
    VL_ResourceFile file;
    reader.Read(block, "block");
    reader.Read(empty, "empty");
    reader.Read(file, "file");
    EXPECT_EQ(block.data, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(block.name, u"a.jpg");
    EXPECT_TRUE(empty.data.empty());
    EXPECT_EQ(empty.name, u"empty.bin");
    EXPECT_EQ(file.resource_id, 0x10063);
    EXPECT_EQ(file.module, u"common_res.dll");
    EXPECT_EQ(file.data, (std::vector<std::uint8_t>{9, 8}));
    EXPECT_EQ(file.name, u"fire.dds");
    EXPECT_TRUE(buffer.AtEnd());
}

TEST(ArchiveReader, BlocksReadFromAStoreReferToItsBytesAndKeepItAlive) {
    FixtureBytes bytes;
    bytes.U32(3).Bytes({1, 2, 3}).Str(u"a.jpg");
    bytes.I32(0).Str(u"").U32(2).Bytes({9, 8}).Str(u"fire.dds");
    auto store = std::make_shared<testing::RecordingStore>(bytes.Data());
    const std::weak_ptr<const ByteStore> watch = store;
    VL_DataBlock block;
    VL_ResourceFile file;
    {
        // Passing the store lets the blocks refer to its bytes. The buffer and reader are
        // destroyed at the closing brace, so the later checks show the blocks do not depend on
        // them.
        ResourceBuffer buffer(store->Bytes(), store);
        VL_IOF_R<ResourceBuffer> reader(buffer);
        reader.Read(block, "block");
        reader.Read(file, "file");
        EXPECT_TRUE(buffer.AtEnd());
    }
    for (const SharedBytes* data : {&block.data, &file.data}) {
        EXPECT_TRUE(data->IsView());
        EXPECT_TRUE(store->Holds(*data));
    }
    EXPECT_EQ(block.data, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(file.data, (std::vector<std::uint8_t>{9, 8}));
    EXPECT_EQ(file.name, u"fire.dds");

    // Copying a block shares the same bytes rather than duplicating them.
    const VL_DataBlock copy = block;
    EXPECT_EQ(copy.data.data(), block.data.data());
    // Releasing pages through the copy is recorded by the store once, against the block's range.
    copy.data.ReleasePages();
    EXPECT_EQ(store->Releases(block.data), 1u);
    EXPECT_EQ(store->AllReleases(), 1u);

    // The blocks keep the store alive, and only they do.
    store.reset();
    EXPECT_FALSE(watch.expired());
    block = {};
    EXPECT_FALSE(watch.expired());
    file = {};
    EXPECT_FALSE(watch.expired());  // the copy still refers to it
}

TEST(ArchiveReader, BlocksReadWithoutAStoreAreCopiesThatOutliveTheBytesRead) {
    FixtureBytes fixture;
    fixture.U32(3).Bytes({1, 2, 3}).Str(u"a.jpg");
    std::vector<std::uint8_t> bytes = fixture.Data();
    ResourceBuffer buffer(bytes);
    VL_IOF_R<ResourceBuffer> reader(buffer);
    VL_DataBlock block;
    reader.Read(block, "block");
    // The source bytes are overwritten and freed, so the block's contents can only come from its
    // own copy.
    std::fill(bytes.begin(), bytes.end(), 0);
    bytes.clear();
    bytes.shrink_to_fit();
    EXPECT_FALSE(block.data.IsView());
    block.data.ReleasePages();  // the only copy: nothing may go
    EXPECT_EQ(block.data, (std::vector<std::uint8_t>{1, 2, 3}));
    // Copies share the one buffer.
    const VL_DataBlock copy = block;
    EXPECT_EQ(copy.data.data(), block.data.data());
}

TEST(ArchiveReader, ReadsPointsAsXThenY) {
    FixtureBytes bytes;
    // Written as x then y, each a 32-bit integer, for 8 bytes in total.
    bytes.I32(-3).I32(40);
    const auto [point, consumed] = ReadOne<Point>(bytes.Data());
    EXPECT_EQ(point, (Point{-3, 40}));
    EXPECT_EQ(consumed, 8u);
}

}  // namespace
}  // namespace vellumo
