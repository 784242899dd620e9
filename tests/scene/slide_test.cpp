/*
 * Tests that read, write and upgrade camera, audio file, slide and slide show records. Each record
 * is built byte by byte with FixtureBytes helpers, read into an object, checked field by field,
 * then written back and compared with the same bytes. Upgrade tests feed an older version and
 * expect the newest record with defaults filled in. The SlideTest fixture registers the light,
 * scene and TestItem classes before each test so that item lists can construct a class from its
 * record name. The damage tests name a class of the wrong family or claim more items than the
 * bytes hold, and check that DamagedDocument reports the right offset.
 */
#include <gtest/gtest.h>

#include "archive/class_registry.h"
#include "archive/damaged_document.h"
#include "lights/register_lights.h"
#include "scene/camera.h"
#include "scene/register_scene.h"
#include "scene/slide_container.h"
#include "scene/slide_show.h"
#include "sound/audio_file.h"
#include "support/record_io.h"
#include "support/scene_fixtures.h"

namespace vellumo {
namespace {

using namespace vellumo::testing;

// The smallest item of the item family: a name and a timeline.
class TestItem : public VL_ABObj_Constructor {
public:
    // Ignores the version argument and reads only the item base record, so a TestItem record is
    // its own header followed by the base fields.
    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t) {
        ReadKnownRecord(ar, static_cast<VL_ABObj_Constructor&>(*this));
    }
    // Writes the "TestItem" header at version 1 followed by the base record, which is the byte
    // layout TestItemRecord builds for comparisons.
    void WriteRecord(VL_IOF_Virtual& ar) const override {
        WriteRecordHeader(ar, u"TestItem", 1);
        VL_ABObj_Constructor::WriteRecord(ar);
    }
};

// Appends what TestItem writes: its header, the item base header at version 2, the name, then the
// default timeline record, and returns b so that calls can chain.
FixtureBytes& TestItemRecord(FixtureBytes& b, std::u16string_view name) {
    b.Record(u"TestItem", 1).Record(u"VL_ABObj_Constructor", 2).Str(name);
    return DefaultTimelineRecord(b);
}

class SlideTest : public ::testing::Test {
protected:
    // Runs in every SlideTest constructor. TestItem goes into the item family's registry under
    // "TestItem" so that slide item lists can create it by name.
    SlideTest() {
        RegisterLightClasses();
        RegisterSceneClasses();
        Registry<VL_ABObj_Constructor>().Register<TestItem>(u"TestItem");
    }
};

// ---- Camera ----

TEST(CameraTest, DefaultsAreStillAtZoom120AndSpeed50WithTheFrameImage6) {
    // Zoom and speed are stored as integers, and Result scales them differently: zoom 120 gives
    // 1.2, while speed 50 gives 1.0.
    const VLM_Camera camera;
    EXPECT_EQ(camera.mode.Value(), 0);
    EXPECT_EQ(camera.zoom.Value(), 120u);
    EXPECT_FLOAT_EQ(camera.zoom.Result(), 1.2f);
    EXPECT_EQ(camera.speed.Value(), 50u);
    EXPECT_FLOAT_EQ(camera.speed.Result(), 1.0f);
    EXPECT_EQ(camera.frame_image.Name(), u"common_res.dll");
    EXPECT_EQ(camera.frame_image.Value(), 6);
}

TEST(CameraTest, NewestRecordIsModeZoomSpeedAndFrameLink) {
    VLM_Camera camera;
    camera.mode.Set(1);
    camera.zoom.Set(150);
    camera.speed.Set(75);
    camera.frame_image.Set({u"frame.png", 1234});
    // CameraRecord with no version argument builds the newest form, so upgrading it must return it
    // unchanged.
    FixtureBytes expected;
    CameraRecord(expected, {1, 150, 75, u"frame.png", 1234});
    EXPECT_EQ(WrittenRecord(camera), expected.Data());
    EXPECT_EQ(Upgraded<VLM_Camera>(expected.Data()), expected.Data());
}

TEST(CameraTest, VersionOneKeepsTheDefaultFrameImage) {
    FixtureBytes v1;
    // A version 1 record carries no frame link. Because the expected record passes none, the
    // upgraded record must hold the default frame image.
    CameraRecord(v1, {.mode = 1, .zoom = 100, .speed = 0}, 1);
    FixtureBytes expected;
    CameraRecord(expected, {.mode = 1, .zoom = 100, .speed = 0});
    EXPECT_EQ(Upgraded<VLM_Camera>(v1.Data()), expected.Data());
}

// ---- Audio file ----

TEST(AudioFileTest, RecordIsNameThenDataBlock) {
    FixtureBytes bytes;
    // The data bytes end up in file.data and the path in file.name, and writing must reproduce the
    // same bytes.
    AudioFileRecord(bytes, u"Rain", {0x52, 0x49, 0x46, 0x46}, u"C:\\music\\rain.wav");
    const auto audio = ReadWhole<VL_AudioFile>(bytes.Data());
    EXPECT_EQ(audio->name, u"Rain");
    EXPECT_EQ(audio->file.name, u"C:\\music\\rain.wav");
    EXPECT_EQ(audio->file.data, (std::vector<std::uint8_t>{0x52, 0x49, 0x46, 0x46}));
    EXPECT_EQ(WrittenRecord(*audio), bytes.Data());
}

// ---- Slide ----

TEST_F(SlideTest, DefaultsAreOneSecondFadesAndTenSecondsShown) {
    const VL_SlideContainer slide;
    EXPECT_EQ(slide.fade_in.Value(), 1u);
    EXPECT_EQ(slide.fade_out.Value(), 1u);
    EXPECT_EQ(slide.display_time.Value(), 10u);
    EXPECT_EQ(slide.fourth_value.Value(), 0);
    EXPECT_EQ(slide.name.Value(), u"");
    EXPECT_EQ(slide.sixth_value.Value(), 10u);
    // The image layer exists from construction, while both item lists start empty.
    ASSERT_NE(slide.image_layer, nullptr);
    EXPECT_TRUE(slide.visual_items.empty());
    EXPECT_TRUE(slide.sound_items.empty());
}

TEST_F(SlideTest, NewestRecordRoundTripsWithItemsInBothLists) {
    FixtureBytes bytes;
    // SlideHead values are, in order: fade in, fade out, display time, the fourth value, the name
    // and the sixth value, as the assertions below confirm.
    SlideHead(bytes, {2, 3, 20, -7, u"Harbour", 12});
    LayerRecord(bytes,
                {u"C:\\pictures\\harbour.jpg", 1262304000, {.mode = 1, .zoom = 130, .speed = 40}});
    // Each item list is a u32 count followed by that many item records, with the visual list first
    // and then the sound list.
    bytes.U32(2);
    TestItemRecord(bytes, u"first");
    TestItemRecord(bytes, u"second");
    bytes.U32(1);
    TestItemRecord(bytes, u"sound");

    const auto slide = ReadWholeObject<VL_SlideContainer>(bytes.Data());
    EXPECT_EQ(slide->fade_in.Value(), 2u);
    EXPECT_EQ(slide->fade_out.Value(), 3u);
    EXPECT_EQ(slide->display_time.Value(), 20u);
    EXPECT_EQ(slide->fourth_value.Value(), -7);
    EXPECT_EQ(slide->name.Value(), u"Harbour");
    EXPECT_EQ(slide->sixth_value.Value(), 12u);
    EXPECT_EQ(slide->image_layer->image.Name(), u"C:\\pictures\\harbour.jpg");
    EXPECT_EQ(slide->image_layer->camera.zoom.Value(), 130u);
    ASSERT_EQ(slide->visual_items.size(), 2u);
    EXPECT_EQ(slide->visual_items[1]->name, u"second");
    ASSERT_EQ(slide->sound_items.size(), 1u);
    EXPECT_EQ(slide->sound_items[0]->name, u"sound");
    // Writing must reproduce every byte, including both lists and the nested layer and camera.
    EXPECT_EQ(WrittenRecord(*slide), bytes.Data());
}

// Version 2 lacks the sixth value; version 1 also lacks the sound list.
TEST_F(SlideTest, OlderVersionsUpgradeWithTheirDefaults) {
    struct Case {
        std::uint32_t version;
        bool has_sound_list;
    };
    // Version 1 has neither a sound list nor the sixth value, and version 2 has the sound list but
    // not the sixth value.
    for (const Case& c : {Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(c.version);
        FixtureBytes old;
        // The sixth value is given as 10, its default, so the version 3 record written after the
        // upgrade matches even though the old record never stored it.
        SlideHead(old, {1, 2, 30, 4, u"Old", 10}, c.version);
        LayerRecord(old);
        old.U32(1);
        TestItemRecord(old, u"item");
        if (c.has_sound_list)
            old.U32(0);

        FixtureBytes expected;
        SlideHead(expected, {1, 2, 30, 4, u"Old", 10}, 3);
        LayerRecord(expected);
        expected.U32(1);
        TestItemRecord(expected, u"item");
        // The upgraded record always carries a sound list count, which here is zero.
        expected.U32(0);
        EXPECT_EQ(UpgradedObject<VL_SlideContainer>(old.Data()), expected.Data());
    }
}

// A record carries no length, so a name that is not of the item family cannot be skipped.
TEST_F(SlideTest, ItemListNamingALightOrAnUnknownClassIsDamage) {
    for (std::u16string_view wrong : {u"VL_2D_Light", u"VL_SlideContainer", u"VL_NoSuchItem"}) {
        SCOPED_TRACE(std::string(wrong.begin(), wrong.end()));
        FixtureBytes bytes;
        SlideHead(bytes);
        LayerRecord(bytes);
        bytes.U32(1);
        // Taken before the wrong header is appended, so the expected damage offset is the start of
        // that record.
        const std::size_t item_offset = bytes.Size();
        bytes.Record(wrong, 1);
        bytes.U32(0);
        ResourceBuffer buffer(bytes.Data());
        VL_IOF_R<ResourceBuffer> reader(buffer);
        try {
            ReadObject<VL_SlideContainer>(reader);
            ADD_FAILURE() << "read a slide whose item list names a non-item";
        } catch (const DamagedDocument& damage) {
            // The read stops at the record's name and reports the record's start, not a later
            // position.
            EXPECT_EQ(damage.Offset(), item_offset);
        }
    }
}

TEST_F(SlideTest, ImageLayerNamingAnItemIsDamage) {
    FixtureBytes bytes;
    SlideHead(bytes);
    // An item record stands where the layer record belongs; the two zero counts that follow make
    // the layer's class the only thing wrong.
    TestItemRecord(bytes, u"not a layer");
    bytes.U32(0).U32(0);
    ResourceBuffer buffer(bytes.Data());
    VL_IOF_R<ResourceBuffer> reader(buffer);
    EXPECT_THROW(ReadObject<VL_SlideContainer>(reader), DamagedDocument);
}

TEST_F(SlideTest, ItemCountBeyondTheBytesFailsAtTheEnd) {
    FixtureBytes bytes;
    SlideHead(bytes);
    LayerRecord(bytes);
    // The count claims 0xFFFFFFFF items but only one follows. The read is not rejected up front:
    // it fails when the bytes run out, and the offset equals the buffer's full size.
    bytes.U32(0xFFFFFFFF);
    TestItemRecord(bytes, u"only one");
    ResourceBuffer buffer(bytes.Data());
    VL_IOF_R<ResourceBuffer> reader(buffer);
    try {
        ReadObject<VL_SlideContainer>(reader);
        ADD_FAILURE() << "read four billion items from a few bytes";
    } catch (const DamagedDocument& damage) {
        EXPECT_EQ(damage.Offset(), bytes.Size());
    }
}

// ---- Slide show ----

TEST_F(SlideTest, SlideShowRoundTripsItsSlidesAndAudioFiles) {
    FixtureBytes bytes;
    // A slide show record is its header, a slide count and the slides, then an audio file count
    // and the audio file records.
    bytes.Record(u"VL_SlideShow_Light", 1).U32(2);
    SlideHead(bytes, {.name = u"Slide 0"});
    LayerRecord(bytes);
    // Slide 0 has empty visual and sound lists.
    bytes.U32(0).U32(0);
    SlideHead(bytes, {.name = u"Slide 1"});
    LayerRecord(bytes, {.image_value = 9, .camera = {}});
    bytes.U32(1);
    TestItemRecord(bytes, u"item");
    bytes.U32(0);
    bytes.U32(2);
    AudioFileRecord(bytes, u"one", {1, 2, 3}, u"one.mp3");
    AudioFileRecord(bytes, u"two", {}, u"two.wma");

    const auto show = ReadWhole<VL_SlideShow_Light>(bytes.Data());
    ASSERT_EQ(show->slides.size(), 2u);
    EXPECT_EQ(show->slides[1]->name.Value(), u"Slide 1");
    EXPECT_EQ(show->slides[1]->image_layer->image.Value(), 9);
    ASSERT_EQ(show->audio_files.size(), 2u);
    EXPECT_EQ(show->audio_files[1]->file.name, u"two.wma");
    EXPECT_EQ(WrittenRecord(*show), bytes.Data());
}

TEST_F(SlideTest, EmptySlideShowIsTwoZeroCounts) {
    FixtureBytes bytes;
    // A default-constructed show writes just its header and two zero counts, and upgrading those
    // bytes returns them unchanged.
    bytes.Record(u"VL_SlideShow_Light", 1).U32(0).U32(0);
    EXPECT_EQ(WrittenRecord(VL_SlideShow_Light()), bytes.Data());
    EXPECT_EQ(Upgraded<VL_SlideShow_Light>(bytes.Data()), bytes.Data());
}

TEST_F(SlideTest, SlideListNamingALightIsDamage) {
    FixtureBytes bytes;
    bytes.Record(u"VL_SlideShow_Light", 1).U32(1);
    // A layer record stands where the first slide record belongs.
    LayerRecord(bytes);
    bytes.U32(0);
    ResourceBuffer buffer(bytes.Data());
    VL_IOF_R<ResourceBuffer> reader(buffer);
    VL_SlideShow_Light show;
    EXPECT_THROW(ReadKnownRecord(reader, show), DamagedDocument);
}

}  // namespace
}  // namespace vellumo
