#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/mesh/xfile_mesh.h"
#include "support/xfile_fixtures.h"

// assimp 5.2's X parser leaks the mesh it was building when a damaged file makes it throw
// (a few hundred bytes per damaged file, no crash); that is the library's and is not ours
// to report.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libassimp.so\n";
}

namespace vellumo::mesh {
namespace {

using vellumo::testing::kSquareXText;
using vellumo::testing::SquareXBinary;

TEST(XFileMesh, TextAndBinaryFilesGiveTheSquareInTheDocumentsConventions) {
    const std::string text = kSquareXText;
    const std::vector<std::vector<std::uint8_t>> files = {{text.begin(), text.end()},
                                                          SquareXBinary()};
    for (const auto& bytes : files) {
        std::string error;
        const auto mesh = LoadXFile(bytes, &error);
        ASSERT_TRUE(mesh) << error;
        ASSERT_EQ(mesh->vertices.size(), 4u);
        EXPECT_EQ(mesh->FaceCount(), 2u);
        for (const MeshVertex& v : mesh->vertices) {
            // Clockwise faces seen from -z face -z; v = 0 stays at the top.
            EXPECT_NEAR(v.normal.z, -1.0f, 1e-5f);
            EXPECT_NEAR(v.u, v.position.x, 1e-6f);
            EXPECT_NEAR(v.v, 1.0f - v.position.y, 1e-6f);
        }
        // The winding is kept: the first face turns clockwise seen from -z.
        const Vec3 a = mesh->vertices[mesh->indices[0]].position,
                   b = mesh->vertices[mesh->indices[1]].position,
                   c = mesh->vertices[mesh->indices[2]].position;
        EXPECT_LT(Cross(b - a, c - a).z, 0.0f);
        EXPECT_NEAR(mesh->center.x, 0.5f, 1e-6f);
        EXPECT_NEAR(mesh->radius, std::sqrt(0.5f), 1e-6f);
    }
}

TEST(XFileMesh, WhatIsNotAMeshIsRefusedWithAReason) {
    const std::vector<std::string> bad = {
        "", "xof 0303txt 0032", "xof 0303txt 0032\nMesh m { 4; 0;0;0;;",
        "not an x file at all, just some words", std::string(64, '\xFF')};
    for (const std::string& text : bad) {
        std::string error;
        EXPECT_FALSE(LoadXFile(std::vector<std::uint8_t>(text.begin(), text.end()), &error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace vellumo::mesh
