/*
 * Checks the record format of each light class. A newest-version record must read into the
 * expected fields and write back byte for byte, and older versions must upgrade to the newest
 * layout with defaults filled in. Other tests pin what a freshly built light holds and that
 * malformed streams throw DamagedDocument. Records are built field by field with FixtureBytes, and
 * a derived light's own record is followed in the stream by its image-layer record from
 * LayerRecord. Reading goes through the VL_2D_Light base, so tests cast to the derived type to
 * inspect fields.
 */
#include <gtest/gtest.h>

#include "archive/damaged_document.h"
#include "lights/glass_ball_light.h"
#include "lights/image_layer.h"
#include "lights/lake_light.h"
#include "lights/matrix_code_light.h"
#include "lights/register_lights.h"
#include "lights/water_ring_light.h"
#include "support/record_io.h"
#include "support/scene_fixtures.h"

namespace vellumo {
namespace {

using namespace vellumo::testing;

// Registers the light classes before every test; reading a glass ball, matrix or lake through
// ReadObject<VL_2D_Light> and then casting depends on it.
class LightTest : public ::testing::Test {
protected:
    LightTest() { RegisterLightClasses(); }
};

// ---- VL_2D_Light ----

TEST_F(LightTest, ImageLayerDefaultsToModuleResourceFive) {
    // A fresh layer links both its picture and its camera frame to the common resource module,
    // values 5 and 6.
    const VL_2D_Light layer;
    EXPECT_EQ(layer.image.Name(), u"common_res.dll");
    EXPECT_EQ(layer.image.Value(), 5);
    EXPECT_EQ(layer.camera.frame_image.Value(), 6);
}

TEST_F(LightTest, ImageLayerNewestRecordRoundTrips) {
    FixtureBytes bytes;
    // Camera fields here are mode 2, zoom 110, a third value 60, and a frame link named frame.bmp
    // with value 77.
    LayerRecord(bytes, {u"D:\\photos\\lake.jpg", 1300000000, {2, 110, 60, u"frame.bmp", 77}});
    const auto layer = ReadWholeObject<VL_2D_Light>(bytes.Data());
    EXPECT_EQ(layer->image.Name(), u"D:\\photos\\lake.jpg");
    EXPECT_EQ(layer->image.Value(), 1300000000);
    EXPECT_EQ(layer->camera.mode.Value(), 2);
    EXPECT_EQ(layer->camera.frame_image.Name(), u"frame.bmp");
    // Equal bytes prove that writing emits the same fields in the same order the reader consumed
    // them.
    EXPECT_EQ(WrittenRecord(*layer), bytes.Data());
}

// A version-1 layer stores nothing after its version, so the next record's
// class name follows at once.
TEST_F(LightTest, VersionOneImageLayerReadsNoBytesAfterItsVersion) {
    FixtureBytes bytes;
    // Two version-1 layers back to back. The offset must land exactly on the second record's
    // start, so reading even one extra field would misalign it.
    LayerRecord(bytes, {}, 1);
    const std::size_t next_record = bytes.Size();
    bytes.Record(u"VL_2D_Light", 1);
    ResourceBuffer buffer(bytes.Data());
    VL_IOF_R<ResourceBuffer> reader(buffer);
    ReadObject<VL_2D_Light>(reader);
    EXPECT_EQ(buffer.Offset(), next_record);
    ReadObject<VL_2D_Light>(reader);
    // The second version-1 record must be consumed just as exactly, leaving nothing unread.
    EXPECT_TRUE(buffer.AtEnd());
}

// Version 1 upgrades to a newest record of all defaults; version 2 keeps its image name and value
// 42 and gains a default camera.
TEST_F(LightTest, ImageLayerOlderVersionsUpgradeWithDefaults) {
    FixtureBytes v1, v2, expected_v1, expected_v2;
    LayerRecord(v1, {}, 1);
    LayerRecord(expected_v1);
    LayerRecord(v2, {.image_name = u"picture.png", .image_value = 42, .camera = {}}, 2);
    LayerRecord(expected_v2, {.image_name = u"picture.png", .image_value = 42, .camera = {}});
    EXPECT_EQ(UpgradedObject<VL_2D_Light>(v1.Data()), expected_v1.Data());
    EXPECT_EQ(UpgradedObject<VL_2D_Light>(v2.Data()), expected_v2.Data());
}

// Version 7 is newer than any layout built here, yet it is read as image link then camera. The
// bytes then write back as a newest record with the same image.
TEST_F(LightTest, NewerVersionIsReadWithTheNewestLayout) {
    FixtureBytes v7, expected;
    v7.Record(u"VL_2D_Light", 7).Link(u"p.jpg", 1);
    CameraRecord(v7);
    LayerRecord(expected, {.image_name = u"p.jpg", .image_value = 1, .camera = {}});
    EXPECT_EQ(UpgradedObject<VL_2D_Light>(v7.Data()), expected.Data());
}

// The stored camera record says mode 1, zoom 100, then 50 and a common-resource link 6. Since the
// expected record sets only mode and zoom, those last two must equal the camera's defaults.
TEST_F(LightTest, MisspelledCameraNameIsStillReadAsTheCamera) {
    FixtureBytes bytes, expected;
    bytes.Record(u"VL_2D_Light", 3).Link(kCommonRes, 5).Record(u"VLM_Camrea", 2);
    bytes.I32(1).U32(100).U32(50).Link(kCommonRes, 6);
    LayerRecord(expected, {.camera = {.mode = 1, .zoom = 100}});
    EXPECT_EQ(UpgradedObject<VL_2D_Light>(bytes.Data()), expected.Data());
}

// ---- VL_GlassBallLight (version 1 only) ----

FixtureBytes& GlassBallBody(FixtureBytes& b) {
    // Field order of the only glass-ball version: four links, speed, position x and y, size, zoom,
    // four flags, motion and two colours.
    return b.Record(u"VL_GlassBallLight", 1)
        .Link(kCommonRes, 58)   // highlight 1
        .Link(kCommonRes, 59)   // highlight 2
        .Link(u"stand.png", 3)  // stand
        .Link(kCommonRes, 5)    // background
        .U32(25)                // speed
        .I32(-12)               // position x
        .I32(30)                // position y
        .U32(80)                // size
        .U32(40)                // zoom
        .I32(1)                 // highlight 1 on
        .I32(0)                 // highlight 2 on
        .I32(1)                 // stand on
        .I32(1)                 // picture background
        .I32(2)                 // motion
        .U32(0x00FF8040)        // colour 1
        .U32(0x00102030);       // colour 2
}

// Stand defaults to value 60 but is switched off, while highlight 1 is on.
TEST_F(LightTest, GlassBallDefaults) {
    const VL_GlassBallLight ball;
    EXPECT_EQ(ball.highlight1.Value(), 58);
    EXPECT_EQ(ball.highlight2.Value(), 59);
    EXPECT_EQ(ball.stand.Value(), 60);
    EXPECT_EQ(ball.background.Value(), 5);
    EXPECT_FLOAT_EQ(ball.speed.Result(), 1.0f);
    EXPECT_EQ(ball.size.Value(), 100u);
    EXPECT_EQ(ball.motion.Value(), VL_GlassBallLight::kSway);
    EXPECT_EQ(ball.highlight1_on.Value(), 1);
    EXPECT_EQ(ball.stand_on.Value(), 0);
}

TEST_F(LightTest, GlassBallRecordRoundTrips) {
    FixtureBytes bytes;
    GlassBallBody(bytes);
    // The base layer's record comes after the glass ball's own fields in the stream.
    LayerRecord(bytes);
    const auto object = ReadWholeObject<VL_2D_Light>(bytes.Data());
    // The reader returns the derived object through the base pointer; a wrong type would make this
    // reference cast throw.
    const auto& ball = dynamic_cast<const VL_GlassBallLight&>(*object);
    EXPECT_EQ(ball.stand.Name(), u"stand.png");
    // The stored speed word 25 reads back as 1.5, not as 25.
    EXPECT_FLOAT_EQ(ball.speed.Result(), 1.5f);
    EXPECT_EQ(ball.position.Value(), (Point{-12, 30}));
    EXPECT_EQ(ball.zoom.Value(), 40u);
    // Stored motion 2 is kScrollBack, while the default is kSway.
    EXPECT_EQ(ball.motion.Value(), VL_GlassBallLight::kScrollBack);
    // Colour 1 is stored as 0x00FF8040 and its red is 0x40, so red is the low byte of the stored
    // word.
    EXPECT_EQ(ball.colour1.Red(), 0x40);
    EXPECT_EQ(WrittenRecord(ball), bytes.Data());
}

// ---- VL_MatrixCodeLight ----

FixtureBytes& MatrixHead(FixtureBytes& b, std::uint32_t version) {
    // Fields shared by both versions, ending at brightness; version 2 then adds the glyph-sheet
    // link, and version 1 stops here.
    return b.Record(u"VL_MatrixCodeLight", version)
        .U32(12)          // cell size
        .U32(35)          // density
        .U32(8)           // spinner count
        .I32(1)           // sparkle
        .I32(1)           // background mode
        .I32(0)           // column start mode
        .U32(0x0000FF00)  // colour 1
        .U32(0x00FFFFFF)  // colour 2
        .U32(20);         // brightness
}

TEST_F(LightTest, MatrixCodeRoundTripsAndVersionOneKeepsTheGlyphSheet) {
    FixtureBytes v2, v1, expected_v1;
    MatrixHead(v2, 2).Link(u"glyphs.png", 11);
    LayerRecord(v2);
    MatrixHead(v1, 1);
    LayerRecord(v1);
    // Upgrading version 1 appends the default glyph sheet, common resource 40, the same value
    // MatrixCodeDefaults expects.
    MatrixHead(expected_v1, 2).Link(kCommonRes, 40);
    LayerRecord(expected_v1);

    const auto object = ReadWholeObject<VL_2D_Light>(v2.Data());
    const auto& matrix = dynamic_cast<const VL_MatrixCodeLight&>(*object);
    EXPECT_EQ(matrix.cell_size.Value(), 12u);
    EXPECT_EQ(matrix.background_mode.Value(), VL_MatrixCodeLight::kPictureAsBrightness);
    // Stored brightness 20 reads as 0.8, while the default reads as 1.0.
    EXPECT_FLOAT_EQ(matrix.brightness.Result(), 0.8f);
    EXPECT_EQ(WrittenRecord(matrix), v2.Data());
    EXPECT_EQ(UpgradedObject<VL_2D_Light>(v1.Data()), expected_v1.Data());
}

TEST_F(LightTest, MatrixCodeDefaults) {
    const VL_MatrixCodeLight matrix;
    EXPECT_EQ(matrix.cell_size.Value(), 16u);
    EXPECT_EQ(matrix.density.Value(), 20u);
    EXPECT_EQ(matrix.spinner_count.Value(), 50u);
    EXPECT_EQ(matrix.column_start_mode.Value(), VL_MatrixCodeLight::kEither);
    EXPECT_FLOAT_EQ(matrix.brightness.Result(), 1.0f);
    EXPECT_EQ(matrix.glyphs.Value(), 40);
}

// ---- FakeLake2D ----

constexpr std::u16string_view kBumpKey = u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}";

// The lake's record starts with bump tiling rather than speed. Stored 200 reads as tiling 2.0, and
// the third word 0 reads as lake size 0.5. The I32 2 is the copy size, and the record ends with
// the bump key, an empty string and a flag.
TEST_F(LightTest, LakeRoundTripsInItsStoredOrder) {
    FixtureBytes bytes;
    bytes.Record(u"FakeLake2D", 2)
        .U32(200)  // bump tiling comes first in the record
        .U32(60)   // speed
        .U32(0)    // lake size
        .U32(100)
        .U32(31)
        .U32(58)
        .U32(25)
        .U32(7)
        .I32(2)
        .U32(0x00112233)
        .Str(kBumpKey)
        .Str(u"")
        .Bool(true);
    LayerRecord(bytes);
    const auto object = ReadWholeObject<VL_2D_Light>(bytes.Data());
    const auto& lake = dynamic_cast<const FakeLake2D&>(*object);
    EXPECT_FLOAT_EQ(lake.bump_tiling.Result(), 2.0f);
    EXPECT_EQ(lake.speed.Value(), 60u);
    EXPECT_FLOAT_EQ(lake.lake_size.Result(), 0.5f);
    EXPECT_EQ(lake.copy_size.Value(), 2);
    EXPECT_EQ(GuidToString(lake.bump_key), kBumpKey);
    EXPECT_EQ(WrittenRecord(lake), bytes.Data());
}

// Version 1 has only the bump key, its name string and a flag. The upgrade writes version 2 with
// default values for the nine words, copy size 1 and colour 0x00408000, and keeps the three bump
// fields.
TEST_F(LightTest, LakeVersionOneHoldsOnlyTheBumpEntry) {
    FixtureBytes v1, expected;
    v1.Record(u"FakeLake2D", 1).Str(kBumpKey).Str(u"bump").Bool(false);
    LayerRecord(v1, {}, 1);
    expected.Record(u"FakeLake2D", 2)
        .U32(100)
        .U32(50)
        .U32(25)
        .U32(100)
        .U32(31)
        .U32(58)
        .U32(25)
        .U32(7)
        .I32(1)
        .U32(0x00408000)
        .Str(kBumpKey)
        .Str(u"bump")
        .Bool(false);
    LayerRecord(expected);
    EXPECT_EQ(UpgradedObject<VL_2D_Light>(v1.Data()), expected.Data());
}

// Each construction makes its own non-null bump key, so two default lakes never share one.
TEST_F(LightTest, NewLakesGetDistinctBumpKeys) {
    const FakeLake2D a, b;
    EXPECT_FALSE(a.bump_key.IsNull());
    EXPECT_NE(a.bump_key, b.bump_key);
    EXPECT_FLOAT_EQ(a.lake_size.Result(), 0.375f);
    EXPECT_FLOAT_EQ(a.tint_strength.Result(), 0.248f);
}

// key_offset is where the key string begins, just after the class name and version; the damage
// must point there, not at the record start.
TEST_F(LightTest, LakeWithABadBumpKeyIsDamage) {
    FixtureBytes bytes;
    bytes.Record(u"FakeLake2D", 1);
    const std::size_t key_offset = bytes.Size();
    bytes.Str(u"{not-a-guid}").Str(u"").Bool(true);
    LayerRecord(bytes);
    ResourceBuffer buffer(bytes.Data());
    VL_IOF_R<ResourceBuffer> reader(buffer);
    try {
        ReadObject<VL_2D_Light>(reader);
        // Reached only when the read returns instead of throwing.
        ADD_FAILURE() << "read a lake with a bad GUID";
    } catch (const DamagedDocument& damage) {
        EXPECT_EQ(damage.Offset(), key_offset);
    }
}

// ---- VL_WaterRingLight ----

TEST_F(LightTest, WaterRingRoundTripsAndVersionOneHoldsOnlyTheSlideMode) {
    // Version 2 has nine words and then the slide mode. Version 1 has only the slide mode, so
    // upgrading puts default words before it and keeps slide mode 1.
    FixtureBytes v2, v1, expected_v1;
    v2.Record(u"VL_WaterRingLight", 2)
        .U32(10)
        .U32(20)
        .U32(30)
        .U32(40)
        .U32(100)
        .U32(5)
        .U32(60)
        .U32(50)
        .U32(25)
        .I32(1);
    LayerRecord(v2);
    v1.Record(u"VL_WaterRingLight", 1).I32(1);
    LayerRecord(v1);
    expected_v1.Record(u"VL_WaterRingLight", 2)
        .U32(0)
        .U32(0)
        .U32(0)
        .U32(50)
        .U32(50)
        .U32(20)
        .U32(30)
        .U32(90)
        .U32(50)
        .I32(1);
    LayerRecord(expected_v1);

    const auto object = ReadWholeObject<VL_2D_Light>(v2.Data());
    const auto& water = dynamic_cast<const VL_WaterRingLight&>(*object);
    EXPECT_EQ(water.slide_mode.Value(), 1);
    // Damping is the fifth stored word, 100.
    EXPECT_EQ(water.damping.Value(), 100u);
    EXPECT_FLOAT_EQ(water.drop_rate.Result(), 1.0f);
    EXPECT_EQ(WrittenRecord(water), v2.Data());
    EXPECT_EQ(UpgradedObject<VL_2D_Light>(v1.Data()), expected_v1.Data());
}

TEST_F(LightTest, WaterRingDefaults) {
    const VL_WaterRingLight water;
    EXPECT_FLOAT_EQ(water.drop_rate.Result(), 0.5f);
    EXPECT_FLOAT_EQ(water.specular.Result(), 0.9f);
    EXPECT_FLOAT_EQ(water.specular_power.Result(), 40.0f);
    EXPECT_EQ(water.bottom_depth.Value(), 20u);
}

// ---- The family ----

TEST_F(LightTest, AnItemNameInTheLightFamilyIsDamage) {
    // A record whose class name belongs to another family must be refused when a light is
    // expected, not built.
    FixtureBytes bytes;
    bytes.Record(u"VL_ABObj_Constructor", 2).Str(u"item");
    ResourceBuffer buffer(bytes.Data());
    VL_IOF_R<ResourceBuffer> reader(buffer);
    EXPECT_THROW(ReadObject<VL_2D_Light>(reader), DamagedDocument);
}

// Every cut from an empty stream to one byte short of the whole glass ball and layer pair must
// throw. No prefix may read as a complete light.
TEST_F(LightTest, TruncatedLightRecordsAreDamageAtEveryLength) {
    FixtureBytes bytes;
    GlassBallBody(bytes);
    LayerRecord(bytes);
    for (std::size_t length = 0; length < bytes.Size(); ++length) {
        ResourceBuffer buffer(std::span(bytes.Data()).first(length));
        VL_IOF_R<ResourceBuffer> reader(buffer);
        EXPECT_THROW(ReadObject<VL_2D_Light>(reader), DamagedDocument) << "length " << length;
    }
}

}  // namespace
}  // namespace vellumo
