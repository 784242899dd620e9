#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "assets/builtin_pack.h"
#include "assets/meshes.h"
#include "platform/mesh/xfile_mesh.h"

namespace vellumo {
namespace {

std::optional<mesh::MeshData> LoadBuiltIn(std::uint32_t id) {
    std::string error;
    auto loaded = mesh::LoadXFile(assets::FindBuiltInResource(assets::kCommonModule, id), &error);
    EXPECT_TRUE(loaded) << id << ": " << error;
    return loaded;
}

// What the loader gives back is what was built: the positions and texture coordinates of
// every face corner, in the same order, so the faces keep their winding.
TEST(BuiltInMeshes, ReadBackThroughTheXFileLoaderAsBuilt) {
    const struct {
        std::uint32_t id;
        assets::BuiltMesh built;
    } cases[] = {{68, assets::BuildButterflyBody()},
                 {69, assets::BuildButterflyWing()},
                 {70, assets::BuildClockDisc()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const auto loaded = LoadBuiltIn(c.id);
        ASSERT_TRUE(loaded);
        ASSERT_EQ(loaded->indices.size(), c.built.indices.size());
        for (std::size_t i = 0; i < c.built.indices.size(); ++i) {
            const assets::MeshPoint& want = c.built.points[c.built.indices[i]];
            const mesh::MeshVertex& got = loaded->vertices[loaded->indices[i]];
            ASSERT_NEAR(got.position.x, want.x, 1e-4) << "corner " << i;
            ASSERT_NEAR(got.position.y, want.y, 1e-4) << "corner " << i;
            ASSERT_NEAR(got.position.z, want.z, 1e-4) << "corner " << i;
            ASSERT_NEAR(got.u, want.u, 1e-4) << "corner " << i;
            ASSERT_NEAR(got.v, want.v, 1e-4) << "corner " << i;
        }
    }
    EXPECT_EQ(assets::FindBuiltInResource(assets::kCommonModule, 70).data(),
              assets::FindBuiltInResource(u"COMMON_RES.DLL", 70).data())
        << "built once";
    EXPECT_EQ(assets::EncodeXFile(assets::BuildClockDisc()),
              assets::EncodeXFile(assets::BuildClockDisc()));
}

// The disc is the clock's face: radius 50 about the origin, its picture's top at +z, its
// front towards -y; the wing's front is towards -y too; the body's faces all show outwards.
// In the picture's y-down space a front face's edge cross product, and so the normal the
// loader makes of it, points away from the front.
TEST(BuiltInMeshes, FacesShowTheirFrontWhereTheItemsLookAtThem) {
    const auto disc = LoadBuiltIn(70);
    ASSERT_TRUE(disc);
    EXPECT_NEAR(disc->radius, 50, 1e-3);
    EXPECT_NEAR(disc->center.x, 0, 1e-3);
    EXPECT_NEAR(disc->center.z, 0, 1e-3);
    for (const mesh::MeshVertex& v : disc->vertices) {
        EXPECT_NEAR(v.u, 0.5f + v.position.x / 100, 1e-4);
        EXPECT_NEAR(v.v, 0.5f - v.position.z / 100, 1e-4);
        EXPECT_NEAR(v.normal.y, 1, 1e-4);
    }
    const auto wing = LoadBuiltIn(69);
    ASSERT_TRUE(wing);
    for (const mesh::MeshVertex& v : wing->vertices)
        EXPECT_NEAR(v.normal.y, 1, 1e-4);
    const auto body = LoadBuiltIn(68);
    ASSERT_TRUE(body);
    for (std::size_t i = 0; i < body->indices.size(); i += 3) {
        const Vec3 a = body->vertices[body->indices[i]].position;
        const Vec3 b = body->vertices[body->indices[i + 1]].position;
        const Vec3 c = body->vertices[body->indices[i + 2]].position;
        const Vec3 centre = (a + b + c) * (1.0f / 3);
        EXPECT_LT(Dot(Cross(b - a, c - a), Vec3{centre.x, centre.y, 0}), 0) << "face " << i / 3;
    }
}

TEST(BuiltInMeshes, AMeshPastSixteenBitIndicesIsRefusedWithAReason) {
    // 21,846 separate triangles: 65,538 corners, none shared.
    assets::BuiltMesh big;
    for (int i = 0; i < 21846 * 3; ++i) {
        big.points.push_back({static_cast<float>(i % 300), static_cast<float>(i / 300), 0, 0, 0});
        big.indices.push_back(static_cast<std::uint32_t>(i));
    }
    const auto bytes = assets::EncodeXFile(big);
    std::string error;
    EXPECT_FALSE(mesh::LoadXFile(bytes, &error));
    // Refused before any index is read: the vertex count is past what 16-bit indices reach.
    EXPECT_NE(error.find("65536"), std::string::npos) << error;
}

}  // namespace
}  // namespace vellumo
