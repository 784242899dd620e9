/*
 * Checks where the pictures of a read scene live in memory. A scene read from the built-in demo
 * keeps its pictures as views into the program's embedded bytes; these stay valid after the
 * DocumentFile is gone, and their pages can be released and read again. A scene read from a file
 * on disk gets copies instead, so the file can be cut short or rewritten while it plays. Pictures
 * gathers the non-empty image resources, and Within tells whether a buffer lies inside a span.
 */
#include "player/document_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/demo/embedded_demo.h"
#include "document/document.h"
#include "resources/doc_res_manager.h"

namespace vellumo {
namespace {

// True when the whole range of inner, from its start to start plus size, lies inside outer.
bool Within(std::span<const std::uint8_t> outer, const SharedBytes& inner) {
    return inner.data() >= outer.data() &&
           inner.data() + inner.size() <= outer.data() + outer.size();
}

// Every embedded picture of a read scene.
std::vector<SharedBytes> Pictures(const SceneDocument& scene) {
    std::vector<SharedBytes> pictures;
    for (const auto& [key, files] : scene.resources->ImageFiles()) {
        for (const VL_ResourceFile& file : files) {
            // Entries with empty data carry no picture bytes and are skipped.
            if (!file.data.empty())
                pictures.push_back(file.data);
        }
    }
    return pictures;
}

TEST(DocumentFile, TheDemoScenesPicturesStayInTheProgramAndOutliveTheFileObject) {
    SceneDocument scene;
    {
        const auto demo = DocumentFile::Open(DocumentSource::BuiltInDemo());
        scene = demo->Read();
    }
    const std::vector<SharedBytes> pictures = Pictures(scene);
    ASSERT_FALSE(pictures.empty());
    for (const SharedBytes& picture : pictures) {
        EXPECT_TRUE(picture.IsView());
        EXPECT_TRUE(Within(EmbeddedDemoScene(), picture));
        // After the pages are released, the comparison below still finds the same contents, read
        // again from the embedded bytes.
        picture.ReleasePages();
    }
    // Let go, the pages are read again from the program.
    const SceneDocument again = ReadDocument(EmbeddedDemoScene());
    EXPECT_EQ(Pictures(again), pictures);
}

TEST(DocumentFile, AFilesPicturesAreCopiedSoTheFileMayBeRewrittenWhileTheyPlay) {
    const std::vector<std::uint8_t> bytes(EmbeddedDemoScene().begin(), EmbeddedDemoScene().end());
    const auto path = std::filesystem::path(::testing::TempDir()) / "vellumo_document_file.vlx";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const auto file = DocumentFile::Open(DocumentSource::File(path));
    const SceneDocument scene = file->Read();
    // Cut short in place, as a copy over it does: a page of a view past the new end could
    // no longer be read.
    std::filesystem::resize_file(path, 0);
    const std::vector<SharedBytes> pictures = Pictures(scene);
    ASSERT_FALSE(pictures.empty());
    for (const SharedBytes& picture : pictures) {
        // Each picture is a copy held outside the file's bytes, so cutting the file short did not
        // affect it.
        EXPECT_FALSE(picture.IsView());
        EXPECT_FALSE(Within(file->Bytes(), picture));
    }
    // The copies still match a fresh read of the same bytes held in memory.
    EXPECT_EQ(pictures, Pictures(ReadDocument(bytes)));
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace vellumo
