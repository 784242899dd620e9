/*
 * Builds a one-slide document whose sparkle holds a version-1 sprite record with embedded frame
 * files and an overlay, then checks that converting legacy frames moves those files into the
 * document's resource manager under links keyed by module and id. The converter clears the
 * sprite's old fields, so a second pass finds nothing to do. A round trip through writing and
 * reading must keep both the stored files and the frame times. A second test converts one sparkle
 * directly, with a frame file that has no id.
 */
#include <gtest/gtest.h>

#include <memory>

#include "document/document.h"
#include "document/legacy_frames.h"
#include "document/register_classes.h"
#include "particles/record_fixtures.h"
#include "particles/sparkle_constructor.h"
#include "particles/sprite_legacy.h"
#include "resources/doc_res_manager.h"
#include "scene/slide_container.h"
#include "scene/slide_show.h"

namespace vellumo {
namespace {

using testing::FileValues;
using testing::FixtureBytes;
using testing::SpriteValues;

// A document whose one slide holds a sparkle with a version-1 sprite record: two embedded
// frames (one a module resource, one a plain file) and an overlay naming a resource.
SceneDocument LegacyDocument() {
    // Each file value gives id, module, bytes and name, as the assertions below read them back.
    SpriteValues sprite;
    sprite.legacy_frames = {FileValues{7, u"common_res.dll", {1, 2, 3}, u"frame0.png"},
                            FileValues{0, u"", {4, 5}, u"frame1.png"}};
    sprite.legacy_overlay = FileValues{42, u"common_res.dll", {9, 8}, u"overlay.bmp"};
    sprite.legacy_durations = {0.1f, 0.25f};
    FixtureBytes bytes;
    // The record header and the sprite body are both written at version 1, the layout that still
    // carries embedded frames.
    bytes.Record(u"VL_SparkleConstructor", 1);
    testing::AppendSprite(bytes, sprite, 1);

    SceneDocument document;
    document.header = u"VMK v 4.0.0";
    document.slide_show = std::make_unique<VL_SlideShow_Light>();
    document.slide_show->slides.push_back(std::make_shared<VL_SlideContainer>());
    document.slide_show->slides[0]->visual_items.push_back(
        testing::ReadItem<VL_SparkleConstructor>(bytes.Data()));
    document.resources = std::make_unique<VL_DocResManager>();
    return document;
}

TEST(LegacySpriteFrames, UpgradingKeepsTheEmbeddedFramesUnderTheNewLink) {
    // Classes are registered before the sparkle is read back from its record bytes.
    RegisterDocumentClasses();
    SceneDocument document = LegacyDocument();
    ASSERT_NE(document.slide_show->slides[0]->visual_items[0], nullptr);
    // One sparkle is converted, so the count is 1; the repeat finds its frames already cleared.
    EXPECT_EQ(ConvertLegacyFrames(document), 1);
    EXPECT_EQ(ConvertLegacyFrames(document), 0) << "converted once";

    const auto& sprite =
        dynamic_cast<const VL_BaseSpriteProp&>(*document.slide_show->slides[0]->visual_items[0]);
    EXPECT_FALSE(sprite.HasLegacyFrames());
    EXPECT_TRUE(sprite.legacy_frame_durations.empty());
    // The link is built from the first file: its module and id.
    const VL_LinkKey sprite_key{u"common_res.dll", 7}, overlay_key{u"common_res.dll", 42};
    EXPECT_EQ(sprite.sprite_image.Key(), sprite_key);
    EXPECT_EQ(sprite.overlay_image.Key(), overlay_key);

    const VL_DocResManager& manager = *document.resources;
    ASSERT_EQ(manager.StoredFiles().count(sprite_key), 1u);
    const ResourceFileList& frames = manager.StoredFiles().at(sprite_key);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].data, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(frames[1].name, u"frame1.png");
    // Two frames keep their durations under the sprite's key, unlike the one-frame overlay checked
    // below.
    EXPECT_EQ(manager.FrameTimes().at(sprite_key), (FrameTimeList{0.1f, 0.25f}));
    ASSERT_EQ(manager.StoredFiles().count(overlay_key), 1u);
    EXPECT_EQ(manager.StoredFiles().at(overlay_key).at(0).data, (std::vector<std::uint8_t>{9, 8}));
    EXPECT_EQ(manager.FrameTimes().count(overlay_key), 0u) << "one frame: no frame times";

    // Written at the newest versions and read back, the document is the same.
    const std::vector<std::uint8_t> written = WriteDocument(document);
    const SceneDocument reread = ReadDocument(written);
    // Rewriting the reread document must give the same bytes, so nothing was lost or reordered.
    EXPECT_EQ(WriteDocument(reread), written);
    EXPECT_EQ(reread.resources->StoredFiles(), manager.StoredFiles());
    EXPECT_EQ(reread.resources->FrameTimes(), manager.FrameTimes());
}

TEST(LegacySpriteFrames, AFrameFileWithoutAnIdGetsAFreshCounterLink) {
    VL_DocResManager manager;
    VL_SparkleConstructor sparkle;
    VL_ResourceFile frame;
    frame.name = u"C:\\sprites\\dot.png";
    frame.data = {1};
    sparkle.legacy_frame_files = {frame};
    sparkle.legacy_frame_durations = {0.5f};
    // The frame has only a name and bytes, so its link is named by the full path.
    ASSERT_TRUE(ConvertLegacySpriteFrames(sparkle, manager));
    EXPECT_EQ(sparkle.sprite_image.Name(), u"C:\\sprites\\dot.png");
    EXPECT_EQ(manager.StoredFiles().at(sparkle.sprite_image.Key()), ResourceFileList{frame});
    // With a single frame its 0.5 duration is dropped.
    EXPECT_TRUE(manager.FrameTimes().empty()) << "a single frame keeps no frame times";
    EXPECT_TRUE(sparkle.overlay_image.IsEmpty()) << "overlay without a resource id";
}

}  // namespace
}  // namespace vellumo
