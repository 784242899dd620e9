// Models drawn for real on llvmpipe: a mesh shows its front side only where its frame's
// winding says, unlit, upright and unmirrored as its transform says; a clock shows its hands
// where the time puts them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "lights/image_layer.h"
#include "lights/layer_fixture.h"
#include "objects3d/butterfly_clock.h"
#include "objects3d/mesh_batch.h"
#include "objects3d/object3d_array.h"
#include "objects3d/register_objects3d.h"
#include "objects3d/wall_clock.h"
#include "platform/gfx/gfx_test_util.h"

namespace vellumo {
namespace {

using gfx::testing::Near;
using gfx::testing::PixelAt;
using gfx::testing::Rgba;
using testing::PictureLink;

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

// A picture in four quadrants: red, green above; blue, white below.
std::vector<std::uint32_t> Quadrants(std::uint32_t size) {
    std::vector<std::uint32_t> out(size * size);
    for (std::uint32_t y = 0; y < size; ++y)
        for (std::uint32_t x = 0; x < size; ++x)
            out[y * size + x] = y < size / 2 ? (x < size / 2 ? 0xFFFF0000u : 0xFF00FF00u)
                                             : (x < size / 2 ? 0xFF0000FFu : 0xFFFFFFFFu);
    return out;
}

// A black picture filling a square target, so that picture pixels are target pixels.
class ModelRender : public ::testing::Test {
protected:
    explicit ModelRender(std::uint32_t size = 240) : size_(size), world(size, size, true) {
        RegisterObject3DClasses();
        world.AddSolidImage(PictureLink(), size, size, 0xFF000000u);
        layer.image = PictureLink();
        layer.CreateDeviceObjects();
        layer.Resize(static_cast<std::int32_t>(size), static_cast<std::int32_t>(size));
        layer.RestoreDeviceObjects();
    }

    template <class DrawItems>
    gfx::Image Draw(DrawItems&& draw_items) {
        world.device->BeginScene();
        if (layer.BeginFrame()) {
            layer.RenderBackground(false);
            draw_items();
            layer.EndFrame();
        }
        world.device->EndScene();
        return world.device->ReadPixels(nullptr);
    }

    std::uint32_t size_;
    testing::SceneWorld world;
    VL_2D_Light layer;
};

// The built-in wing (x 0..60 from the hinge, z -30..30, front towards -y) stood up facing
// the viewer at twice its size, hinge at x = 100: it covers x 100..220, y 40..160.
TEST_F(ModelRender, AMeshShowsItsFrontOnlyUprightUnlitAndMirroredAsItsFrameSays) {
    MeshBatch batch;
    batch.SetMesh(world.manager.GetMesh(VL_MeshFile{69, u"common_res.dll"}));
    ASSERT_TRUE(batch.draw.vertices);
    batch.draw.texture = gfx::testing::MakeTexture(*world.device, 64, 64, Quadrants(64));
    VL_Frame frame;
    batch.frames = {&frame};
    const Mat4 upright = RotationX(Radians(90)) * Scaling(2, 2, 2);
    // clang-format off
    struct Case { bool mirrored, winding; bool shows; Rgba top_left, top_right, bottom_left, bottom_right; };
    const Case cases[] = {
        // Front towards the viewer: the picture as painted (its top at the wing's head).
        {false, true,  true,  kRed,   kGreen, kBlue,  kWhite},
        // The other winding culls the front: nothing.
        {false, false, false, kBlack, kBlack, kBlack, kBlack},
        // Mirrored, the faces turn round: the other winding shows them, left and right swapped.
        {true,  false, true,  kGreen, kRed,   kWhite, kBlue},
        {true,  true,  false, kBlack, kBlack, kBlack, kBlack},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mirrored " << c.mirrored << " winding " << c.winding);
        frame.combined = c.mirrored ? Scaling(-1, 1, 1) * upright * Translation(220, 100, 0)
                                    : upright * Translation(100, 100, 0);
        frame.winding = c.winding;
        batch.CopyFrames();
        const gfx::Image image = Draw([&] { layer.DrawFrameList(batch.draw); });
        EXPECT_TRUE(Near(PixelAt(image, 130, 70), c.top_left, 6));
        EXPECT_TRUE(Near(PixelAt(image, 190, 70), c.top_right, 6));
        EXPECT_TRUE(Near(PixelAt(image, 130, 130), c.bottom_left, 6));
        EXPECT_TRUE(Near(PixelAt(image, 190, 130), c.bottom_right, 6));
        EXPECT_TRUE(Near(PixelAt(image, 60, 100), kBlack, 0)) << "left of the hinge";
        EXPECT_TRUE(Near(PixelAt(image, 160, 20), kBlack, 0)) << "above the head";
    }
}

class ClockRender : public ModelRender {
protected:
    ClockRender() : ModelRender(480) {}
    ~ClockRender() override { FixWallClock(std::nullopt); }
};

// A clock of size 400 at the centre of a 480 x 480 picture at 3:30: a face with a green upper
// half, red hands 4 pixels across at their widest. The minute hand points straight down, the
// hour hand halfway between three and four; nothing stands at twelve or at the mirror times.
TEST_F(ClockRender, AtThreeThirtyTheHandsStandWhereTheyBelong) {
    const VL_ImageFileLink face_link(VL_LinkKey{u"face.png", 11});
    const VL_ImageFileLink hands_link(VL_LinkKey{u"hands.png", 12});
    std::vector<std::uint32_t> face(256 * 256, 0xFFFFFFFFu);
    std::fill(face.begin(), face.begin() + 256 * 128, 0xFF00FF00u);
    world.AddImage(face_link, 256, 256, face);
    world.AddSolidImage(hands_link, 8, 8, 0xFFFF0000u);

    VL_ClockConstructor clock;
    clock.clock_area.x.Set(240);
    clock.clock_area.y.Set(240);
    clock.texture = face_link;
    clock.hand_texture = hands_link;
    FixWallClock(3 * 3600 + 30 * 60);
    std::vector<std::shared_ptr<VL_ABObj>> objects{clock.CreateRenderObject()};
    ASSERT_NE(dynamic_cast<VL_3DObjArray*>(objects[0].get()), nullptr);
    objects[0]->Update(0);
    const gfx::Image image = Draw([&] { layer.RenderItems(objects, 0); });

    // clang-format off
    struct Probe { std::uint32_t x, y; Rgba colour; const char* what; };
    const Probe probes[] = {
        {239, 292, kRed,   "minute hand, below the centre"},
        {240, 280, kRed,   "minute hand"},
        {278, 250, kRed,   "hour hand, towards half past three"},
        {240, 188, kGreen, "nothing at twelve"},
        {278, 229, kGreen, "nothing at half past two"},
        {201, 250, kWhite, "nothing at half past eight"},
        {240, 60,  kGreen, "the face's upper half"},
        {300, 400, kWhite, "the face's lower half"},
        {20,  20,  kBlack, "outside the face"},
        {240, 460, kBlack, "below the face"},
    };
    // clang-format on
    for (const Probe& p : probes)
        EXPECT_TRUE(Near(PixelAt(image, p.x, p.y), p.colour, 8)) << p.what;
}

}  // namespace
}  // namespace vellumo
