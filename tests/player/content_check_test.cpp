// What of a document is not played: one stderr line per class or effect per run, naming the
// document, and the same list from CheckDocument without playing. What counts as played is
// derived from the classes themselves, so these tests follow the families as they land.

#include "player/content_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <ostream>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "archive/class_registry.h"
#include "archive/text.h"
#include "assets/demo/embedded_demo.h"
#include "brushes/move_fx.h"
#include "document/document.h"
#include "document/register_classes.h"
#include "generators/smoke.h"
#include "lights/flame_light.h"
#include "lights/register_lights.h"
#include "platform/gfx/device.h"
#include "platform/gfx/recording.h"
#include "platform/log/warn.h"
#include "player/document_file.h"
#include "resources/doc_res_manager.h"
#include "scene/render_object.h"
#include "scene/slide_show.h"

namespace vellumo {

// Failures name what was reported, not its bytes.
void PrintTo(const NotPlayed& what, std::ostream* out) {
    *out << NotPlayedText(what);
}
namespace {

using ::testing::ElementsAre;

// An item class that no family plays, whatever families have landed: its items keep the
// inert render object.
class UnplayedItem : public VL_ABObj_Constructor {
public:
    static constexpr std::u16string_view kClassName = u"VL_UnplayedItem";
    static constexpr std::uint32_t kVersion = 1;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
        ReadKnownRecord(ar, static_cast<VL_ABObj_Constructor&>(*this));
    }
    void WriteRecord(VL_IOF_Virtual& ar) const override {
        WriteRecordHeader(ar, kClassName, kVersion);
        VL_ABObj_Constructor::WriteRecord(ar);
    }
};

class ContentCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterDocumentClasses();
        Registry<VL_ABObj_Constructor>().Register<UnplayedItem>(UnplayedItem::kClassName);
        ForgetNotPlayed();
        ResetWarnOnce();
        dir_ = std::filesystem::temp_directory_path() /
               ("vellumo-content-check-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        SetCurrentDocResManager(nullptr);
        gfx::SetCurrentDevice(nullptr);
        SetDocumentLabel({});
        ForgetNotPlayed();
        ResetWarnOnce();
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path Write(const std::string& name, std::span<const std::uint8_t> bytes) {
        const auto path = dir_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }

    // Two slides: a flame layer with two unplayed items around a smoke generator (which
    // plays, so it is never named), then a plain layer with another unplayed item.
    std::filesystem::path UnplayedScene() {
        SceneDocument document;
        auto first = std::make_shared<VL_SlideContainer>();
        first->image_layer = std::make_shared<VL_FlameLight>();
        first->visual_items.push_back(std::make_unique<UnplayedItem>());
        first->visual_items.push_back(std::make_unique<VL_Smoke>());
        first->visual_items.push_back(std::make_unique<UnplayedItem>());
        auto second = std::make_shared<VL_SlideContainer>();
        second->visual_items.push_back(std::make_unique<UnplayedItem>());
        document.slide_show->slides = {first, second};
        return Write("unplayed.vlx", WriteDocument(document));
    }

    std::filesystem::path dir_;
};

const std::vector<NotPlayed> kUnplayed = {
    {NotPlayedKind::ItemClass, "VL_UnplayedItem"},
};

TEST_F(ContentCheckTest, PlayingSaysEachClassOnceNamingTheDocument) {
    const auto path = UnplayedScene();
    auto recording = std::make_shared<gfx::Recording>();
    auto device = gfx::CreateRecordingDevice(64, 36, recording);
    ::testing::internal::CaptureStderr();
    {
        // Two render units, each loading its own copy, and frames across both slides.
        SceneDriver driver(DocumentSource::File(path), {});
        for (int frame = 0; frame < 40; ++frame) {
            for (int unit = 0; unit < 2; ++unit) {
                recording->Clear();
                driver.SelectRenderUnit(unit, *device);
                driver.RenderScene(float(frame) * 0.5f);
            }
        }
        ASSERT_FALSE(driver.Error());
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string label = "vellumo: " + path.string() + ": ";
    EXPECT_EQ(err, label + "'VL_UnplayedItem' items are not played yet\n");
}

TEST_F(ContentCheckTest, CheckListsTheSameWithoutALineOnStderr) {
    const auto path = UnplayedScene();
    ::testing::internal::CaptureStderr();
    const auto unplayed = CheckDocument(DocumentSource::File(path));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(unplayed, kUnplayed);
}

TEST_F(ContentCheckTest, PicturesAndEffectsFoundNowhereAreListed) {
    SceneDocument document;
    auto slide = std::make_shared<VL_SlideContainer>();
    slide->image_layer->image = VL_ImageFileLink(5, u"nothing.dll");
    auto brush = std::make_unique<VL_MoveFX>();
    brush->effect_link = VL_HLSLEffectFile(106, u"nothing.dll");
    slide->visual_items.push_back(std::move(brush));
    document.slide_show->slides.push_back(slide);
    const auto path = Write("missing.vlx", WriteDocument(document));
    EXPECT_EQ(CheckDocument(DocumentSource::File(path)),
              (std::vector<NotPlayed>{{NotPlayedKind::ModuleResource, "nothing.dll #5"},
                                      {NotPlayedKind::Effect, "nothing.dll #106"}}));
}

TEST_F(ContentCheckTest, EverythingInTheDemoPlays) {
    const auto path = Write("demo.vlx", EmbeddedDemoScene());
    EXPECT_THAT(CheckDocument(DocumentSource::File(path)), ElementsAre());
}

TEST_F(ContentCheckTest, ADocumentThatCannotBeLoadedIsAnError) {
    const std::vector<std::uint8_t> damaged = {1, 2, 3};
    const auto path = Write("damaged.vlx", damaged);
    EXPECT_THROW(CheckDocument(DocumentSource::File(path)), DocumentLoadError);
}

// The class list follows the classes: an item class is reported exactly when its items get
// an inert render object, a layer class exactly when it does not play its effect.
TEST_F(ContentCheckTest, WhatIsReportedIsDerivedFromTheClassesThemselves) {
    auto recording = std::make_shared<gfx::Recording>();
    auto device = gfx::CreateRecordingDevice(64, 36, recording);
    gfx::SetCurrentDevice(device.get());
    VL_DocResManager manager;
    SetCurrentDocResManager(&manager);
    ::testing::internal::CaptureStderr();
    std::vector<NotPlayed> expected;
    const auto& items = Registry<VL_ABObj_Constructor>();
    for (const vl_string& name : items.Names()) {
        const auto object = items.MakeDefault(name)->CreateRenderObject();
        if (dynamic_cast<InertRenderObject*>(object.get()))
            expected.push_back({NotPlayedKind::ItemClass, ToUtf8(name)});
    }
    SceneDocument document;
    for (const vl_string& name : Registry<VL_2D_Light>().Names()) {
        auto slide = std::make_shared<VL_SlideContainer>();
        slide->image_layer = Registry<VL_2D_Light>().MakeDefault(name);
        document.slide_show->slides.push_back(slide);
        if (!LayerClassPlays(name))
            expected.push_back({NotPlayedKind::LayerClass, ToUtf8(name)});
    }
    ReportLayersNotPlayed(*document.slide_show);
    ::testing::internal::GetCapturedStderr();
    std::vector<NotPlayed> classes;
    for (const NotPlayed& what : NotPlayedSoFar()) {
        if (what.kind == NotPlayedKind::ItemClass || what.kind == NotPlayedKind::LayerClass)
            classes.push_back(what);
    }
    const auto by_kind_and_name = [](const NotPlayed& a, const NotPlayed& b) {
        return std::tie(a.kind, a.name) < std::tie(b.kind, b.name);
    };
    std::sort(classes.begin(), classes.end(), by_kind_and_name);
    std::sort(expected.begin(), expected.end(), by_kind_and_name);
    EXPECT_EQ(classes, expected);
    // The class no family plays is reported; the move brush, text and the plain layer play.
    EXPECT_THAT(classes,
                ::testing::Contains(NotPlayed{NotPlayedKind::ItemClass, "VL_UnplayedItem"}));
    for (const char* played : {"VL_MoveFX", "VL_StaticTextConstructor"})
        EXPECT_THAT(classes, ::testing::Not(
                                 ::testing::Contains(NotPlayed{NotPlayedKind::ItemClass, played})));
    EXPECT_TRUE(LayerClassPlays(u"VL_2D_Light"));
}

}  // namespace
}  // namespace vellumo
