/*
 * Tests the runtime side of VL_DocResManager on a graphics device: turning the document's image
 * files, stored files and GUID pictures into textures, effects, meshes, file data, fonts and pairs
 * of render targets, and handling device loss and restore. Most tests fill a manager through its
 * Add calls, give it a ModuleSearch built by Search, call LoadDeviceObjects, and then ask through
 * the Get, Peek and Make calls. Module files written into temporary folders supply resources by
 * id. The later tests cover pictures held back until asked for, sets released and made again in
 * place, recorded uses, and decoding ahead on worker threads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "archive/text.h"
#include "platform/log/warn.h"
#include "resources/doc_res_manager.h"
#include "resources/resource_test_util.h"
#include "support/recording_store.h"

namespace vellumo {
namespace {

using testing::Bytes;
using testing::DeviceTest;
using testing::RcData;
using testing::SolidImage;
using testing::TempFolder;
using testing::Vlx;

// The module name used as the key name of module links; elsewhere the same name in other letter
// case must find the same resource.
constexpr std::u16string_view kCommon = u"common_res.dll";

// Wraps bytes in a resource file. With the defaults (id 0, no module, no name) it is a plain file;
// tests pass an id and module for a copy of a module resource, and a name for file pictures.
VL_ResourceFile Embedded(SharedBytes bytes, std::int32_t id = 0, std::u16string_view module = {},
                         std::u16string_view name = {}) {
    VL_ResourceFile file;
    file.data = std::move(bytes);
    file.resource_id = id;
    file.module = module;
    file.name = name;
    return file;
}

std::shared_ptr<ModuleSearch> Search(std::vector<std::filesystem::path> user,
                                     std::optional<std::filesystem::path> document, bool pack) {
    // A new ModuleSearch is made on each call so no case shares another's folders. User folders
    // are added in the order given, which the lookup follows; the document folder is set only when
    // one is given, and pack switches the built-in pack.
    auto search = std::make_shared<ModuleSearch>();
    for (auto& folder : user)
        search->AddFolder(folder);
    if (document)
        search->SetDocumentFolder(*document);
    search->SetUseBuiltInPack(pack);
    return search;
}

using ResourceManagerTest = DeviceTest;

// A 4 x 4 picture of one colour (ARGB) under `guid`.
void AddGuidPicture(VL_DocResManager& manager, const Guid& guid, std::uint32_t argb) {
    VL_GuidImage image;
    image.guid = guid;
    image.image.data = SolidImage(4, 4, argb);
    manager.AddGuidImage(image);
}

// Each image file of a link becomes one texture, and frame times stay only with sets of more than
// one picture.
TEST_F(ResourceManagerTest, LoadingMakesOneTexturePerFileWithFrameTimesOnlyForSequences) {
    VL_DocResManager manager;
    const VL_LinkKey sequence{u"C:\\pics\\walk.png", 100}, single{u"C:\\pics\\sun.png", 200};
    manager.AddImageFiles(sequence, {Embedded(SolidImage(4, 2, 0xFFFF0000), 0, {}, u"a.dds"),
                                     Embedded(SolidImage(4, 2, 0xFF00FF00), 0, {}, u"b.dds"),
                                     Embedded(SolidImage(8, 2, 0xFF0000FF), 0, {}, u"c.dds")});
    manager.AddFrameTimes(sequence, {0.1f, 0.2f, 0.3f});
    manager.AddImageFiles(single, {Embedded(SolidImage(2, 4, 0xFFFFFFFF), 0, {}, u"d.dds")});
    manager.AddFrameTimes(single, {9.0f});
    // With no folders and no pack, only the document's own pictures can supply textures.
    manager.SetModuleSearch(Search({}, std::nullopt, false));
    manager.LoadDeviceObjects();

    const VL_TextureSet& seq = manager.GetTextureSet(sequence);
    ASSERT_EQ(seq.textures.size(), 3u);
    for (const auto& t : seq.textures)
        EXPECT_NE(t, nullptr);
    EXPECT_EQ(seq.frame_times, (FrameTimeList{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(seq.width, 8u);  // the last image's
    // The aspect is height over width of the last image: the 8 x 2 frame gives 2 / 8 = 0.25, and
    // the single 2 x 4 picture below gives 4 / 2 = 2.0.
    EXPECT_FLOAT_EQ(seq.aspect, 0.25f);

    const VL_TextureSet& one = manager.GetTextureSet(single);
    ASSERT_EQ(one.textures.size(), 1u);
    // The single picture's frame time of 9.0 is dropped.
    EXPECT_TRUE(one.frame_times.empty());
    EXPECT_FLOAT_EQ(one.aspect, 2.0f);
    // The files are the links' data, for writing and for sounds.
    EXPECT_EQ(manager.FileData().at(sequence).size(), 3u);
}

TEST_F(ResourceManagerTest, TexturesAreMadeOncePerManagerAndSharedBetweenLinks) {
    VL_DocResManager a, b;
    for (VL_DocResManager* m : {&a, &b}) {
        // Both managers have only the built-in pack to draw on, so (5, kCommon) can only come from
        // there.
        m->SetModuleSearch(Search({}, std::nullopt, true));
        m->LoadDeviceObjects();
    }
    // The two links differ only in the letter case of the module name.
    const VL_ImageFileLink link(5, kCommon), same(5, u"COMMON_RES.DLL");
    const auto& first = a.GetTextureSet(link);
    ASSERT_EQ(first.textures.size(), 1u);
    ASSERT_NE(first.textures[0], nullptr);
    // Another link to the same module resource (the module name in other case) shares it.
    EXPECT_EQ(a.GetTextureSet(same).textures.at(0), first.textures[0]);
    // Asking again returns the very same set object, not just equal textures.
    EXPECT_EQ(&a.GetTextureSet(link), &first);
    // Another manager (another render unit) makes its own.
    EXPECT_NE(b.GetTextureSet(link).textures.at(0), first.textures[0]);
}

// Where a module link's picture comes from: the user's folders, then the document's
// folder, then the picture the document carries, then the built-in pack. Sizes tell them
// apart: user 8, document 16, embedded 4, pack 512 (the picture frame, id 6).
TEST_F(ResourceManagerTest, ModulePicturesAreLookedUpInOrder) {
    // The user module is written under a mixed-case file name and must still be found for kCommon.
    // The folder named empty holds no module, so a listed folder without the file is passed over.
    const TempFolder user("order_user"), doc("order_doc"), empty("order_empty");
    user.WriteModule("Common_Res.DLL", {Vlx(6, SolidImage(8, 8, 0xFF112233))});
    doc.WriteModule("common_res.dll", {Vlx(6, SolidImage(16, 16, 0xFF445566))});

    struct Case {
        const char* what;
        std::vector<std::filesystem::path> user;
        std::optional<std::filesystem::path> document;
        bool embedded;
        bool pack;
        std::uint32_t width;  // 0: no texture
    };
    // Each case removes the source that won the case before. Without the user module the
    // document's 16 wins, then the embedded 4, then the pack's 512, and with no pack the set is
    // empty.
    const Case cases[] = {
        {"user folder first", {empty.Path(), user.Path()}, doc.Path(), true, true, 8},
        {"then the document's folder", {empty.Path()}, doc.Path(), true, true, 16},
        {"then the embedded copy", {empty.Path()}, std::nullopt, true, true, 4},
        {"then the built-in pack", {}, std::nullopt, false, true, 512},
        {"nothing anywhere", {}, std::nullopt, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VL_DocResManager manager;
        const VL_LinkKey key{std::u16string(kCommon), 6};
        if (c.embedded)
            manager.AddImageFiles(key, {Embedded(SolidImage(4, 4, 0xFF778899), 6, kCommon)});
        manager.SetModuleSearch(Search(c.user, c.document, c.pack));
        manager.LoadDeviceObjects();
        const VL_TextureSet& set = manager.GetTextureSet(key);
        if (c.width == 0) {
            EXPECT_TRUE(set.Empty());
            continue;
        }
        ASSERT_EQ(set.textures.size(), 1u);
        ASSERT_NE(set.textures[0], nullptr);
        EXPECT_EQ(set.width, c.width);
        // Both the set's width and the texture's own width must match the expected size, so the
        // set describes the picture actually chosen.
        EXPECT_EQ(set.textures[0]->width(), c.width);
    }
}

TEST_F(ResourceManagerTest, FileLinksTheDocumentDidNotCarryGiveEmptySets) {
    // No LoadDeviceObjects here, and a real picture file exists in a searched folder, yet no
    // texture is made from it.
    const TempFolder folder("file_links");
    folder.Write("photo.dds", SolidImage(4, 4, 0xFFFFFFFF));
    VL_DocResManager manager;
    manager.SetModuleSearch(Search({folder.Path()}, folder.Path(), true));
    // Even a file that exists is not read on demand: only the document's pictures count.
    const VL_LinkKey key{(folder.Path() / "photo.dds").u16string(), 123};
    EXPECT_TRUE(manager.GetTextureSet(key).Empty());
    EXPECT_TRUE(manager.GetTextureSet(VL_LinkKey{u"missing.dll", 77}).Empty());
}

TEST_F(ResourceManagerTest, DamagedModulesAndImagesGiveNullObjectsAndPlayGoesOn) {
    const TempFolder folder("damaged");
    // Three hundred filler bytes starting with 'M' and 'Z', saved under the module's name, that
    // cannot be read as a module.
    std::vector<std::uint8_t> garbage(300, 0x5A);
    garbage[0] = 'M';
    garbage[1] = 'Z';
    folder.Write("common_res.dll", garbage);
    // A module whose VLX resource holds no image.
    folder.WriteModule("broken.dll", {Vlx(9, Bytes("not an image at all")), RcData(9, {1, 2})});

    VL_DocResManager manager;
    // Six bytes that do not decode as a picture. The set still has one slot, but its texture is
    // null.
    manager.AddImageFiles({u"x.jpg", 1},
                          {Embedded({0xFF, 0xD8, 0xFF, 0xE0, 1, 2}, 0, {}, u"x.jpg")});
    manager.AddImageFiles({std::u16string(kCommon), 6},
                          {Embedded(SolidImage(4, 4, 0xFF000000), 6, kCommon)});
    // Only the damaged folder is searched and the pack is off, so the embedded 4 x 4 copy is the
    // only good source for id 6.
    manager.SetModuleSearch(Search({folder.Path()}, std::nullopt, false));
    manager.LoadDeviceObjects();

    const VL_TextureSet& bad_jpeg = manager.GetTextureSet(VL_LinkKey{u"x.jpg", 1});
    ASSERT_EQ(bad_jpeg.textures.size(), 1u);
    EXPECT_EQ(bad_jpeg.textures[0], nullptr);
    // The damaged module is skipped: the embedded copy is used.
    EXPECT_EQ(manager.GetTextureSet(VL_LinkKey{std::u16string(kCommon), 6}).width, 4u);
    ::testing::internal::CaptureStderr();
    // Asking for broken.dll's picture writes exactly one line to stderr, and that line names the
    // module.
    EXPECT_TRUE(manager.GetTextureSet(VL_LinkKey{u"broken.dll", 9}).Empty());
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
    EXPECT_NE(report.find("broken.dll"), std::string::npos) << report;
    // broken.dll's RT_RCDATA 9 is two bytes and its VLX 9 is text, so neither an effect nor a mesh
    // comes from it; each gives null.
    EXPECT_EQ(manager.GetEffect(VL_HLSLEffectFile(9, u"broken.dll")), nullptr);
    EXPECT_EQ(manager.GetMesh(VL_MeshFile(9, u"broken.dll")).vertex_buffer, nullptr);
}

// Pictures decoded ahead on other threads land in the same sets as those the loading
// thread decodes itself, with module pictures (never decoded ahead) in between; the image
// files move into the file data rather than being held twice.
TEST_F(ResourceManagerTest, DecodingAheadGivesTheTexturesOfDecodingOnTheLoadingThread) {
    // walk has two frames; common is a module link that only its embedded copy can satisfy here;
    // bad does not decode; sky is a plain single picture.
    const VL_LinkKey walk{u"C:\\a\\walk.png", 1}, common{std::u16string(kCommon), 6},
        bad{u"C:\\a\\x.jpg", 2}, sky{u"C:\\z\\sky.png", 3};
    // With 0 workers everything is decoded on the loading thread, and with 2 some pictures are
    // decoded ahead. The results and the error output must be the same in both runs.
    for (unsigned workers : {0u, 2u}) {
        SCOPED_TRACE("workers " + std::to_string(workers));
        VL_DocResManager manager;
        manager.AddImageFiles(walk, {Embedded(SolidImage(3, 1, 0xFF000001), 0, {}, u"w1.dds"),
                                     Embedded(SolidImage(5, 1, 0xFF000002), 0, {}, u"w2.dds")});
        manager.AddImageFiles(common, {Embedded(SolidImage(7, 1, 0xFF000003), 6, kCommon)});
        manager.AddImageFiles(bad, {Embedded({0xFF, 0xD8, 0xFF, 0xE0, 1, 2}, 0, {}, u"x.jpg")});
        manager.AddImageFiles(sky, {Embedded(SolidImage(9, 1, 0xFF000004), 0, {}, u"sky.dds")});
        manager.SetModuleSearch(Search({}, std::nullopt, false));
        manager.SetDecodeWorkers(workers);
        ::testing::internal::CaptureStderr();
        manager.LoadDeviceObjects();
        const std::string errors = ::testing::internal::GetCapturedStderr();

        auto widths = [&](const VL_LinkKey& key) {
            std::vector<std::uint32_t> out;
            for (const auto& texture : manager.GetTextureSet(key).textures)
                out.push_back(texture ? texture->width() : 0);
            return out;
        };
        EXPECT_EQ(widths(walk), (std::vector<std::uint32_t>{3, 5}));
        EXPECT_EQ(widths(common), (std::vector<std::uint32_t>{7}));
        // The widths helper records a null texture as 0, so {0} is the one picture that failed to
        // decode.
        EXPECT_EQ(widths(bad), (std::vector<std::uint32_t>{0}));
        EXPECT_EQ(widths(sky), (std::vector<std::uint32_t>{9}));
        // Exactly one error line, naming x.jpg, whichever thread decoded it.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_NE(errors.find("x.jpg"), std::string::npos) << errors;

        // After loading, the image-file table is empty and its files live on in FileData; walk's
        // second file still holds its 5 x 1 bytes.
        EXPECT_TRUE(manager.ImageFiles().empty());
        EXPECT_EQ(manager.FileData().at(walk).at(1).data, SolidImage(5, 1, 0xFF000002));
    }
}

TEST_F(ResourceManagerTest, EffectsComeFromStoredBytesBeforeTheModule) {
    const TempFolder folder("effects");
    // Our only table effect is "Tint" (module "vellumo", id 1); its names single it out.
    const auto tint =
        Bytes(std::string("\x01\x09\xFF\xFE", 4) + "Tint" + std::string(1, '\0') + "TintColor");
    // fx.dll holds the effect bytes as RT_RCDATA 3 and some text as VLX 3, so only the RT_RCDATA
    // resource can give an effect.
    folder.WriteModule("fx.dll", {RcData(3, tint), Vlx(3, Bytes("VLX is not where effects live"))});

    struct Case {
        const char* what;
        VL_LinkKey key;
        std::optional<std::vector<std::uint8_t>> stored;
        bool found;
    };
    // Stored bytes win with no module to help; "FX.dll" with other case still finds the module;
    // junk stored bytes under ("vellumo", 1) still yield the effect; and with no source at all the
    // result is null.
    const Case cases[] = {
        {"stored bytes, no module", {u"nothing.dll", 105}, tint, true},
        {"module RT_RCDATA", {u"FX.dll", 3}, std::nullopt, true},
        {"stored bytes nobody answers to, module id in our table",
         {u"vellumo", 1},
         Bytes("junk"),
         true},
        {"nothing anywhere", {u"nothing.dll", 106}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VL_DocResManager manager;
        if (c.stored)
            manager.AddStoredFiles(
                c.key, {Embedded(*c.stored, static_cast<std::int32_t>(c.key.value), c.key.name)});
        manager.SetModuleSearch(Search({folder.Path()}, std::nullopt, true));
        manager.LoadDeviceObjects();
        const auto effect = manager.GetEffect(VL_HLSLEffectFile(c.key));
        EXPECT_EQ(effect != nullptr, c.found);
        if (effect) {
            EXPECT_EQ(effect->name(), "Tint");
            // A second request returns the same effect pointer, so the effect is made only once
            // per manager.
            EXPECT_EQ(manager.GetEffect(VL_HLSLEffectFile(c.key)), effect) << "made once";
        }
    }
}

TEST_F(ResourceManagerTest, MeshesFromStoredXFilesAndModules) {
    const TempFolder folder("meshes");
    // VLX 68 holds the same X-file text as the stored file, so the stored link and the module link
    // must give identical meshes.
    folder.WriteModule("common_res.dll", {Vlx(68, Bytes(testing::kSquareX))});
    VL_DocResManager manager;
    manager.AddStoredFiles({u"C:\\m\\square.x", 5},
                           {Embedded(Bytes(testing::kSquareX), 0, {}, u"C:\\m\\square.x")});
    manager.SetModuleSearch(Search({folder.Path()}, std::nullopt, true));
    manager.LoadDeviceObjects();

    for (const VL_MeshFile& link :
         {VL_MeshFile(VL_LinkKey{u"C:\\m\\square.x", 5}), VL_MeshFile(68, kCommon)}) {
        // The second argument is the size of one vertex in bytes: 4 vertices at 32 bytes each give
        // a vertex buffer of 128.
        const VL_MeshEntry mesh = manager.GetMesh(link, 32);
        ASSERT_NE(mesh.vertex_buffer, nullptr);
        ASSERT_NE(mesh.index_buffer, nullptr);
        EXPECT_EQ(mesh.vertex_count, 4u);
        EXPECT_EQ(mesh.face_count, 2u);
        EXPECT_EQ(mesh.vertex_buffer->size(), 4u * 32u);
        EXPECT_EQ(mesh.index_buffer->count(), 6u);
        // The expected bounds are the centre (0.5, 0.5) and a radius of sqrt(0.5), about 0.7071.
        EXPECT_NEAR(mesh.center.x, 0.5f, 1e-5f);
        EXPECT_NEAR(mesh.center.y, 0.5f, 1e-5f);
        EXPECT_NEAR(mesh.radius, std::sqrt(0.5f), 1e-5f);
        EXPECT_EQ(manager.GetMesh(link, 32).vertex_buffer, mesh.vertex_buffer) << "made once";
    }
    // An id that no module holds gives a null vertex buffer rather than an exception.
    EXPECT_EQ(manager.GetMesh(VL_MeshFile(4242, kCommon)).vertex_buffer, nullptr);
}

TEST_F(ResourceManagerTest, FileDataIsStoredBytesOrModuleBytesOrAnEmptyFile) {
    const TempFolder folder("file_data");
    folder.WriteModule("sounds.dll", {Vlx(2016, {1, 2, 3, 4})});
    VL_DocResManager manager;
    manager.AddStoredFiles({u"C:\\a\\song.wav", 9}, {Embedded({7, 7}, 0, {}, u"song.wav")});
    manager.SetModuleSearch(Search({folder.Path()}, std::nullopt, true));
    manager.LoadDeviceObjects();
    EXPECT_EQ(manager.GetFileData(VL_FileLink3(VL_LinkKey{u"C:\\a\\song.wav", 9})).data,
              (std::vector<std::uint8_t>{7, 7}));
    // The module link names "Sounds.dll" in other case; the bytes come from its VLX 2016, and the
    // result keeps that resource id.
    const VL_ResourceFile from_module = manager.GetFileData(VL_FileLink3(2016, u"Sounds.dll"));
    EXPECT_EQ(from_module.data, (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(from_module.resource_id, 2016);
    // A file link that neither the stored files nor any module can satisfy gives a default
    // VL_ResourceFile.
    EXPECT_EQ(manager.GetFileData(VL_FileLink3(VL_LinkKey{u"C:\\a\\other.wav", 1})),
              VL_ResourceFile{});
}

TEST_F(ResourceManagerTest, ImageSequenceFromOneModuleResource) {
    // Frame times, then the frames as resource files, in the document encoding.
    VL_IOF_W writer;
    // A sequence resource is a count and that many frame times, then a count and that many
    // resource files, in the same encoding the document uses.
    writer.Write(std::uint32_t{2}, "count");
    writer.Write(0.5f, "time");
    writer.Write(0.75f, "time");
    writer.Write(std::uint32_t{2}, "count");
    writer.Write(Embedded(SolidImage(4, 4, 0xFFFF0000), 0, {}, u"f0.dds"), "file");
    writer.Write(Embedded(SolidImage(8, 4, 0xFF00FF00), 0, {}, u"f1.dds"), "file");
    const TempFolder folder("sequence");
    // Resource 30 is a well-formed sequence; resource 31 is three bytes that cannot be read as
    // one.
    folder.WriteModule("seq.dll", {Vlx(30, writer.TakeBytes()), Vlx(31, {1, 2, 3})});

    VL_DocResManager manager;
    manager.SetModuleSearch(Search({folder.Path()}, std::nullopt, false));
    // No LoadDeviceObjects: the sequence is read from the module when it is asked for. The aspect
    // 0.5 is 4 / 8, the last frame's height over its width.
    const VL_TextureSet& set = manager.GetSequenceTextureSet(VL_ImageFileLink(30, u"seq.dll"));
    ASSERT_EQ(set.textures.size(), 2u);
    EXPECT_NE(set.textures[1], nullptr);
    EXPECT_EQ(set.frame_times, (FrameTimeList{0.5f, 0.75f}));
    EXPECT_FLOAT_EQ(set.aspect, 0.5f);
    // A damaged sequence resource gives nothing, and no crash; it is said once however
    // often it is asked for.
    std::vector<std::string> lines;
    // Warning lines are collected into the local vector through the context pointer. The sink is
    // removed before the assertions so it no longer points at that vector.
    SetWarnSink([](std::string_view line,
                   void* out) { static_cast<std::vector<std::string>*>(out)->emplace_back(line); },
                &lines);
    ResetWarnOnce();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(manager.GetSequenceTextureSet(VL_ImageFileLink(31, u"seq.dll")).Empty());
    SetWarnSink(nullptr, nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("damaged image sequence"), std::string::npos) << lines[0];
}

TEST_F(ResourceManagerTest, LinksFromFilesWithoutIdsAreNeverShared) {
    VL_DocResManager manager;
    const VL_ResourceFile file = Embedded(SolidImage(4, 4, 0xFFFFFFFF), 0, {}, u"sprite.dds");
    // With id 0, two links made from the same file get different keys, so each gets its own set
    // named after the file.
    const VL_FileLink3 a = manager.CreateTextureSetFromFile(file);
    const VL_FileLink3 b = manager.CreateTextureSetFromFile(file);
    EXPECT_EQ(a.Name(), u"sprite.dds");
    EXPECT_NE(a.Key(), b.Key());
    EXPECT_EQ(manager.GetTextureSet(a).textures.size(), 1u);
    EXPECT_NE(manager.GetTextureSet(a).textures[0], nullptr);
    // With an id the link names the module resource.
    EXPECT_EQ(
        manager.CreateTextureSetFromFile(Embedded(SolidImage(2, 2, 0xFF000000), 12, kCommon)).Key(),
        (VL_LinkKey{std::u16string(kCommon), 12}));
}

TEST_F(ResourceManagerTest, GuidTexturesAndTargetPairs) {
    const Guid guid = *ParseGuid(u"{F616CD65-B669-4EC4-8636-267E9D1AF3F0}");
    const Guid other = *ParseGuid(u"{00000000-0000-0000-0000-000000000001}");
    VL_DocResManager manager;
    AddGuidPicture(manager, guid, 0xFFFF0000);
    manager.LoadDeviceObjects();
    ASSERT_NE(manager.GetGuidTexture(guid), nullptr);
    EXPECT_EQ(manager.GetGuidTexture(other), nullptr);

    // GetTargetPair returns the same object on every request; a new pair is 512 by 512.
    VL_TargetPair& pair = manager.GetTargetPair(guid);
    EXPECT_EQ(&manager.GetTargetPair(guid), &pair);
    EXPECT_EQ(pair.Width(), 512u);
    EXPECT_EQ(pair.Height(), 512u);
    ASSERT_NE(pair.Current(), nullptr);
    // The GUID's picture is stretched into the current texture.
    EXPECT_TRUE(gfx::testing::Near(
        gfx::testing::PixelAt(device().ReadPixels(pair.Current()), 256, 256), {255, 0, 0, 255}, 2));

    const auto back_buffer = device().GetRenderTarget();
    const auto first = pair.Current();
    // Swap returns the texture that was current, moves the index to 1 and sets the device's target
    // to the new current texture, which reads opaque black.
    EXPECT_EQ(pair.Swap(), first);
    EXPECT_EQ(pair.Index(), 1);
    EXPECT_NE(pair.Current(), first);
    EXPECT_EQ(device().GetRenderTarget(), pair.Current());
    EXPECT_TRUE(gfx::testing::Near(gfx::testing::PixelAt(device().ReadPixels(pair.Current()), 3, 3),
                                   {0, 0, 0, 255}, 0));
    // The test sets the back buffer again by hand. BeginRender then makes the current texture the
    // target, and EndRender puts the back buffer back.
    device().SetRenderTarget(back_buffer);
    pair.BeginRender();
    EXPECT_EQ(device().GetRenderTarget(), pair.Current());
    pair.EndRender();
    EXPECT_EQ(device().GetRenderTarget(), back_buffer);

    // Device loss and restore: the pair's textures go and come back at the same size.
    manager.ReleaseDeviceObjects();
    EXPECT_EQ(pair.Current(), nullptr);
    manager.OnDeviceRestored();
    ASSERT_NE(pair.Current(), nullptr);
    EXPECT_EQ(pair.Current()->width(), 512u);
    // A pair without a GUID picture is made all the same.
    EXPECT_NE(manager.GetTargetPair(other).Current(), nullptr);
}

// Restored without a loss (as at every slide's set-up), a pair keeps its targets and what
// was drawn into them (text is drawn into its target once), its index and the device's
// target; a GUID's picture is copied into the current one again. Asked for another size,
// it makes new ones.
TEST_F(ResourceManagerTest, APairMadeAgainAtItsSizeKeepsItsTargetsAndWhatTheyHold) {
    const Guid guid = *ParseGuid(u"{F616CD65-B669-4EC4-8636-267E9D1AF3F0}");
    const Guid plain = *ParseGuid(u"{00000000-0000-0000-0000-000000000002}");
    VL_DocResManager manager;
    AddGuidPicture(manager, guid, 0xFF00FF00);
    manager.LoadDeviceObjects();
    VL_TargetPair& pictured = manager.GetTargetPair(guid);
    VL_TargetPair& pair = manager.GetTargetPair(plain);
    const auto back_buffer = device().GetRenderTarget();
    // Each pair swaps to texture 1 and clears it red, then swaps back to texture 0 and clears that
    // red too, so both hold red and the index ends at 0.
    for (VL_TargetPair* p : {&pictured, &pair}) {
        p->Swap();
        device().Clear(gfx::ClearFlags::Target, 0xFFFF0000, 1.0f, 0);  // drawn on: red
        p->Swap();
        device().Clear(gfx::ClearFlags::Target, 0xFFFF0000, 1.0f, 0);
    }
    device().SetRenderTarget(back_buffer);
    const auto first = pair.Texture(0), second = pair.Texture(1);

    manager.OnDeviceRestored();
    EXPECT_EQ(device().GetRenderTarget(), back_buffer);
    EXPECT_EQ(pair.Texture(0), first);
    EXPECT_EQ(pair.Texture(1), second);
    EXPECT_EQ(pair.Index(), 0);
    EXPECT_EQ(pair.Current(), first);
    for (int i : {0, 1})
        EXPECT_TRUE(gfx::testing::Near(
            gfx::testing::PixelAt(device().ReadPixels(pair.Texture(i)), 100, 100), {255, 0, 0, 255},
            0))
            << i;
    // The pictured pair's current texture was cleared red above, but restoring copies its green
    // picture into it again.
    EXPECT_TRUE(
        gfx::testing::Near(gfx::testing::PixelAt(device().ReadPixels(pictured.Current()), 256, 256),
                           {0, 255, 0, 255}, 2));

    // A Create call with another size replaces both textures with new ones of 256 by 128.
    pair.Create(device(), 256, 128);
    ASSERT_NE(pair.Current(), nullptr);
    EXPECT_NE(pair.Texture(0), first);
    EXPECT_EQ(pair.Current()->width(), 256u);
    EXPECT_EQ(pair.Current()->height(), 128u);
}

TEST_F(ResourceManagerTest, FontsAreReplacedAndToldOfDeviceLoss) {
    // A font that counts the loss and reset calls it receives.
    struct CountingFont : VL_Font {
        int lost = 0, reset = 0;
        void OnLostDevice() override { ++lost; }
        void OnResetDevice() override { ++reset; }
    };
    const Guid guid = *ParseGuid(u"{00000000-0000-0000-0000-000000000002}");
    VL_DocResManager manager;
    // Until a font factory is set, GetFont gives null.
    EXPECT_EQ(manager.GetFont(guid, 20, 400, false, u"Arial"), nullptr) << "no text layer yet";
    std::vector<VL_FontRequest> requests;
    // The factory records each request it is given. Two requests that differ in size, weight,
    // italic and face make two separate fonts.
    manager.SetFontFactory([&](gfx::Device&, const VL_FontRequest& r) {
        requests.push_back(r);
        return std::make_shared<CountingFont>();
    });
    const auto first = manager.GetFont(guid, 20, 400, false, u"Arial");
    const auto second = manager.GetFont(guid, 30, 700, true, u"Tahoma");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].face, u"Tahoma");
    EXPECT_TRUE(requests[1].italic);
    EXPECT_NE(first, second);
    // After a release and restore, only the font asked for last is told of the loss, once, and of
    // the reset, once.
    manager.ReleaseDeviceObjects();
    manager.OnDeviceRestored();
    EXPECT_EQ(static_cast<CountingFont&>(*first).lost, 0)
        << "replaced fonts are no longer the manager's";
    EXPECT_EQ(static_cast<CountingFont&>(*second).lost, 1);
    EXPECT_EQ(static_cast<CountingFont&>(*second).reset, 1);
}

TEST_F(ResourceManagerTest, OwnResourcesComeFromTheScreensaverFileThenThePack) {
    const TempFolder folder("own");
    folder.WriteModule("scene.scr", {Vlx(5, SolidImage(16, 16, 0xFF00FF00))});
    VL_DocResManager manager;
    VL_MediaCache& cache = manager.MediaCache();
    // With no own module set, id 5 comes from the pack at 512 wide, and the noise texture is 512
    // wide and cached, since it is the same pointer on a second call.
    EXPECT_EQ(cache.LoadOwnTexture(&device(), 5, false)->width(), 512u) << "the pack's splash";
    const auto noise = cache.GetNoiseTexture(&device());
    ASSERT_NE(noise, nullptr);
    EXPECT_EQ(noise->width(), 512u);
    EXPECT_EQ(cache.GetNoiseTexture(&device()), noise);

    auto search = std::make_shared<ModuleSearch>();
    // Once scene.scr is the own module, its VLX 5 at 16 wide is used instead, and id 99 gives
    // null.
    search->SetOwnModule(folder.Path() / "scene.scr");
    manager.SetModuleSearch(search);
    EXPECT_EQ(manager.MediaCache().LoadOwnTexture(&device(), 5, false)->width(), 16u);
    EXPECT_EQ(manager.MediaCache().LoadOwnTexture(&device(), 99, false), nullptr);
}

// ---- Pictures on demand ----

using gfx::testing::SolidBmp;

// The first texel of a texture as 0xRRGGBB, read back from the device; 0 without texels.
std::uint32_t FirstTexel(gfx::Texture& texture) {
    // A texture that is not resident has no texels, so it reads as 0 without being locked.
    if (!texture.Resident())
        return 0;
    const gfx::Texture::Locked locked = texture.Lock();
    std::uint32_t texel = 0;
    // Lock may give no bits, in which case the texel stays 0; the texture is unlocked either way.
    if (locked.bits != nullptr)
        std::memcpy(&texel, locked.bits, sizeof texel);
    texture.Unlock();
    // The mask keeps only the low 24 bits, the three channels of 0xRRGGBB.
    return texel & 0xFFFFFF;
}

// Four keys with values 1 to 4. kSky's bytes come from SolidImage, while the others come from
// SolidBmp.
const VL_LinkKey kSea{u"C:\\a\\sea.bmp", 1}, kWalk{u"C:\\a\\walk.bmp", 2},
    kSky{u"C:\\a\\sky.dds", 3}, kHill{u"C:\\a\\hill.bmp", 4};

// Two pictures and a sequence of two whose headers read (BMP), one that is never read that
// way (DDS).
void AddPictures(VL_DocResManager& manager) {
    manager.AddImageFiles(kSea, {Embedded(SolidBmp(6, 3, 0x102030), 0, {}, u"sea.bmp")});
    manager.AddImageFiles(kWalk, {Embedded(SolidBmp(2, 2, 0x0000FF), 0, {}, u"w1.bmp"),
                                  Embedded(SolidBmp(4, 2, 0x00FF00), 0, {}, u"w2.bmp")});
    manager.AddFrameTimes(kWalk, {0.5f, 0.25f});
    manager.AddImageFiles(kSky, {Embedded(SolidImage(5, 1, 0xFF445566), 0, {}, u"sky.dds")});
    manager.AddImageFiles(kHill, {Embedded(SolidBmp(3, 5, 0x808000), 0, {}, u"hill.bmp")});
}

// When everything is made at load, no set is held back and every texture is resident. On demand,
// each listed set keeps texture objects that know their size but are not resident. kWalk's width 4
// and height 2 are those of its last frame.
TEST_F(ResourceManagerTest, OnDemandHoldsBackPicturesWhoseHeadersReadUntilAskedFor) {
    // clang-format off
    const struct {
        VL_LinkKey key;
        bool held_on_demand;
        std::uint32_t width, height;
        std::size_t textures;
    } rows[] = {
        {.key = kSea,  .held_on_demand = true,  .width = 6, .height = 3, .textures = 1},
        {.key = kWalk, .held_on_demand = true,  .width = 4, .height = 2, .textures = 2},
        {.key = kSky,  .held_on_demand = true,  .width = 5, .height = 1, .textures = 1},
    };
    // clang-format on
    for (const bool on_demand : {false, true}) {
        SCOPED_TRACE(on_demand ? "on demand" : "all at load");
        VL_DocResManager manager;
        AddPictures(manager);
        manager.SetModuleSearch(Search({}, std::nullopt, true));
        manager.SetOnDemand(on_demand);
        manager.LoadDeviceObjects();
        for (const auto& row : rows) {
            SCOPED_TRACE(ToUtf8(row.key.name));
            // PeekTextureSet gives a pointer, null for a set the manager does not have, and never
            // makes anything.
            const VL_TextureSet* set = manager.PeekTextureSet(row.key);
            ASSERT_NE(set, nullptr);
            const bool held = on_demand && row.held_on_demand;
            EXPECT_EQ(manager.HeldBack(row.key), held);
            EXPECT_EQ(set->width, row.width);
            EXPECT_EQ(set->height, row.height);
            ASSERT_EQ(set->textures.size(), row.textures);
            for (const auto& texture : set->textures) {
                ASSERT_NE(texture, nullptr);
                EXPECT_EQ(texture->Resident(), !held);
            }
        }
        EXPECT_EQ(manager.PeekTextureSet(kWalk)->frame_times, (FrameTimeList{0.5f, 0.25f}));
        // A module picture nobody asked for is not made by peeking.
        EXPECT_EQ(manager.PeekTextureSet(VL_LinkKey{std::u16string(kCommon), 6}), nullptr);

        // Asked for, a held set is made in place: the objects items may hold get the texels.
        const std::vector<std::shared_ptr<gfx::Texture>> before =
            manager.PeekTextureSet(kWalk)->textures;
        const VL_TextureSet& walk = manager.GetTextureSet(kWalk);
        EXPECT_FALSE(manager.HeldBack(kWalk));
        // The set is made in place: the texture objects are the same pointers as before, now
        // holding the colours given to SolidBmp.
        EXPECT_EQ(walk.textures, before);
        EXPECT_EQ(FirstTexel(*walk.textures[0]), 0x0000FFu);
        EXPECT_EQ(FirstTexel(*walk.textures[1]), 0x00FF00u);
        EXPECT_EQ(walk.textures[1]->width(), 4u);
        // Making kWalk leaves kSea as it was: still held on demand, and resident otherwise.
        EXPECT_EQ(manager.HeldBack(kSea), on_demand);
    }
}

TEST_F(ResourceManagerTest, ReleasedSetsKeepTheirObjectsAndAreMadeAgainWhenAskedFor) {
    VL_DocResManager manager;
    AddPictures(manager);
    manager.SetModuleSearch(Search({}, std::nullopt, true));
    manager.LoadDeviceObjects();
    const VL_ImageFileLink common(6, kCommon);
    // Loading with the pack on makes both the document's sea picture and the pack's picture frame
    // resident.
    const std::shared_ptr<gfx::Texture> sea = manager.GetTextureSet(kSea).textures.at(0);
    const std::shared_ptr<gfx::Texture> frame = manager.GetTextureSet(common).textures.at(0);
    ASSERT_NE(frame, nullptr);

    // Releasing a document picture holds it back again and keeps its texture object and size.
    // Releasing a module picture is ignored, so it stays resident.
    manager.ReleaseTextureSet(kSea);
    manager.ReleaseTextureSet(common.Key());  // a module's picture is not the document's: kept
    EXPECT_TRUE(manager.HeldBack(kSea));
    EXPECT_FALSE(sea->Resident());
    EXPECT_EQ(sea->width(), 6u);
    EXPECT_EQ(manager.PeekTextureSet(kSea)->width, 6u);
    EXPECT_TRUE(frame->Resident());
    EXPECT_FALSE(manager.HeldBack(common.Key()));

    // Asking again fills the same texture object, so anything still holding it sees the texels.
    EXPECT_EQ(manager.GetTextureSet(kSea).textures.at(0), sea);
    EXPECT_TRUE(sea->Resident());
    EXPECT_EQ(FirstTexel(*sea), 0x102030u);
}

TEST_F(ResourceManagerTest, PicturesInAStoreLetTheirPagesGoAfterEveryDecode) {
    const std::vector<std::uint8_t> sea = SolidBmp(6, 3, 0x102030);
    const std::vector<std::uint8_t> face = SolidImage(4, 4, 0xFF00FF00);
    // One store holds the sea picture followed by the GUID picture; each view covers its own part
    // and keeps the store alive.
    std::vector<std::uint8_t> all = sea;
    all.insert(all.end(), face.begin(), face.end());
    const Guid guid = *ParseGuid(u"{F616CD65-B669-4EC4-8636-267E9D1AF3F0}");
    for (const bool on_demand : {false, true}) {
        SCOPED_TRACE(on_demand ? "on demand" : "all at load");
        auto store = std::make_shared<testing::RecordingStore>(all);
        const SharedBytes sea_view(store->Bytes().first(sea.size()), store);
        const SharedBytes face_view(store->Bytes().subspan(sea.size()), store);
        VL_DocResManager manager;
        manager.AddImageFiles(kSea, {Embedded(sea_view, 0, {}, u"sea.bmp")});
        VL_GuidImage image;
        image.guid = guid;
        image.image.data = face_view;
        manager.AddGuidImage(image);
        manager.SetModuleSearch(Search({}, std::nullopt, false));
        manager.SetOnDemand(on_demand);
        manager.LoadDeviceObjects();
        // Releases counts how often a view's pages were let go after a decode. Loaded up front,
        // sea is decoded once; on demand it is not decoded at all; the GUID picture is decoded at
        // load in both modes.
        EXPECT_EQ(store->Releases(sea_view), on_demand ? 0u : 1u);
        EXPECT_EQ(store->Releases(face_view), 1u);
        ASSERT_NE(manager.GetGuidTexture(guid), nullptr);

        EXPECT_EQ(FirstTexel(*manager.GetTextureSet(kSea).textures.at(0)), 0x102030u);
        // After the first request, sea has been decoded and let go exactly once in both modes.
        EXPECT_EQ(store->Releases(sea_view), 1u);
        // Let go and asked for again, the picture is decoded again from the store.
        manager.ReleaseTextureSet(kSea);
        EXPECT_EQ(FirstTexel(*manager.GetTextureSet(kSea).textures.at(0)), 0x102030u);
        // The second decode after release lets the pages go again, making two in all.
        EXPECT_EQ(store->Releases(sea_view), 2u);
    }
}

TEST_F(ResourceManagerTest, RecordedRequestsNoteTheirKeysAndHandOutHeldSetsUnmade) {
    VL_DocResManager manager;
    AddPictures(manager);
    manager.SetModuleSearch(Search({}, std::nullopt, false));
    manager.SetOnDemand(true);
    manager.LoadDeviceObjects();
    VL_ResourceUses uses;
    // While uses are recorded, GetTextureSet notes the key and hands out the held set without
    // making it.
    manager.RecordUses(&uses);
    const VL_TextureSet& sea = manager.GetTextureSet(kSea);
    manager.GetTextureSet(kSky);
    manager.RecordUses(nullptr);
    EXPECT_EQ(uses.pictures, (std::set<VL_LinkKey>{kSea, kSky}));
    ASSERT_EQ(sea.textures.size(), 1u);
    EXPECT_FALSE(sea.textures[0]->Resident());
    EXPECT_EQ(sea.width, 6u);
    // Once recording stops, asking again returns the same set object and makes its textures, and
    // the finished recording is not changed.
    EXPECT_EQ(&manager.GetTextureSet(kSea), &sea);
    EXPECT_TRUE(sea.textures[0]->Resident());
    EXPECT_EQ(uses.pictures.size(), 2u);  // no longer recording
}

// A pair first asked for while uses are recorded is held back: it keeps the size it is
// given and has no textures, through a device reset, until it is made; held back again it
// lets them go. A pair asked for outside the recording is made at once.
TEST_F(ResourceManagerTest, RecordedPairsAreHeldBackUntilMadeAndCanBeHeldBackAgain) {
    const Guid mask = *ParseGuid(u"{00000000-0000-0000-0000-00000000000A}");
    const Guid pictured = *ParseGuid(u"{F616CD65-B669-4EC4-8636-267E9D1AF3F0}");
    const Guid later = *ParseGuid(u"{00000000-0000-0000-0000-00000000000B}");
    VL_DocResManager manager;
    AddGuidPicture(manager, pictured, 0xFF0000FF);
    manager.SetOnDemand(true);
    manager.LoadDeviceObjects();
    VL_ResourceUses uses;
    manager.RecordUses(&uses);
    VL_TargetPair& held = manager.GetTargetPair(mask);
    // Create on a held pair only records the size 64 by 32; no textures are made while it is held.
    held.Create(device(), 64, 32);
    VL_TargetPair& with_picture = manager.GetTargetPair(pictured);
    manager.RecordUses(nullptr);
    // Pairs are noted under target_pairs. The pictured GUID adds nothing to pictures.
    EXPECT_EQ(uses.target_pairs, (std::set<Guid>{mask, pictured}));
    EXPECT_TRUE(uses.pictures.empty());
    for (VL_TargetPair* pair : {&held, &with_picture}) {
        EXPECT_TRUE(pair->Held());
        EXPECT_EQ(pair->Current(), nullptr);
    }
    EXPECT_EQ(held.Width(), 64u);
    EXPECT_EQ(with_picture.Width(), 512u);
    // Held pairs stay empty through a release and restore, but a pair first asked for outside
    // recording is made at once.
    manager.ReleaseDeviceObjects();
    manager.OnDeviceRestored();
    EXPECT_EQ(held.Current(), nullptr);
    EXPECT_NE(manager.GetTargetPair(later).Current(), nullptr);

    const Guid both[] = {mask, pictured};
    // MakeTargetPairs makes both at their recorded sizes and copies the blue picture into the
    // pictured one.
    manager.MakeTargetPairs(both);
    ASSERT_NE(held.Current(), nullptr);
    EXPECT_FALSE(held.Held());
    EXPECT_EQ(held.Current()->width(), 64u);
    EXPECT_EQ(held.Current()->height(), 32u);
    ASSERT_NE(with_picture.Current(), nullptr);
    EXPECT_TRUE(gfx::testing::Near(
        gfx::testing::PixelAt(device().ReadPixels(with_picture.Current()), 256, 256),
        {0, 0, 255, 255}, 2));

    // Holding back again lets the textures go but keeps the size. A later restore leaves the held
    // pair empty while the other pair keeps its textures.
    manager.HoldBackTargetPair(mask);
    EXPECT_EQ(held.Current(), nullptr);
    EXPECT_EQ(held.Texture(0), nullptr);
    EXPECT_EQ(held.Width(), 64u);
    manager.OnDeviceRestored();
    EXPECT_EQ(held.Current(), nullptr);
    EXPECT_NE(with_picture.Current(), nullptr);
}

// Pictures decoded ahead go on the device in their order: when found ready, or at the
// latest when a set among them is made. Without workers nothing is decoded ahead of time.
TEST_F(ResourceManagerTest, PicturesDecodedAheadAreMadeInOrderWhenReadyOrWhenTheirSetIsMade) {
    for (unsigned workers : {0u, 2u}) {
        SCOPED_TRACE("workers " + std::to_string(workers));
        VL_DocResManager manager;
        AddPictures(manager);
        manager.SetModuleSearch(Search({}, std::nullopt, false));
        manager.SetDecodeWorkers(workers);
        manager.SetOnDemand(true);
        manager.LoadDeviceObjects();
        const VL_LinkKey ahead[] = {kSea, kWalk};
        // DecodeAhead starts decoding the listed sets, and TakeDecodedAhead puts on the device
        // whatever is ready. With no workers nothing is ready, so kSea is still held. With workers
        // this depends on timing, so it is not checked.
        manager.DecodeAhead(ahead);
        manager.TakeDecodedAhead();
        if (workers == 0) {
            EXPECT_TRUE(manager.HeldBack(kSea));
        }
        const VL_LinkKey walk[] = {kWalk};
        // Making kWalk also makes kSea, which came before it in the decode-ahead order; kHill was
        // never asked for and stays held.
        manager.MakeTextureSets(walk);
        EXPECT_FALSE(manager.HeldBack(kSea));
        EXPECT_FALSE(manager.HeldBack(kWalk));
        EXPECT_TRUE(manager.HeldBack(kHill));
        EXPECT_EQ(FirstTexel(*manager.PeekTextureSet(kSea)->textures.at(0)), 0x102030u);
        EXPECT_EQ(FirstTexel(*manager.PeekTextureSet(kWalk)->textures.at(1)), 0x00FF00u);

        // A set let go while a picture of another is ahead stays let go.
        const VL_LinkKey hill[] = {kHill};
        manager.DecodeAhead(hill);
        // kSea is released while kHill is being decoded ahead. Making kHill then must not bring
        // kSea back.
        manager.ReleaseTextureSet(kSea);
        manager.MakeTextureSets(hill);
        EXPECT_TRUE(manager.HeldBack(kSea));
        EXPECT_EQ(FirstTexel(*manager.PeekTextureSet(kHill)->textures.at(0)), 0x808000u);
    }
}

// No device is needed here. Destroying the manager that was set as current clears the current
// pointer to null.
TEST(ResourceManagerCurrent, TheCurrentManagerIsClearedWhenItIsDestroyed) {
    {
        VL_DocResManager manager;
        SetCurrentDocResManager(&manager);
        EXPECT_EQ(CurrentDocResManager(), &manager);
    }
    EXPECT_EQ(CurrentDocResManager(), nullptr);
}

}  // namespace
}  // namespace vellumo
