/*
 * Tests the record reading and writing of the butterfly, clock and leaf-array item constructors:
 * their defaults, reading byte fixtures through the class registry, writing them back byte for
 * byte, and the damage report for a mesh longer than the document. Each fixture is a FixtureBytes
 * chain in a fixed order: the item's own record first, then the shared object base from
 * AppendObjectBase, then the item base that carries the name. ReadItem registers the 3D classes
 * before every registry read. ScopedImageSize publishes a picture size whose centre the clock's
 * default area is built around, and it restores the previous metrics when it leaves scope.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "archive/class_registry.h"
#include "archive/damaged_document.h"
#include "objects3d/array_3d_in_2d.h"
#include "objects3d/butterfly_clock.h"
#include "objects3d/register_objects3d.h"
#include "scene/image_metrics.h"
#include "support/record_checks.h"

namespace vellumo {
namespace {

using testing::AppendItemBase;
using testing::FixtureBytes;
using testing::ReadRecord;
using testing::RecordBytes;

// Registers the 3D item classes on every call, before the registry read, so that the record names
// in the fixture resolve to their constructors.
std::unique_ptr<VL_ABObj_Constructor> ReadItem(std::span<const std::uint8_t> bytes) {
    RegisterObject3DClasses();
    return testing::ReadRegisteredItem(bytes);
}

// Publishes an image size for the scope, as the image layer would.
class ScopedImageSize {
public:
    // The whole current metrics are saved before width and height are overwritten, so the
    // destructor puts back every field, not only these two.
    ScopedImageSize(float width, float height) : saved_(CurrentImageMetrics()) {
        CurrentImageMetrics().image_width = width;
        CurrentImageMetrics().image_height = height;
    }
    ~ScopedImageSize() { CurrentImageMetrics() = saved_; }

private:
    ImageMetrics saved_;
};

// "VL_3D_Obj_Ctrl" with count 3, size 120, then the area base over the whole picture.
FixtureBytes& AppendObjectBase(FixtureBytes& bytes) {
    // As the butterfly test reads this chain, count is 3, size 120, texture wings.png 1111, mesh
    // wings.x 2222, and the final U32 gives speed 75. The view record's values in between are not
    // checked by these tests.
    bytes.Record(u"VL_3D_Obj_Ctrl", 1)
        .U32(3)
        .U32(120)
        .Link(u"wings.png", 1111)
        .Link(u"wings.x", 2222)
        .Record(u"VL_ViewObjCtrl", 2)
        .I32(0)
        .I32(800)
        .I32(0)
        .I32(600)
        .I32(0)
        .I32(0)
        .F32(0)
        .F32(1)
        .F32(0)
        .F32(1)
        .Bool(false)
        .U32(75);
    // The item base closes the chain; its name, "Flutter", is what the butterfly test expects as
    // the item's name.
    return AppendItemBase(bytes, u"Flutter");
}

TEST(Butterfly, Defaults) {
    const VL_ButterflyConstructor butterfly;
    EXPECT_EQ(butterfly.body_texture.Key(), (VL_LinkKey{u"common_res.dll", 6}));
    EXPECT_EQ(butterfly.body_mesh.Key(), (VL_LinkKey{u"common_res.dll", 68}));
    EXPECT_EQ(butterfly.mesh.Key(), (VL_LinkKey{u"common_res.dll", 69}));
    EXPECT_TRUE(butterfly.texture.IsEmpty());
    EXPECT_EQ(butterfly.further_value1.Value(), 50u);
    EXPECT_EQ(butterfly.further_value2.Value(), 50u);
    EXPECT_FLOAT_EQ(butterfly.wing_scale, 1.0f);
    EXPECT_EQ(butterfly.size.Value(), 100u);
    EXPECT_EQ(butterfly.count.Value(), 1u);
    EXPECT_EQ(butterfly.speed.Value(), 50u);
    testing::ExpectStableRoundTrip(butterfly);
}

// A version 2 record carries the wing scale after the two further values. Writing the item back
// must give exactly the fixture's bytes, which shows that no field of the chain is dropped or
// reordered.
TEST(Butterfly, ReadsTheNewestChainThroughTheRegistry) {
    FixtureBytes bytes;
    bytes.Record(u"VL_ButterflyConstructor", 2)
        .Link(u"body.png", 1)
        .Link(u"body.x", 2)
        .U32(30)
        .U32(40)
        .F32(0.75f);
    AppendObjectBase(bytes);

    const auto item = ReadItem(bytes.Data());
    const auto& butterfly = dynamic_cast<const VL_ButterflyConstructor&>(*item);
    EXPECT_EQ(butterfly.body_texture.Key(), (VL_LinkKey{u"body.png", 1}));
    EXPECT_EQ(butterfly.body_mesh.Key(), (VL_LinkKey{u"body.x", 2}));
    EXPECT_EQ(butterfly.further_value1.Value(), 30u);
    EXPECT_EQ(butterfly.further_value2.Value(), 40u);
    EXPECT_FLOAT_EQ(butterfly.wing_scale, 0.75f);
    EXPECT_EQ(butterfly.count.Value(), 3u);
    EXPECT_EQ(butterfly.size.Value(), 120u);
    EXPECT_EQ(butterfly.texture.Key(), (VL_LinkKey{u"wings.png", 1111}));
    EXPECT_EQ(butterfly.mesh.Key(), (VL_LinkKey{u"wings.x", 2222}));
    EXPECT_EQ(butterfly.speed.Value(), 75u);
    EXPECT_EQ(butterfly.name, u"Flutter");
    EXPECT_EQ(RecordBytes(butterfly), bytes.Data());
}

// A version 1 record stops before the wing scale, so reading it keeps the default 1.0. Writing
// always emits version 2 with F32(1.0f) appended, so the output matches a version 2 fixture rather
// than the input.
TEST(Butterfly, AVersionOneRecordKeepsTheDefaultWingScale) {
    FixtureBytes old_bytes;
    old_bytes.Record(u"VL_ButterflyConstructor", 1)
        .Link(u"body.png", 1)
        .Link(u"body.x", 2)
        .U32(30)
        .U32(40);
    AppendObjectBase(old_bytes);
    const auto butterfly = ReadRecord<VL_ButterflyConstructor>(old_bytes.Data());

    FixtureBytes expected;
    expected.Record(u"VL_ButterflyConstructor", 2)
        .Link(u"body.png", 1)
        .Link(u"body.x", 2)
        .U32(30)
        .U32(40)
        .F32(1.0f);
    AppendObjectBase(expected);
    EXPECT_EQ(RecordBytes(*butterfly), expected.Data());
}

// A 1000 x 600 picture has its centre at (500, 300). Size 400 gives a half side of 200, so the
// area runs 300..700 across and 100..500 down.
TEST(Clock, StartsAsASquareOfItsSizeAtThePictureCentre) {
    const ScopedImageSize image(1000, 600);
    const VL_ClockConstructor clock;
    EXPECT_EQ(clock.size.Value(), 400u);
    EXPECT_EQ(clock.clock_area.x.Value(), 500);
    EXPECT_EQ(clock.clock_area.y.Value(), 300);
    EXPECT_EQ(clock.clock_area.left.Value(), 300);
    EXPECT_EQ(clock.clock_area.right.Value(), 700);
    EXPECT_EQ(clock.clock_area.top.Value(), 100);
    EXPECT_EQ(clock.clock_area.bottom.Value(), 500);
    EXPECT_EQ(clock.mesh.Key(), (VL_LinkKey{u"common_res.dll", 70}));
    EXPECT_EQ(clock.texture.Key(), (VL_LinkKey{u"common_res.dll", 71}));
    EXPECT_EQ(clock.hand_texture.Key(), (VL_LinkKey{u"common_res.dll", 72}));
    testing::ExpectStableRoundTrip(clock);
}

// Of the six integers, this test checks only left -50, bottom 210 and the centre (50, 110). Count
// 3 comes from the shared object base, not from the clock's own record.
TEST(Clock, ReadsItsRecordThroughTheRegistry) {
    FixtureBytes bytes;
    bytes.Record(u"VL_ClockConstructor", 1)
        .I32(-50)
        .I32(150)
        .I32(10)
        .I32(210)
        .I32(50)
        .I32(110)
        .Link(u"hands.png", 9);
    AppendObjectBase(bytes);

    const auto item = ReadItem(bytes.Data());
    const auto& clock = dynamic_cast<const VL_ClockConstructor&>(*item);
    EXPECT_EQ(clock.clock_area.left.Value(), -50);
    EXPECT_EQ(clock.clock_area.bottom.Value(), 210);
    EXPECT_EQ(clock.clock_area.x.Value(), 50);
    EXPECT_EQ(clock.clock_area.y.Value(), 110);
    EXPECT_EQ(clock.hand_texture.Key(), (VL_LinkKey{u"hands.png", 9}));
    EXPECT_EQ(clock.count.Value(), 3u);
    EXPECT_EQ(RecordBytes(clock), bytes.Data());
}

// The leaf array's record up to its direction angle.
FixtureBytes ArrayRecord(std::u16string_view first_name, std::uint32_t angle) {
    // Each resource reference is written as id, module, byte count, the bytes and a file name.
    // When read, the five U32 after the texture become stream size 40, speed 60, sway 50, sway
    // changes 10 and spin 80.
    FixtureBytes bytes;
    bytes.Record(u"VL_3D_in_2D_array_Constructor", 1)
        .Str(first_name)
        .U32(5)
        // mesh: no module resource, four bytes of its own
        .I32(0)
        .Str(u"")
        .U32(4)
        .Bytes({'x', 'o', 'f', ' '})
        .Str(u"leaf.x")
        // texture: resource 12 of a module, no bytes
        .I32(12)
        .Str(u"leaves.dll")
        .U32(0)
        .Str(u"leaf.png")
        .U32(40)
        .U32(60)
        .U32(50)
        .U32(10)
        .U32(80)
        .U32(angle);
    return bytes;
}

// The item base is read after the array record, so its name overwrites "Old name" taken from the
// record's own name field.
TEST(LeafArray, ReadsItsRecordAndTheBaseNameWins) {
    FixtureBytes bytes = ArrayRecord(u"Old name", 270);
    AppendItemBase(bytes, u"Falling leaves");

    const auto item = ReadItem(bytes.Data());
    const auto& leaves = dynamic_cast<const VL_3D_in_2D_array_Constructor&>(*item);
    EXPECT_EQ(leaves.name, u"Falling leaves");
    EXPECT_EQ(leaves.count.Value(), 5u);
    EXPECT_EQ(leaves.mesh.data, (std::vector<std::uint8_t>{'x', 'o', 'f', ' '}));
    EXPECT_EQ(leaves.mesh.name, u"leaf.x");
    EXPECT_EQ(leaves.texture.resource_id, 12);
    EXPECT_EQ(leaves.texture.module, u"leaves.dll");
    EXPECT_EQ(leaves.stream.size.Value(), 40u);
    EXPECT_EQ(leaves.stream.speed.Value(), 60u);
    EXPECT_EQ(leaves.stream.sway.Value(), 50u);
    EXPECT_EQ(leaves.stream.sway_changes.Value(), 10u);
    EXPECT_EQ(leaves.stream.spin.Value(), 80u);
    // Reading the angle turned the axes: 270 degrees drifts down the picture.
    EXPECT_EQ(leaves.stream.direction.Angle(), 270u);
    EXPECT_NEAR(leaves.stream.direction.Flow().x, 0.0f, 1e-6f);
    EXPECT_NEAR(leaves.stream.direction.Flow().y, 1.0f, 1e-6f);

    // Written back, both name fields carry the name that won.
    FixtureBytes expected = ArrayRecord(u"Falling leaves", 270);
    AppendItemBase(expected, u"Falling leaves");
    EXPECT_EQ(RecordBytes(leaves), expected.Data());
}

// Defaults: count 0, size 0, speed 50, spin 100, and a flow along +x.
TEST(LeafArray, DefaultsAndStreamAxes) {
    const VL_3D_in_2D_array_Constructor leaves;
    EXPECT_EQ(leaves.count.Value(), 0u);
    EXPECT_EQ(leaves.stream.size.Value(), 0u);
    EXPECT_EQ(leaves.stream.speed.Value(), 50u);
    EXPECT_EQ(leaves.stream.spin.Value(), 100u);
    EXPECT_EQ(leaves.stream.direction.Flow(), (Vec4{1, 0, 0, 0}));
    testing::ExpectStableRoundTrip(leaves);

    struct AxisCase {
        std::uint32_t angle;
        Vec4 flow;
        Vec4 cross;
    };
    for (const auto& c :
         {AxisCase{0, {1, 0, 0, 0}, {0, -1, 0, 0}}, AxisCase{90, {0, -1, 0, 0}, {-1, 0, 0, 0}},
          AxisCase{180, {-1, 0, 0, 0}, {0, 1, 0, 0}}}) {
        // The cases fit flow = (cos a, -sin a) in the picture's y-down space, with cross being the
        // same vector at a + 90 degrees. So angle 90 gives flow (0, -1), up the picture, and cross
        // (-1, 0); angle 180 gives cross (0, 1).
        const StreamDirection direction(c.angle);
        EXPECT_NEAR(direction.Flow().x, c.flow.x, 1e-6f) << c.angle;
        EXPECT_NEAR(direction.Flow().y, c.flow.y, 1e-6f) << c.angle;
        EXPECT_NEAR(direction.Cross().x, c.cross.x, 1e-6f) << c.angle;
        EXPECT_NEAR(direction.Cross().y, c.cross.y, 1e-6f) << c.angle;
    }
}

// The mesh's byte count, 0xFFFFFFF0, far exceeds the three bytes that follow, so reading must
// throw DamagedDocument instead of allocating or reading past the end.
TEST(LeafArray, AMeshLongerThanTheDocumentIsDamageAtTheMesh) {
    FixtureBytes bytes;
    bytes.Record(u"VL_3D_in_2D_array_Constructor", 1).Str(u"Leaves").U32(5);
    // The offset is taken before the mesh's resource id. The damage must therefore be reported at
    // the start of the whole mesh reference, not at its byte count or at the end of the data.
    const auto mesh_offset = bytes.Size();
    bytes.I32(0).Str(u"").U32(0xFFFFFFF0).Bytes({1, 2, 3});

    try {
        ReadRecord<VL_3D_in_2D_array_Constructor>(bytes.Data());
        // This line is reached only if the read returned normally, which means the oversized count
        // was accepted.
        FAIL() << "an oversized mesh was accepted";
    } catch (const DamagedDocument& e) {
        EXPECT_EQ(e.Offset(), mesh_offset);
    }
}

}  // namespace
}  // namespace vellumo
