/*
 * Tests ClassRegistry and ReadObject. A record header gives a class name and version, the family's
 * registry creates the registered class for that name, and the object's ReadFields reads its
 * fields. A derived class reads its base record through ReadKnownRecord, which reads the base's
 * name without comparing it. The fixture registers the TestItem family and the TestLayer family in
 * separate registries. The tests cover version handling, damage for unknown names, escaping of
 * control characters in messages, re-registration, name listing and the process-wide
 * Registry<T>().
 */
#include <gtest/gtest.h>

#include "archive/archive_reader.h"
#include "archive/archive_writer.h"
#include "archive/class_registry.h"
#include "support/fixture_bytes.h"

namespace vellumo {
namespace {

using testing::FixtureBytes;

// Two small families in the shape of the document's: a base with a record, and classes
// registered by name.
class TestItem : public VL_IOF_Item {
public:
    // Keeps the version it was given so tests can see which record's version reached it. The label
    // exists only from version 2 on, so a version 1 record keeps "default".
    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
        read_version = version;
        if (version > 1)
            ar.Read(label, "label");
    }
    // Always writes version 2 with the label, so any record read back is written in the newest
    // layout.
    void WriteRecord(VL_IOF_Virtual& ar) const override {
        WriteRecordHeader(ar, u"TestItem", 2);
        ar.Write(label, "label");
    }
    std::uint32_t read_version = 0;
    vl_string label = u"default";
};

class TestSprite : public TestItem {
public:
    // Reads its own field first, then the TestItem base record that follows it in the bytes.
    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t) {
        ar.Read(size, "size");
        ReadKnownRecord(ar, static_cast<TestItem&>(*this));
    }
    std::int32_t size = 0;
};

class TestLayer : public VL_IOF_Item {
public:
    void ReadFields(VL_IOF_Virtual&, std::uint32_t) {}
    void WriteRecord(VL_IOF_Virtual&) const override {}
};

class ClassRegistryTest : public ::testing::Test {
protected:
    ClassRegistryTest() {
        items.Register<TestItem>(u"TestItem");
        items.Register<TestSprite>(u"TestSprite");
        layers.Register<TestLayer>(u"TestLayer");
    }
    // The registries are separate, so a name registered in one is unknown to the other.
    ClassRegistry<TestItem> items;
    ClassRegistry<TestLayer> layers;
};

TEST_F(ClassRegistryTest, ReadObjectCreatesTheNamedClassWithItsVersion) {
    FixtureBytes bytes;
    // The sprite record (version 1, size 12) is followed by its TestItem base record (version 2,
    // label "fish"). read_version is therefore 2, the base record's version.
    bytes.Record(u"TestSprite", 1).I32(12).Record(u"TestItem", 2).Str(u"fish");
    ResourceBuffer buffer(bytes.Data());
    VL_IOF_R<ResourceBuffer> reader(buffer);
    auto object = ReadObject(reader, items);
    auto* sprite = dynamic_cast<TestSprite*>(object.get());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->size, 12);
    EXPECT_EQ(sprite->read_version, 2u);
    EXPECT_EQ(sprite->label, u"fish");
    EXPECT_TRUE(buffer.AtEnd());
}

TEST_F(ClassRegistryTest, BaseRecordNameIsReadButNotCompared) {
    FixtureBytes bytes;
    // The base name is misspelled, yet reading succeeds and still picks up the label.
    bytes.Record(u"TestSprite", 1).I32(3).Record(u"TestItme", 2).Str(u"misspelled base");
    ResourceBuffer buffer(bytes.Data());
    VL_IOF_R<ResourceBuffer> reader(buffer);
    auto object = ReadObject(reader, items);
    EXPECT_EQ(object->label, u"misspelled base");
}

TEST_F(ClassRegistryTest, OlderVersionReadsNoOptionalFieldsAndKeepsDefaults) {
    FixtureBytes bytes;
    // The first record is version 1 with no label, so the next record starts immediately after its
    // header.
    bytes.Record(u"TestItem", 1).Record(u"TestItem", 2).Str(u"second");
    ResourceBuffer buffer(bytes.Data());
    VL_IOF_R<ResourceBuffer> reader(buffer);
    auto first = ReadObject(reader, items);
    auto second = ReadObject(reader, items);
    EXPECT_EQ(first->label, u"default");
    EXPECT_EQ(second->label, u"second");
}

TEST_F(ClassRegistryTest, NewerVersionIsReadWithTheNewestLayout) {
    FixtureBytes bytes;
    // Version 9 takes the version > 1 branch, so it is read exactly like version 2.
    bytes.Record(u"TestItem", 9).Str(u"from the future");
    ResourceBuffer buffer(bytes.Data());
    VL_IOF_R<ResourceBuffer> reader(buffer);
    EXPECT_EQ(ReadObject(reader, items)->label, u"from the future");
    EXPECT_TRUE(buffer.AtEnd());
}

TEST_F(ClassRegistryTest, UnknownOrOtherFamilyNameIsDamageAtTheName) {
    // TestLayer is registered only with the layers registry, so for items it is as unknown as a
    // name registered nowhere.
    for (std::u16string_view name : {u"NoSuchClass", u"TestLayer"}) {
        FixtureBytes bytes;
        bytes.Record(u"TestItem", 2).Str(u"ok").Record(name, 1).I32(5);
        ResourceBuffer buffer(bytes.Data());
        VL_IOF_R<ResourceBuffer> reader(buffer);
        ReadObject(reader, items);
        // After the first object, the offset is where the second record's name begins.
        const auto name_offset = buffer.Offset();
        try {
            ReadObject(reader, items);
            ADD_FAILURE() << "no damage reported";
        } catch (const DamagedDocument& damage) {
            EXPECT_EQ(damage.Offset(), name_offset);
            EXPECT_NE(std::string(damage.what()).find(ToUtf8(name)), std::string::npos);
        }
    }
}

TEST_F(ClassRegistryTest, UnknownNameInTheMessageIsMadeSafe) {
    FixtureBytes bytes;
    // The class name carries an escape control character, which must not reach the message raw.
    bytes.Record(u"Evil\x1b[2Jname", 1);
    ResourceBuffer buffer(bytes.Data());
    VL_IOF_R<ResourceBuffer> reader(buffer);
    try {
        ReadObject(reader, items);
        FAIL() << "no damage reported";
    } catch (const DamagedDocument& damage) {
        EXPECT_EQ(std::string(damage.what()).find('\x1b'), std::string::npos);
        EXPECT_NE(std::string(damage.what()).find("\\u001B"), std::string::npos);
    }
}

TEST_F(ClassRegistryTest, RegisteringANameAgainReplacesTheEntry) {
    // Registering an existing name again makes TestSprite create a plain TestItem, and the count
    // stays at 2.
    items.Register<TestItem>(u"TestSprite");
    FixtureBytes bytes;
    bytes.Record(u"TestSprite", 2).Str(u"plain");
    ResourceBuffer buffer(bytes.Data());
    VL_IOF_R<ResourceBuffer> reader(buffer);
    auto object = ReadObject(reader, items);
    EXPECT_EQ(dynamic_cast<TestSprite*>(object.get()), nullptr);
    EXPECT_EQ(items.Size(), 2u);
}

TEST_F(ClassRegistryTest, NamesListEveryClassAndMakeDefaultGivesItsDefaults) {
    EXPECT_EQ(items.Names(), (std::vector<vl_string>{u"TestItem", u"TestSprite"}));
    const auto sprite = items.MakeDefault(u"TestSprite");
    ASSERT_NE(dynamic_cast<TestSprite*>(sprite.get()), nullptr);
    EXPECT_EQ(sprite->label, u"default");
    EXPECT_EQ(sprite->read_version, 0u);  // made, not read
    // A name registered only in another family's registry gives null.
    EXPECT_EQ(items.MakeDefault(u"TestLayer"), nullptr);
}

TEST(ClassRegistry, FamilyRegistriesAreProcessWideAndSeparate) {
    // Registry<T>() returns one object per type for the whole process, so entries added here are
    // visible to later calls and to other tests.
    Registry<TestItem>().Register<TestItem>(u"TestItem");
    EXPECT_NE(Registry<TestItem>().Find(u"TestItem"), nullptr);
    EXPECT_EQ(Registry<TestLayer>().Find(u"TestItem"), nullptr);
    EXPECT_EQ(&Registry<TestItem>(), &Registry<TestItem>());
}

}  // namespace
}  // namespace vellumo
