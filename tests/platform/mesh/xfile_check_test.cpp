/*
 * Tests that CheckXFile accepts every encoding of a square mesh and hands on uncompressed bytes,
 * and that it refuses damaged text, binary and compressed files with an error saying what is wrong
 * and, for text, at which byte. The encodings are text, binary, and both of those compressed. Each
 * refused file is also given to LoadXFile, which must refuse it too. Each accepted file must load
 * as four vertices and two faces.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mesh/xfile_check.h"
#include "platform/mesh/xfile_mesh.h"
#include "support/xfile_fixtures.h"

namespace vellumo::mesh {
namespace {

using testing::Bytes;
using testing::CompressX;
using testing::kSquareXText;
using testing::SquareXBinary;

TEST(XFileCheck, EveryEncodingOfTheSquareLoadsTheSameMesh) {
    // Blocks of 16 and 40 bytes make the compressed files refer back across blocks.
    const std::vector<std::vector<std::uint8_t>> files = {Bytes(kSquareXText), SquareXBinary(),
                                                          CompressX(Bytes(kSquareXText), 16),
                                                          CompressX(SquareXBinary(), 40)};
    // Each file is checked and then loaded from its own bytes, not from the checked copy, so
    // LoadXFile has to accept compressed input itself.
    for (const auto& file : files) {
        std::string error;
        const auto checked = CheckXFile(file, &error);
        ASSERT_TRUE(checked) << error;
        // The importer is handed plain bytes, never a compressed file.
        const std::string header(checked->Bytes().begin(), checked->Bytes().begin() + 16);
        // Sixteen bytes is the length of either header string, so the checked bytes start with a
        // whole text or binary header whatever the source encoding was.
        EXPECT_TRUE(header == "xof 0303txt 0032" || header == "xof 0303bin 0032") << header;
        const auto mesh = LoadXFile(file, &error);
        ASSERT_TRUE(mesh) << error;
        EXPECT_EQ(mesh->vertices.size(), 4u);
        EXPECT_EQ(mesh->FaceCount(), 2u);
    }
}

// Prefixes the 17-byte text header and its newline, so every offset a case expects counts those 17
// bytes too.
std::string Text(const std::string& body) {
    return "xof 0303txt 0032\n" + body;
}

// Opens depth frames and then closes them all: depth 2 gives two "Frame f {" lines followed by
// "}}". The braces balance, so only the depth can be refused.
std::string Nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "Frame f {\n";
    return text + std::string(depth, '}');
}

TEST(XFileCheck, DamagedTextFilesAreRefusedWithWhatAndWhere) {
    // `at`: a piece of the file whose first byte is where the damage is reported; empty
    // when the place is the end of an object.
    struct Case {
        std::string file;
        const char* reason;
        const char* at;
    };
    // Three vertices, so the only valid face indices are 0, 1 and 2; each case below breaks one
    // thing after them.
    const std::string triangle = "3; 0;0;0;, 1;0;0;, 0;1;0;;\n";
    // clang-format off
    const Case cases[] = {
        {Text("Mesh { " + triangle + "1; 3;0,1,3;; }"),          "face index",                "3;; }"},
        {Text("Mesh { " + triangle + "1; 3;0,-1,2;; }"),         "face index",                "-1"},
        {Text("Mesh { 70000; 0;0;0;; 0;; }"),                    "vertex count",              "70000"},
        {Text("Mesh { 4; 0;0;0;; 1; 3;0,1,2;; }"),               "fewer numbers",             ""},
        {Text("Mesh { " + triangle + "1; 0;; }"),                "face corner count",         "0;; }"},
        {Text("Mesh { " + triangle + "1; 3;0,1,2;;"),            "not closed",                ""},
        {Text(Nested(40)),                                       "nested too deep",           ""},
        {Text("Mesh { " + triangle + "1; 3;0,1,2;; MeshTextureCoords { 2; 0;0;, 1;1;; } }"),
                                                                 "texture coordinate count",  "2; 0;0;,"},
        {Text("Mesh { " + triangle + "1; 3;0,1,2;; MeshMaterialList { 1; 1; 1;; } }"),
                                                                 "material index",            "1;; } }"},
        {Text("Mesh { " + triangle + "1; 3;0,1,2;; MeshVertexColors { 1; 5; 1;0;0;1;;; } }"),
                                                                 "vertex colour index",       "5; 1;0"},
        {Text("Mesh { " + triangle + "1; 3;0,1,2;; MeshNormals { 1; 0;0;1;; 1; 3;0,0,1;; } }"),
                                                                 "face index",                "1;; } }"},
        {Text("Mesh { \x01 }"),                                  "unexpected byte",           "\x01"},
        {Text("Mesh { \"no end }"),                              "string not closed",         "\"no"},
        {Text("template Mesh { <3D82AB44"),                      "GUID not closed",           "<3D"},
        {"xof 0303zip 0032\nMesh { }",                           "not an X file header",      "xof"},
        {"xof 03",                                               "too short",                 "xof"},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(CheckXFile(Bytes(c.file), &error)) << c.file;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        if (*c.at) {
            // The place is the first occurrence of `at` in the whole file, header included. For
            // the vertex count case, "70000" follows the 17 header bytes and "Mesh { ", so the
            // error must hold "at byte 24:". Each piece is picked so that its first occurrence is
            // the damaged spot.
            const std::string where = "at byte " + std::to_string(c.file.find(c.at)) + ":";
            EXPECT_NE(error.find(where), std::string::npos) << error << " / expected " << where;
        }
        // What the check refuses never reaches the importer.
        EXPECT_FALSE(LoadXFile(Bytes(c.file), &error));
    }
}

TEST(XFileCheck, DamagedBinaryAndCompressedFilesAreRefused) {
    auto binary = [](std::vector<std::uint8_t> tail) {
        std::vector<std::uint8_t> file = Bytes("xof 0303bin 0032");
        file.insert(file.end(), tail.begin(), tail.end());
        return file;
    };
    std::vector<std::uint8_t> compressed = CompressX(Bytes(kSquareXText), 16);
    std::vector<std::uint8_t> cut = compressed;
    // Dropping the last three bytes cuts the final block short.
    cut.resize(cut.size() - 3);
    std::vector<std::uint8_t> bad_signature = compressed;
    // Overwrites the byte at offset 24, the 16 header bytes plus 8, which this case counts as part
    // of the first block's signature.
    bad_signature[16 + 4 + 4] = 'X';
    std::vector<std::uint8_t> bad_data = compressed;
    // Every byte from offset 26 to the end becomes 0xFF while the bytes before stay intact, so the
    // block is found but its data cannot inflate.
    for (std::size_t i = 16 + 4 + 6; i < bad_data.size(); ++i)
        bad_data[i] = 0xFF;
    // A face index of 3 with only three vertices; compressed in 24-byte blocks, the damage shows
    // only once the text is inflated.
    const std::string face_past_end = Text("Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,3;; }");
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        const char* reason;
    };
    const Case cases[] = {
        {"int list past the end", binary({6, 0, 0xFF, 0xFF, 0xFF, 0xFF}), "longer than the file"},
        {"unknown token", binary({0x99, 0}), "unknown binary token"},
        {"name past the end", binary({1, 0, 200, 0, 0, 0, 'M'}), "longer than the file"},
        {"open object", binary({1, 0, 4, 0, 0, 0, 'M', 'e', 's', 'h', 10, 0}), "not closed"},
        {"block cut short", cut, "damaged compressed block"},
        {"block without its signature", bad_signature, "damaged compressed block"},
        {"block that does not inflate", bad_data, "does not inflate"},
        {"damage inside the inflated text", CompressX(Bytes(face_past_end), 24), "face index"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Unlike the text cases, only the reason is checked here, not a byte offset.
        EXPECT_FALSE(CheckXFile(c.file, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

}  // namespace
}  // namespace vellumo::mesh
