#include "archive/trace_archive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "archive/archive_reader.h"
#include "archive/archive_writer.h"
#include "archive/damaged_document.h"
#include "scene/item_base.h"
#include "support/fixture_bytes.h"
#include "support/json_value.h"

namespace vellumo {
namespace {

using testing::FixtureBytes;
using testing::Json;
using testing::JsonParser;

// Reads `bytes` through a tracer with `read`, and returns the trace parsed back from its text.
template <class ReadFn>
Json Trace(const std::vector<std::uint8_t>& bytes, ReadFn read, int indent = 2) {
    ResourceBuffer buffer(bytes);
    VL_IOF_R<ResourceBuffer> reader(buffer);
    TraceArchive tracer(reader);
    read(tracer);
    EXPECT_TRUE(buffer.AtEnd());
    return JsonParser::Parse(tracer.Root().ToJson(indent));
}

VL_ViewObjCtrl SampleItem() {
    VL_ViewObjCtrl item;
    item.name = u"Stream brush";
    item.fraction_left = 0.25f;
    item.stored_flag = true;
    item.timeline.mode.Set(VL_TimeLineControl::kWindows);
    item.timeline.AddWindow({1, 2, 1.5f, 1.75f});
    item.timeline.AddWindow({3, 4, 3.5f, 3.75f});
    return item;
}

// A base record and a nested member record inside it: each is an object with its class, its
// version and its fields by name; a field repeated in one record becomes an array.
TEST(TraceArchive, RecordsNestRecordsAndGatherRepeatedFieldsIntoArrays) {
    VL_IOF_W writer;
    SampleItem().WriteRecord(writer);

    VL_ViewObjCtrl read_back;
    const Json trace =
        Trace(writer.Bytes(), [&](VL_IOF_Virtual& ar) { ReadKnownRecord(ar, read_back); });

    const Json& view = trace["record"];
    EXPECT_EQ(view["class"].text, "VL_ViewObjCtrl");
    EXPECT_EQ(view["version"].text, "2");
    EXPECT_EQ(view["fraction left"].text, "0.25");
    EXPECT_TRUE(view["flag"].boolean);
    const Json& base = view["record"];
    EXPECT_EQ(base["class"].text, "VL_ABObj_Constructor");
    EXPECT_EQ(base["name"].text, "Stream brush");
    const Json& timeline = base["record"];
    EXPECT_EQ(timeline["class"].text, "VL_TimeLineControl");
    EXPECT_EQ(timeline["version"].text, "1");
    EXPECT_EQ(timeline["mode"].text, "2");
    EXPECT_EQ(timeline["window count"].text, "2");
    ASSERT_EQ(timeline["window"].kind, Json::Kind::kArray);
    ASSERT_EQ(timeline["window"].elements.size(), 2u);
    EXPECT_EQ(timeline["window"][1]["fade-in end"].text, "3.5");
    // The record header is the record's own: never repeated among its fields.
    EXPECT_EQ(view.members[0].first, "class");
    EXPECT_EQ(view.members[1].first, "version");
    for (const auto& [key, value] : view.members) {
        EXPECT_TRUE(key != "class" || &value == &view.members[0].second);
    }

    // Tracing changes nothing that is read.
    VL_IOF_W again;
    read_back.WriteRecord(again);
    EXPECT_EQ(again.Bytes(), writer.Bytes());
}

TEST(TraceArchive, OneLineOutputIsValidJsonToo) {
    VL_IOF_W writer;
    SampleItem().WriteRecord(writer);
    VL_ViewObjCtrl item;
    const Json trace = Trace(
        writer.Bytes(), [&](VL_IOF_Virtual& ar) { ReadKnownRecord(ar, item); }, 0);
    EXPECT_EQ(trace["record"]["record"]["name"].text, "Stream brush");
}

TEST(TraceArchive, StringsAreEscapedUtf8) {
    struct Case {
        std::u16string stored;
        std::string expected;  // UTF-8 after parsing the JSON back
    };
    const Case cases[] = {
        {u"plain", "plain"},
        {u"quote \" backslash \\ slash /", "quote \" backslash \\ slash /"},
        {u"tab\tnewline\ncontrol\x01\x1f", "tab\tnewline\ncontrol\x01\x1f"},
        {u"\u00e9\u4e2d", "\xc3\xa9\xe4\xb8\xad"},
        {u"\U0001F41F", "\xf0\x9f\x90\x9f"},                     // a surrogate pair
        {std::u16string(1, u'\xD800') + u"x", "\xef\xbf\xbdx"},  // unpaired: U+FFFD
    };
    for (const auto& c : cases) {
        FixtureBytes bytes;
        bytes.Str(c.stored);
        const Json trace = Trace(bytes.Data(), [](VL_IOF_Virtual& ar) {
            vl_string text;
            ar.Read(text, "te\"xt");  // field names are escaped as well
        });
        EXPECT_EQ(trace["te\"xt"].text, c.expected);
    }
}

TEST(TraceArchive, FloatsReadBackToTheSameBits) {
    const float values[] = {0.1f,
                            -0.0f,
                            1.0f / 3.0f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            -123456.789f,
                            16777217.0f};
    for (const float value : values) {
        FixtureBytes bytes;
        bytes.F32(value);
        const Json trace = Trace(bytes.Data(), [](VL_IOF_Virtual& ar) {
            float f = 0;
            ar.Read(f, "value");
        });
        ASSERT_EQ(trace["value"].kind, Json::Kind::kNumber) << value;
        const float back = std::strtof(trace["value"].text.c_str(), nullptr);
        EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << trace["value"].text;
    }
    // JSON has no numbers for these.
    EXPECT_EQ(JsonFloat(std::numeric_limits<float>::quiet_NaN()), "\"NaN\"");
    EXPECT_EQ(JsonFloat(std::numeric_limits<float>::infinity()), "\"Infinity\"");
    EXPECT_EQ(JsonFloat(-std::numeric_limits<float>::infinity()), "\"-Infinity\"");
}

TEST(TraceArchive, BlocksAreRecordedBySizeAndHashNeverByBytes) {
    EXPECT_EQ(Fnv1a64({}), 0xcbf29ce484222325ull);
    const std::uint8_t a[] = {'a'};
    EXPECT_EQ(Fnv1a64(a), 0xaf63dc4c8601ec8cull);

    const std::vector<std::uint8_t> secret = {'s', 'e', 'c', 'r', 'e', 't'};
    FixtureBytes bytes;
    bytes.U32(6).Raw(secret).Str(u"photo.jpg");                       // a data block
    bytes.I32(105).Str(u"common_res.dll").U32(1).U8('a').Str(u"fx");  // a resource file
    ResourceBuffer buffer(bytes.Data());
    VL_IOF_R<ResourceBuffer> reader(buffer);
    TraceArchive tracer(reader);
    VL_DataBlock block;
    VL_ResourceFile file;
    tracer.Read(block, "image");
    tracer.Read(file, "effect");
    EXPECT_EQ(block.data, secret);  // the reader still gets every byte

    const std::string text = tracer.Root().ToJson();
    EXPECT_EQ(text.find("secret"), std::string::npos);
    const Json trace = JsonParser::Parse(text);
    EXPECT_EQ(trace["image"]["size"].text, "6");
    EXPECT_EQ(trace["image"]["fnv1a64"].text.size(), 16u);
    EXPECT_EQ(trace["image"]["name"].text, "photo.jpg");
    EXPECT_EQ(trace["effect"]["resource id"].text, "105");
    EXPECT_EQ(trace["effect"]["module"].text, "common_res.dll");
    EXPECT_EQ(trace["effect"]["fnv1a64"].text, "af63dc4c8601ec8c");
}

// A read that fails passes its exception through; what was read so far is still valid JSON
// with every open record closed, and a "class" string that no record follows is a field.
TEST(TraceArchive, DamageLeavesAValidPartialTrace) {
    VL_IOF_W writer;
    SampleItem().WriteRecord(writer);
    std::vector<std::uint8_t> bytes = writer.Bytes();
    bytes.resize(bytes.size() - 3);  // cut into the last window

    ResourceBuffer buffer(bytes);
    VL_IOF_R<ResourceBuffer> reader(buffer);
    TraceArchive tracer(reader);
    VL_ViewObjCtrl item;
    EXPECT_THROW(ReadKnownRecord(tracer, item), DamagedDocument);
    vl_string stray = u"not a record";
    EXPECT_THROW(tracer.Read(stray, "class"), DamagedDocument);  // nothing left to read

    const Json trace = JsonParser::Parse(tracer.Root().ToJson());
    const Json& timeline = trace["record"]["record"]["record"];
    // The second window holds what was read of it: its last value never finished.
    ASSERT_EQ(timeline["window"].elements.size(), 2u);
    EXPECT_TRUE(timeline["window"][1].Has("fade-in end"));
    EXPECT_FALSE(timeline["window"][1].Has("fade-out start"));

    FixtureBytes loose;
    loose.Str(u"Name").U32(7).U32(8);
    const Json fields = Trace(loose.Data(), [](VL_IOF_Virtual& ar) {
        vl_string name;
        std::uint32_t version = 0, other = 0;
        ar.Read(name, "class");
        ar.Read(version, "version");
        ar.Read(other, "other");
    });
    EXPECT_EQ(fields["class"].text, "Name");
    EXPECT_EQ(fields["version"].text, "7");
    EXPECT_EQ(fields["other"].text, "8");
}

}  // namespace
}  // namespace vellumo
