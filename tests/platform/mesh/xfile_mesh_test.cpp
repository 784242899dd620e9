#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/mesh/xfile_mesh.h"

// assimp 5.2's X parser leaks the mesh it was building when a damaged file makes it throw
// (a few hundred bytes per damaged file, no crash); that is the library's and is not ours
// to report.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libassimp.so\n";
}

namespace vellumo::mesh {
namespace {

// A unit square in the z = 0 plane, two faces clockwise seen from -z, with texture
// coordinates that put v = 0 at the top (y = 1).
const char* kSquareText = R"(xof 0303txt 0032
Mesh square {
 4;
 0.0;0.0;0.0;, 0.0;1.0;0.0;, 1.0;1.0;0.0;, 1.0;0.0;0.0;;
 2;
 3;0,1,2;, 3;0,2,3;;
 MeshTextureCoords { 4; 0.0;1.0;, 0.0;0.0;, 1.0;0.0;, 1.0;1.0;; }
}
)";

// The same square in the binary X encoding: names, braces, integer and float lists.
std::vector<std::uint8_t> SquareBinary() {
    std::vector<std::uint8_t> out;
    const std::string header = "xof 0303bin 0032";
    out.assign(header.begin(), header.end());
    auto u16 = [&](std::uint16_t v) {
        out.insert(out.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
    };
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto name = [&](const std::string& n) {
        u16(1);
        u32(static_cast<std::uint32_t>(n.size()));
        out.insert(out.end(), n.begin(), n.end());
    };
    auto ints = [&](std::vector<std::uint32_t> v) {
        u16(6);
        u32(static_cast<std::uint32_t>(v.size()));
        for (auto i : v)
            u32(i);
    };
    auto floats = [&](std::vector<float> v) {
        u16(7);
        u32(static_cast<std::uint32_t>(v.size()));
        for (float f : v) {
            std::uint32_t bits;
            std::memcpy(&bits, &f, 4);
            u32(bits);
        }
    };
    name("Mesh");
    name("square");
    u16(10);
    ints({4});
    floats({0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0});
    ints({2, 3, 0, 1, 2, 3, 0, 2, 3});
    name("MeshTextureCoords");
    u16(10);
    ints({4});
    floats({0, 1, 0, 0, 1, 0, 1, 1});
    u16(11);
    u16(11);
    return out;
}

TEST(XFileMesh, TextAndBinaryFilesGiveTheSquareInTheDocumentsConventions) {
    const std::string text = kSquareText;
    const std::vector<std::vector<std::uint8_t>> files = {{text.begin(), text.end()},
                                                          SquareBinary()};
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
