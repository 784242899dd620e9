// What the player does with an exception that is no fault of the document: the scene driver
// passes it on (it is never "Could not load required media."), and headless rendering ends
// with exit code 3 and one line saying which.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "archive/class_registry.h"
#include "document/document.h"
#include "document/register_classes.h"
#include "platform/gfx/device.h"
#include "platform/gfx/recording.h"
#include "player/headless_render.h"
#include "player/scene_driver.h"
#include "resources/doc_res_manager.h"
#include "scene/item_base.h"
#include "scene/render_object.h"
#include "scene/slide_show.h"

namespace vellumo {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Throws a failed allocation or a programming error when drawn.
class ThrowingObject final : public VL_ABObj {
public:
    ThrowingObject(std::unique_ptr<VL_ABObj_Constructor> item, bool allocation)
        : VL_ABObj(std::move(item)), allocation_(allocation) {}
    void Render(VL_ABRender&) override {
        if (allocation_)
            throw std::bad_alloc();
        throw std::logic_error("render object out of step");
    }
    void OnAreaChanged() override {}
    void Update(float) override {}

private:
    bool allocation_;
};

// Its name says what fails: "load" throws a programming error when the slide is prepared,
// "frame bad_alloc" and "frame logic_error" when the item is first drawn.
class ThrowingItem final : public VL_ABObj_Constructor {
public:
    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t) {
        ReadKnownRecord(ar, static_cast<VL_ABObj_Constructor&>(*this));
    }
    void WriteRecord(VL_IOF_Virtual& ar) const override {
        WriteRecordHeader(ar, u"ThrowingItem", 1);
        VL_ABObj_Constructor::WriteRecord(ar);
    }
    std::unique_ptr<VL_ABObj> CreateRenderObject() const override {
        if (name == u"load")
            throw std::logic_error("no render object for this item");
        return std::make_unique<ThrowingObject>(Clone(), name == u"frame bad_alloc");
    }
};

struct Case {
    const char16_t* item;
    bool allocation;
    int throwing_frame;  // 1: the load, 2: the first frame of the scene
    const char* says;
};

const Case kCases[] = {
    {u"load", false, 1, "internal error"},
    {u"frame bad_alloc", true, 2, "out of memory"},
    {u"frame logic_error", false, 2, "internal error"},
};

class FrameBarrierTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterDocumentClasses();
        Registry<VL_ABObj_Constructor>().Register<ThrowingItem>(u"ThrowingItem");
        dir_ = std::filesystem::temp_directory_path() /
               ("vellumo-frame-barrier-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "config");
        ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    }
    void TearDown() override {
        SetCurrentDocResManager(nullptr);
        gfx::SetCurrentDevice(nullptr);
        std::filesystem::remove_all(dir_);
    }

    // A document of one slide holding one throwing item named `item`.
    std::filesystem::path Scene(const char16_t* item) {
        SceneDocument document;
        auto slide = std::make_shared<VL_SlideContainer>();
        auto throwing = std::make_unique<ThrowingItem>();
        throwing->name = item;
        slide->visual_items.push_back(std::move(throwing));
        document.slide_show->slides.push_back(std::move(slide));
        const auto bytes = WriteDocument(document);
        const auto path = dir_ / "throwing.vlx";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }

    std::filesystem::path dir_;
};

TEST_F(FrameBarrierTest, TheSceneDriverPassesOnWhatIsNoFaultOfTheDocument) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.item)));
        auto recording = std::make_shared<gfx::Recording>();
        auto device = gfx::CreateRecordingDevice(64, 36, recording);
        SceneDriver driver(DocumentSource::File(Scene(c.item)), {});
        driver.SelectRenderUnit(0, *device);
        driver.RenderScene(0);  // the splash
        for (int frame = 1; frame <= 2; ++frame) {
            driver.SelectRenderUnit(0, *device);
            if (frame < c.throwing_frame) {
                driver.RenderScene(0.5f);
            } else if (c.allocation) {
                EXPECT_THROW(driver.RenderScene(0.5f), std::bad_alloc);
                break;
            } else {
                EXPECT_THROW(driver.RenderScene(0.5f), std::logic_error);
                break;
            }
        }
        EXPECT_FALSE(driver.Error());  // never "Could not load required media."
        if (c.throwing_frame == 1) {
            EXPECT_FALSE(driver.Slot(0).slide_show);
        }
    }
}

TEST_F(FrameBarrierTest, HeadlessRenderingExitsWithThreeAndOneLine) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.item)));
        HeadlessOptions options;
        options.scene = Scene(c.item);
        options.width = 64;
        options.height = 36;
        options.render_out = dir_ / "out.png";
        options.at = 0.5f;
        ::testing::internal::CaptureStderr();
        const int code = RunHeadlessRender(options);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 3);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_THAT(err, HasSubstr(c.says));
        EXPECT_THAT(err, Not(HasSubstr("Could not load")));
        EXPECT_FALSE(std::filesystem::exists(options.render_out));
    }
}

}  // namespace
}  // namespace vellumo
