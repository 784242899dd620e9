/*
 * Tests VL_IOF_W, the archive writer. Strings are written in the shortest of the three length
 * forms the reader accepts, and each primitive is written in the byte layout the reader decodes.
 * Calling Read on a writer throws std::logic_error. Each string case is also read back through
 * VL_IOF_R to confirm the round trip.
 */
#include <gtest/gtest.h>

#include "archive/archive_reader.h"
#include "archive/archive_writer.h"
#include "support/fixture_bytes.h"

namespace vellumo {
namespace {

using testing::FixtureBytes;

struct ShortestForm {
    std::size_t length;
    std::vector<std::uint8_t> header;  // marker and length bytes
};

TEST(ArchiveWriter, WritesStringsInTheShortestLengthForm) {
    // 254 fits the one-byte form. 255 needs FF plus a 16-bit length. 65535 equals the 16-bit
    // escape FF FF, so it needs FF FF FF plus a 32-bit length.
    const ShortestForm cases[] = {
        {0, {0xFF, 0xFE, 0xFF, 0x00}},
        {254, {0xFF, 0xFE, 0xFF, 0xFE}},
        {255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
        {65534, {0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF}},
        {65535, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const vl_string text(c.length, u'x');
        VL_IOF_W writer;
        writer.Write(text, "text");
        const auto& bytes = writer.Bytes();
        // The output is the header plus two bytes per UTF-16 unit, with nothing else.
        ASSERT_EQ(bytes.size(), c.header.size() + 2 * c.length);
        EXPECT_TRUE(std::equal(c.header.begin(), c.header.end(), bytes.begin()));

        ResourceBuffer buffer(bytes);
        VL_IOF_R<ResourceBuffer> reader(buffer);
        vl_string back;
        reader.Read(back, "text");
        EXPECT_EQ(back, text);
        EXPECT_TRUE(buffer.AtEnd());
    }
}

TEST(ArchiveWriter, MirrorsEveryPrimitiveTheReaderDecodes) {
    VL_ResourceFile file;
    file.resource_id = 107;
    file.module = u"common_res.dll";
    file.data = {1, 2, 3, 4};
    file.name = u"scene.vlx";
    VL_DataBlock block;
    block.data = {0xAB};
    block.name = u"C:\\music.mp3";

    VL_IOF_W writer;
    // The expected bytes show a point as two 32-bit integers, a uint8_t as one byte and a bool as
    // one byte.
    writer.Write(file, "file");
    writer.Write(block, "block");
    writer.Write(vl_string(u"Stream brush"), "name");
    writer.Write(std::int64_t{-2}, "i64");
    writer.Write(0.1f, "float");
    writer.Write(Point{5, -6}, "point");
    writer.Write(std::uint32_t{0x00FF8040}, "colour");
    writer.Write(std::uint8_t{7}, "byte");
    writer.Write(true, "bool");
    writer.Write(std::int32_t{-100}, "int");

    FixtureBytes expected;
    expected.I32(107).Str(u"common_res.dll").U32(4).Bytes({1, 2, 3, 4}).Str(u"scene.vlx");
    expected.U32(1).Bytes({0xAB}).Str(u"C:\\music.mp3");
    expected.Str(u"Stream brush").I64(-2).F32(0.1f).I32(5).I32(-6).U32(0x00FF8040).U8(7);
    expected.Bool(true).I32(-100);
    EXPECT_EQ(writer.Bytes(), expected.Data());
    // The writer's offset equals the total number of bytes written.
    EXPECT_EQ(writer.Offset(), expected.Size());
}

TEST(ArchiveWriter, RefusesToRead) {
    VL_IOF_W writer;
    std::int32_t value = 0;
    EXPECT_THROW(writer.Read(value, "value"), std::logic_error);
}

}  // namespace
}  // namespace vellumo
