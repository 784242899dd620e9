// Playing a slide show: preparation, render objects, slide timing and fades, sounds, the
// order of drawing and the offscreen chain (recording device), and the fade's brightness on
// llvmpipe.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "archive/class_registry.h"
#include "lights/layer_fixture.h"
#include "lights/register_lights.h"
#include "resources/doc_res_manager.h"
#include "scene/image_metrics.h"
#include "scene/register_scene.h"
#include "scene/render_services.h"
#include "scene/slide_show.h"
#include "support/record_io.h"

namespace vellumo {
namespace {

using gfx::testing::Near;
using gfx::testing::PixelAt;
using testing::SceneWorld;

// What the marker objects saw while drawing, shared by a test's objects.
struct DrawLog {
    std::vector<std::shared_ptr<gfx::Texture>> backgrounds;
};
DrawLog g_log;

// A render object that marks its turn in the draw order with a one-point draw whose start
// vertex is its number, and reads the picture so far when its name begins with "brush".
class MarkerObject final : public VL_ABObj {
public:
    MarkerObject(std::unique_ptr<VL_ABObj_Constructor> item, std::uint32_t number, bool brush)
        : VL_ABObj(std::move(item)), number_(number), brush_(brush) {}
    bool NeedsBackground() const override { return brush_ && Enabled(); }
    void Render(VL_ABRender& renderer) override {
        if (brush_)
            g_log.backgrounds.push_back(renderer.BackgroundTexture());
        gfx::CurrentDevice()->DrawPrimitive(gfx::Primitive::PointList, number_, 1);
    }
    void OnAreaChanged() override {}
    void Update(float local_time) override { updates.push_back(local_time); }

    std::vector<float> updates;

private:
    std::uint32_t number_;
    bool brush_;
};

// The smallest item: a name and a timeline. Its render object is a marker numbered by the
// name's last character.
class MarkerItem : public VL_ABObj_Constructor {
public:
    explicit MarkerItem(std::u16string_view item_name = u"item 0") { name = item_name; }
    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t) {
        ReadKnownRecord(ar, static_cast<VL_ABObj_Constructor&>(*this));
    }
    void WriteRecord(VL_IOF_Virtual& ar) const override {
        WriteRecordHeader(ar, u"MarkerItem", 1);
        VL_ABObj_Constructor::WriteRecord(ar);
    }
    std::unique_ptr<VL_ABObj> CreateRenderObject() const override {
        return std::make_unique<MarkerObject>(Clone(), std::uint32_t(name.back() - u'0'),
                                              name.starts_with(u"brush"));
    }
};

// An item of a family without run-time behaviour: the base gives it an inert object.
class PlainItem : public VL_ABObj_Constructor {
public:
    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t) {
        ReadKnownRecord(ar, static_cast<VL_ABObj_Constructor&>(*this));
    }
    void WriteRecord(VL_IOF_Virtual& ar) const override {
        WriteRecordHeader(ar, u"PlainItem", 1);
        VL_ABObj_Constructor::WriteRecord(ar);
    }
};

// An item whose render object draws through a target pair of its own, as masks and glows
// do: the pair's GUID ends in the name's last character.
Guid PairGuid(char16_t digit) {
    Guid guid{};
    guid.bytes[15] = static_cast<std::uint8_t>(digit);
    return guid;
}

class PairItem : public VL_ABObj_Constructor {
public:
    explicit PairItem(std::u16string_view item_name = u"pair 0") { name = item_name; }
    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t) {
        ReadKnownRecord(ar, static_cast<VL_ABObj_Constructor&>(*this));
    }
    void WriteRecord(VL_IOF_Virtual& ar) const override {
        WriteRecordHeader(ar, u"PairItem", 1);
        VL_ABObj_Constructor::WriteRecord(ar);
    }
    std::unique_ptr<VL_ABObj> CreateRenderObject() const override {
        VL_TargetPair& pair = CurrentDocResManager()->GetTargetPair(PairGuid(name.back()));
        pair.Create(*gfx::CurrentDevice(), 8, 4);
        return VL_ABObj_Constructor::CreateRenderObject();
    }
};

class SlideShowTest : public ::testing::Test {
protected:
    SlideShowTest() {
        RegisterLightClasses();
        RegisterSceneClasses();
        Registry<VL_ABObj_Constructor>().Register<MarkerItem>(u"MarkerItem");
        Registry<VL_ABObj_Constructor>().Register<PlainItem>(u"PlainItem");
        Registry<VL_ABObj_Constructor>().Register<PairItem>(u"PairItem");
        g_log = {};
        testing::ResetPlacementState();
    }
    ~SlideShowTest() override {
        g_log = {};
        testing::ResetPlacementState();
    }

    static std::shared_ptr<VL_SlideContainer> Slide(std::uint32_t fade_in, std::uint32_t show,
                                                    std::uint32_t fade_out) {
        auto slide = std::make_shared<VL_SlideContainer>();
        slide->fade_in.Set(fade_in);
        slide->display_time.Set(show);
        slide->fade_out.Set(fade_out);
        slide->image_layer->image.Set(testing::PictureLink().Key());
        slide->image_layer->camera.frame_image.Set(testing::FrameLink().Key());
        return slide;
    }

    static std::size_t IndexOf(const VL_SlideShow_Light& show) {
        for (std::size_t i = 0; i < show.slides.size(); ++i)
            if (show.slides[i] == show.CurrentSlide())
                return i;
        return show.slides.size();
    }

    // Advances the show in half-second frames from `t` up to `until`; `t` ends past it.
    static void PlayUntil(VL_SlideShow_Light& show, float& t, float until) {
        for (; t <= until + 1e-3f; t += 0.5f)
            show.Advance(t);
    }
};

// ---- Render objects ----

TEST_F(SlideShowTest, TwoRenderObjectsOfOneItemShareNoState) {
    MarkerItem item(u"item 3");
    item.timeline.mode.Set(VL_TimeLineControl::kRandomCycle);
    item.flag = false;
    const auto a = item.CreateRenderObject();
    const auto b = item.CreateRenderObject();
    ASSERT_NE(&a->Item(), &b->Item());
    ASSERT_NE(&a->Item(), &item);
    EXPECT_EQ(a->Item().name, u"item 3");
    EXPECT_FALSE(a->Item().flag);
    EXPECT_EQ(a->Item().timeline.mode.Value(), VL_TimeLineControl::kRandomCycle);
    EXPECT_EQ(testing::WrittenRecord(a->Item()), testing::WrittenRecord(item));

    a->Item().timeline.AdvanceLocalTime(2.0f);
    a->Item().name = u"changed";
    EXPECT_EQ(b->Item().timeline.LocalTime(), 0.0f);
    EXPECT_EQ(b->Item().name, u"item 3");
    EXPECT_EQ(item.name, u"item 3");
}

TEST_F(SlideShowTest, ItemsWithoutRunTimeBehaviourGetAnInertObject) {
    PlainItem item;
    const auto object = item.CreateRenderObject();
    ASSERT_NE(dynamic_cast<InertRenderObject*>(object.get()), nullptr);
    EXPECT_FALSE(object->NeedsBackground());
    EXPECT_EQ(object->Category(), 3);
    EXPECT_EQ(object->QueryItem(), 0);
}

TEST_F(SlideShowTest, CopiedViewItemTakesItsAreaFromTheFractions) {
    CurrentImageMetrics().image_width = 800;
    CurrentImageMetrics().image_height = 600;
    Registry<VL_ABObj_Constructor>().Register<VL_ViewObjCtrl>(u"VL_ViewObjCtrl");
    VL_ViewObjCtrl item;
    item.fraction_left = 0.25f;
    item.fraction_right = 0.75f;
    item.speed.Set(70);
    const auto copy = item.Clone();
    const auto& view = dynamic_cast<const VL_ViewObjCtrl&>(*copy);
    EXPECT_EQ(view.area.left.Value(), 200);
    EXPECT_EQ(view.area.right.Value(), 600);
    EXPECT_EQ(view.area.bottom.Value(), 600);
    EXPECT_EQ(view.speed.Value(), 70u);
}

TEST_F(SlideShowTest, AnItemOfAnUnregisteredClassCannotBeCopied) {
    class Unregistered : public VL_ABObj_Constructor {
        void WriteRecord(VL_IOF_Virtual& ar) const override {
            WriteRecordHeader(ar, u"NobodyKnowsMe", 1);
            VL_ABObj_Constructor::WriteRecord(ar);
        }
    } item;
    EXPECT_THROW(item.CreateRenderObject(), std::logic_error);
}

TEST_F(SlideShowTest, PrepareTurnsItemsIntoObjectsAndTheRecordStaysTheSame) {
    auto slide = Slide(1, 10, 1);
    slide->visual_items.push_back(std::make_unique<MarkerItem>(u"item 0"));
    slide->visual_items.push_back(std::make_unique<PlainItem>());
    slide->sound_items.push_back(std::make_unique<MarkerItem>(u"item 5"));
    const auto before = testing::WrittenRecord(*slide);
    slide->Prepare();
    EXPECT_TRUE(slide->visual_items.empty());
    EXPECT_TRUE(slide->sound_items.empty());
    ASSERT_EQ(slide->visual_objects.size(), 2u);
    ASSERT_EQ(slide->sound_objects.size(), 1u);
    EXPECT_EQ(slide->visual_objects[0]->Item().name, u"item 0");
    EXPECT_EQ(testing::WrittenRecord(*slide), before);
}

// ---- Timing and fades (no device) ----

struct FadeCase {
    float a, fade_in, show, fade_out;
    std::uint32_t alpha;
};

TEST(FadeTest, FactorTable) {
    const FadeCase cases[] = {
        {1, 2, 10, 2, 127},      // the middle of a 2 s fade-in
        {0, 1, 10, 1, 255},      // black as a slide begins
        {0.5f, 1, 10, 1, 127},   //
        {1, 1, 10, 1, 0},        // fully visible from the end of the fade-in
        {6, 1, 10, 1, 0},        //
        {11.5f, 1, 10, 1, 127},  // half-way into the fade-out
        {12, 1, 10, 1, 255},     //
        {0, 0, 10, 1, 0},        // no fade-in: visible at once, never divided by zero
        {10, 0, 10, 0, 0},       //
        {10.5f, 0, 10, 0, 255},  // no fade-out: black once the display time is over
    };
    for (const FadeCase& c : cases) {
        EXPECT_EQ(FadeAlpha(FadeFactor(c.a, c.fade_in, c.show, c.fade_out)), c.alpha)
            << "a " << c.a << " in " << c.fade_in << " show " << c.show << " out " << c.fade_out;
    }
}

TEST_F(SlideShowTest, ThreeSlidesSwitchAfterElevenSecondsThenEveryTwelve) {
    VL_SlideShow_Light show;
    for (int i = 0; i < 3; ++i)
        show.slides.push_back(Slide(1, 10, 1));
    show.Prepare();
    std::vector<std::pair<float, std::size_t>> switches;
    std::size_t current = 0;
    for (int frame = 0; frame <= 40 * 30; ++frame) {
        const float t = static_cast<float>(frame) / 30.0f;
        show.Advance(t);
        if (frame == 0) {
            EXPECT_EQ(IndexOf(show), 0u);
            EXPECT_EQ(show.SlideStart(), -1.0f);
            EXPECT_EQ(show.OverlayAlpha(), 0u);  // fully visible at once
        }
        if (IndexOf(show) != current) {
            current = IndexOf(show);
            switches.emplace_back(t, current);
        }
    }
    ASSERT_EQ(switches.size(), 3u);
    const float starts[] = {11, 0, 0};
    float previous = -1;
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(switches[i].second, (i + 1) % 3);
        const float gap = i == 0 ? switches[i].first - starts[0] : switches[i].first - previous;
        const float expected_gap = i == 0 ? 0 : 12;
        EXPECT_GT(gap, expected_gap);
        EXPECT_LE(gap, expected_gap + 1.0f / 30.0f + 1e-4f);
        previous = switches[i].first;
    }
}

// A show loaded again takes the position of the one it replaces: the same slide, timing and
// successor, so the switches come when they would have; a position past the slides leaves
// the show to start from its first.
TEST_F(SlideShowTest, AShowResumedAtAPositionSwitchesWhenTheOriginalWould) {
    // clang-format off
    struct Case {
        ShowPosition position;
        float first_frame;         // of the resumed show
        std::size_t slide_then;    // after that frame
        float switch_after;        // the next switch comes in the first frame after this
        std::size_t slide_after;
    } cases[] = {
        {.position = {1, 12, 2}, .first_frame = 20, .slide_then = 1, .switch_after = 24, .slide_after = 2},
        {.position = {2, 24, 0}, .first_frame = 30, .slide_then = 2, .switch_after = 36, .slide_after = 0},
        {.position = {5, 24, 0}, .first_frame = 30, .slide_then = 0, .switch_after = 41, .slide_after = 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position.slide);
        VL_SlideShow_Light show;
        for (int i = 0; i < 3; ++i)
            show.slides.push_back(Slide(1, 10, 1));
        show.Prepare();
        EXPECT_FALSE(show.Position()) << "no position before the show starts";
        show.ResumeAt(c.position);
        show.Advance(c.first_frame);
        EXPECT_EQ(IndexOf(show), c.slide_then);
        if (c.slide_then == c.position.slide) {
            ASSERT_TRUE(show.Position());
            EXPECT_EQ(show.Position()->slide, c.position.slide);
            EXPECT_EQ(show.Position()->slide_start, c.position.slide_start);
            EXPECT_EQ(show.Position()->next_index, c.position.next_index);
        }
        show.Advance(c.switch_after);
        EXPECT_EQ(IndexOf(show), c.slide_then);
        show.Advance(c.switch_after + 0.5f);
        EXPECT_EQ(IndexOf(show), c.slide_after);
    }
}

TEST_F(SlideShowTest, OverlayAlphaIs127InTheMiddleOfATwoSecondFadeIn) {
    VL_SlideShow_Light show;
    show.slides = {Slide(2, 10, 2), Slide(2, 10, 2)};
    show.Prepare();
    show.Advance(0);
    show.Advance(15);  // 17 s into slide 0's timing: slide 1 starts now, black
    EXPECT_EQ(IndexOf(show), 1u);
    EXPECT_EQ(show.OverlayAlpha(), 255u);
    show.Advance(16);
    EXPECT_EQ(show.OverlayAlpha(), 127u);
    show.Advance(17);
    EXPECT_EQ(show.OverlayAlpha(), 0u);
    EXPECT_EQ(show.NextIndex(), 0u);
}

TEST_F(SlideShowTest, OneSlideNeverFadesOrSwitches) {
    VL_SlideShow_Light show;
    show.slides = {Slide(1, 1, 1)};
    show.Prepare();
    for (int t = 0; t < 100; ++t) {
        show.Advance(static_cast<float>(t));
        EXPECT_EQ(IndexOf(show), 0u);
        EXPECT_EQ(show.OverlayAlpha(), 0u);
    }
}

TEST_F(SlideShowTest, SoundsPlayOnlyWhileTheirSlideIsOnScreen) {
    VL_SlideShow_Light show;
    show.slides = {Slide(1, 1, 1), Slide(1, 1, 1)};
    show.slides[0]->sound_items.push_back(std::make_unique<MarkerItem>(u"item 1"));
    show.Prepare();
    const auto& sound = show.slides[0]->sound_objects.at(0);
    sound->SetEnabled(false);
    show.Advance(0);
    EXPECT_TRUE(sound->Enabled());
    show.Advance(3.5f);
    EXPECT_EQ(IndexOf(show), 1u);
    EXPECT_FALSE(sound->Enabled());
    show.Advance(7.5f);
    EXPECT_EQ(IndexOf(show), 0u);
    EXPECT_TRUE(sound->Enabled());
}

TEST_F(SlideShowTest, EveryObjectIsUpdatedWithItsLocalTime) {
    VL_SlideShow_Light show;
    show.slides = {Slide(1, 10, 1)};
    show.slides[0]->visual_items.push_back(std::make_unique<MarkerItem>(u"item 0"));
    show.slides[0]->sound_items.push_back(std::make_unique<MarkerItem>(u"item 1"));
    show.Prepare();
    show.Advance(0.5f);  // the show opens one fade-in into its first slide
    show.Advance(1.5f);
    for (const auto* list : {&show.slides[0]->visual_objects, &show.slides[0]->sound_objects}) {
        const auto& marker = dynamic_cast<const MarkerObject&>(*list->at(0));
        EXPECT_EQ(marker.updates, (std::vector<float>{1.0f, 2.0f}));
    }
}

// Time windows count from the slide's start: a window (2 s, 6 s) shows at the same moment of
// its slide, on every slide and on every pass of the show.
TEST_F(SlideShowTest, TimeWindowsCountFromTheStartOfTheirSlideOnEveryPass) {
    VL_SlideShow_Light show;
    show.slides = {Slide(1, 10, 1), Slide(1, 10, 1)};
    for (const auto& slide : show.slides) {
        auto item = std::make_unique<MarkerItem>(u"item 0");
        item->timeline.mode.Set(VL_TimeLineControl::kWindows);
        item->timeline.AddWindow({.start = 2, .end = 6, .fade_in_end = 3, .fade_out_start = 5});
        slide->visual_items.push_back(std::move(item));
    }
    show.Prepare();

    struct Check {
        float slide_time;
        float opacity;
    };
    // clang-format off
    const Check checks[] = {
        {.slide_time = 1, .opacity = 0},
        {.slide_time = 4, .opacity = 1},
        {.slide_time = 7, .opacity = 0},
    };
    // clang-format on
    constexpr int kPasses = 3;
    // Seen[slide][pass][check]: -1 until the frame nearest the check's slide time.
    float seen[2][kPasses][3];
    std::fill(&seen[0][0][0], &seen[0][0][0] + 2 * kPasses * 3, -1.0f);
    int pass[2] = {0, -1};
    std::size_t current = 0;
    for (int frame = 0; frame <= 74 * 30; ++frame) {
        const float t = static_cast<float>(frame) / 30.0f;
        show.Advance(t);
        if (IndexOf(show) != current) {
            current = IndexOf(show);
            ++pass[current];
        }
        if (pass[current] >= kPasses)
            break;
        const float slide_time = t - show.SlideStart();
        const auto& object = *show.CurrentSlide()->visual_objects.at(0);
        for (std::size_t c = 0; c < 3; ++c) {
            if (std::abs(slide_time - checks[c].slide_time) < 0.5f / 30.0f)
                seen[current][pass[current]][c] = object.Item().timeline.Opacity();
        }
    }
    for (int slide = 0; slide < 2; ++slide) {
        for (int p = 0; p < kPasses; ++p) {
            for (std::size_t c = 0; c < 3; ++c) {
                EXPECT_EQ(seen[slide][p][c], checks[c].opacity)
                    << "slide " << slide << ", pass " << p << ", slide time "
                    << checks[c].slide_time;
            }
        }
    }
}

// A show of one slide never starts its slide again: its windows show once per run.
TEST_F(SlideShowTest, OneSlideShowsItsTimeWindowsOncePerRun) {
    VL_SlideShow_Light show;
    show.slides = {Slide(1, 1, 1)};
    auto item = std::make_unique<MarkerItem>(u"item 0");
    item->timeline.mode.Set(VL_TimeLineControl::kWindows);
    item->timeline.AddWindow({.start = 2, .end = 6, .fade_in_end = 3, .fade_out_start = 5});
    show.slides[0]->visual_items.push_back(std::move(item));
    show.Prepare();
    const auto& object = *show.slides[0]->visual_objects.at(0);
    const struct {
        float time;  // the show opens one fade-in into its slide
        float opacity;
    } steps[] = {{0, 0}, {3, 1}, {20, 0}, {23, 0}, {100, 0}};
    for (const auto& step : steps) {
        show.Advance(step.time);
        EXPECT_EQ(object.Item().timeline.Opacity(), step.opacity) << step.time;
    }
}

// A sound's timeline starts again with its slide, as the pictures' do: on the slide's second
// pass its random cycle begins invisible and fades in at the next frame, as on the first.
TEST_F(SlideShowTest, SoundTimelinesRestartWithTheirSlide) {
    VL_SlideShow_Light show;
    show.slides = {Slide(1, 1, 1), Slide(1, 1, 1)};
    for (auto* list : {&show.slides[0]->visual_items, &show.slides[0]->sound_items}) {
        auto item = std::make_unique<MarkerItem>(u"item 1");
        item->timeline.mode.Set(VL_TimeLineControl::kRandomCycle);
        list->push_back(std::move(item));
    }
    show.Prepare();
    const auto& visual = show.slides[0]->visual_objects.at(0)->Item().timeline;
    const auto& sound = show.slides[0]->sound_objects.at(0)->Item().timeline;
    // The phases at the frame slide 0 comes back and at the frame after.
    std::vector<int> visual_phases;
    std::vector<int> sound_phases;
    bool back = false;
    for (int frame = 0; frame <= 12 * 10 && visual_phases.size() < 2; ++frame) {
        const auto before = show.CurrentSlide();
        show.Advance(static_cast<float>(frame) / 10.0f);
        back = back || (frame > 0 && show.CurrentSlide() != before &&
                        show.CurrentSlide() == show.slides[0]);
        if (back) {
            visual_phases.push_back(visual.Phase());
            sound_phases.push_back(sound.Phase());
        }
    }
    ASSERT_FALSE(sound_phases.empty()) << "slide 0 never came back";
    EXPECT_EQ(visual_phases, (std::vector<int>{kPhaseInvisible, kPhaseFadingIn}));
    EXPECT_EQ(sound_phases, visual_phases);
    EXPECT_EQ(sound.Opacity(), 0.0f);
}

TEST_F(SlideShowTest, AShowWithoutSlidesShowsBlack) {
    SceneWorld world(16, 8, false);
    VL_SlideShow_Light show;
    show.Prepare();
    show.SetPicturePosition(kPictureFill);
    show.Advance(0);
    show.Advance(1);
    show.Draw(false);
    show.ReleaseDeviceResources();
    show.RestartCurrentSlide();
    EXPECT_EQ(show.CurrentSlide(), nullptr);
    EXPECT_EQ(world.recording->Texts("Draw").size(), 0u);
    EXPECT_EQ(world.recording->Texts("Clear"), std::vector<std::string>{"Clear 1 0xFF000000"});
}

// ---- Draw order and the offscreen chain (recording device) ----

struct ChainCase {
    const char* name;
    std::vector<std::u16string> items;  // in list order
    std::vector<std::string> expected;  // targets, clears and draws, in order
};

class DrawOrderTest : public SlideShowTest, public ::testing::WithParamInterface<ChainCase> {};

const std::vector<std::string> kBordersAndFade = {
    "DrawPrimitive TriangleStrip 0 2", "DrawPrimitive TriangleStrip 4 2",
    "DrawPrimitive TriangleStrip 8 2", "DrawPrimitive TriangleStrip 12 2",
    "DrawPrimitive TriangleStrip 0 2"};

std::vector<std::string> Then(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

INSTANTIATE_TEST_SUITE_P(
    Brushes, DrawOrderTest,
    ::testing::Values(ChainCase{"NoBrush",
                                {u"item 0", u"item 1", u"item 2"},
                                Then({"Clear 1 0xFFFFFFFF", "DrawPrimitive TriangleStrip 0 2",
                                      "DrawPrimitive PointList 2 1", "DrawPrimitive PointList 1 1",
                                      "DrawPrimitive PointList 0 1"},
                                     kBordersAndFade)},
                      ChainCase{"OneBrush",
                                {u"item 0", u"brush 1", u"item 2"},
                                Then({"SetRenderTarget texture", "Clear 1 0xFFFFFFFF",
                                      "DrawPrimitive TriangleStrip 0 2",
                                      "DrawPrimitive PointList 2 1", "SetRenderTarget back buffer",
                                      "DrawPrimitive PointList 1 1", "DrawPrimitive PointList 0 1"},
                                     kBordersAndFade)},
                      ChainCase{"TwoBrushes",
                                {u"brush 0", u"item 1", u"brush 2"},
                                Then({"SetRenderTarget texture", "Clear 1 0xFFFFFFFF",
                                      "DrawPrimitive TriangleStrip 0 2", "SetRenderTarget texture",
                                      "Clear 1 0xFF000000", "DrawPrimitive PointList 2 1",
                                      "DrawPrimitive PointList 1 1", "SetRenderTarget back buffer",
                                      "DrawPrimitive PointList 0 1"},
                                     kBordersAndFade)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SlideShowTest, AFullyTransparentFadeOverlayIsNotDrawn) {
    SceneWorld world(64, 32, false);
    world.AddSolidImage(testing::PictureLink(), 8, 4, 0xFFFF0000);
    world.AddSolidImage(testing::FrameLink(), 1, 1, 0xFF00FF00);
    VL_SlideShow_Light show;
    show.slides = {Slide(1, 10, 1)};  // one slide never fades
    show.Prepare();
    show.Advance(0);
    show.Advance(5);
    world.recording->Clear();
    show.Draw(false);

    std::vector<gfx::VertexFormat> strip_formats;
    for (const auto& call : world.recording->calls) {
        if (call.text.starts_with("DrawPrimitive TriangleStrip"))
            strip_formats.push_back(call.state->format);
    }
    ASSERT_EQ(strip_formats.size(), 5u);  // the picture and its four borders
    EXPECT_NE(strip_formats.back(), gfx::VertexFormat::RhwColor);
}

// The overlay leaves blending on for the next frame's picture and borders; a frame that skips
// a transparent overlay must leave the same, so a picture with transparent texels looks alike
// whether or not a fade ran.
TEST_F(SlideShowTest, TheNextFrameDrawsWithTheSameStatesWhetherOrNotTheOverlayWasDrawn) {
    // clang-format off
    const struct {
        const char* what;
        int slides;
        std::vector<float> times;
        std::uint32_t alpha;
    } cases[] = {
        {.what = "one slide",         .slides = 1, .times = {0, 5},      .alpha = 0},
        {.what = "two, no fade",      .slides = 2, .times = {0, 5},      .alpha = 0},
        {.what = "two, mid fade-in",  .slides = 2, .times = {0, 15, 16}, .alpha = 127},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SceneWorld world(64, 32, false);
        world.AddSolidImage(testing::PictureLink(), 8, 4, 0x80FF0000);
        world.AddSolidImage(testing::FrameLink(), 1, 1, 0xFF00FF00);
        VL_SlideShow_Light show;
        for (int i = 0; i < c.slides; ++i)
            show.slides.push_back(Slide(2, 10, 2));
        show.Prepare();
        for (const float t : c.times)
            show.Advance(t);
        ASSERT_EQ(show.OverlayAlpha(), c.alpha);
        for (int frame = 0; frame < 2; ++frame) {
            world.recording->Clear();
            show.Draw(false);
        }
        const auto picture = std::find_if(
            world.recording->calls.begin(), world.recording->calls.end(),
            [](const auto& call) { return call.text.starts_with("DrawPrimitive TriangleStrip"); });
        ASSERT_NE(picture, world.recording->calls.end());
        EXPECT_EQ(picture->state->Get(gfx::RenderState::AlphaBlendEnable), 1u);
        EXPECT_EQ(world.device->GetRenderState(gfx::RenderState::AlphaBlendEnable), 1u);
    }
}

TEST_P(DrawOrderTest, BackgroundItemsLastToFirstBordersThenFade) {
    const ChainCase& c = GetParam();
    SceneWorld world(64, 32, false);
    world.AddSolidImage(testing::PictureLink(), 8, 4, 0xFFFF0000);
    world.AddSolidImage(testing::FrameLink(), 1, 1, 0xFF00FF00);
    VL_SlideShow_Light show;
    show.slides = {Slide(1, 10, 1), Slide(1, 10, 1)};
    for (const auto& name : c.items)
        show.slides[0]->visual_items.push_back(std::make_unique<MarkerItem>(name));
    show.Prepare();
    show.SetPicturePosition(kPictureFit);
    show.Advance(0);
    show.Advance(10.5f);  // halfway through the first slide's fade-out: the overlay shows
    world.recording->Clear();
    show.Draw(false);

    std::vector<std::string> seen;
    std::vector<gfx::VertexFormat> strip_formats;
    for (const auto& call : world.recording->calls) {
        if (call.text.starts_with("Draw") || call.text.starts_with("Clear") ||
            call.text.starts_with("SetRenderTarget"))
            seen.push_back(call.text);
        if (call.text.starts_with("DrawPrimitive TriangleStrip"))
            strip_formats.push_back(call.state->format);
    }
    EXPECT_EQ(seen, c.expected);
    ASSERT_EQ(strip_formats.size(), 6u);
    EXPECT_EQ(strip_formats.back(), gfx::VertexFormat::RhwColor);  // the fade overlay
    EXPECT_EQ(strip_formats.front(), gfx::VertexFormat::PosTex);   // the picture

    // Brushes read the picture so far, never the bare picture; the last one reads the pair's
    // current texture as the chain ends.
    const VL_2D_Light& layer = *show.slides[0]->image_layer;
    for (const auto& background : g_log.backgrounds) {
        EXPECT_NE(background, nullptr);
        EXPECT_NE(background, layer.PictureTexture());
    }
    if (!g_log.backgrounds.empty()) {
        EXPECT_EQ(g_log.backgrounds.back(), show.slides[0]->image_layer->OffscreenPair().Current());
    }
    EXPECT_FALSE(layer.OffscreenActive());
}

// A slide's offscreen pair lives while the slide plays: made by its first frame that draws
// through it, given back when the next slide starts, made again when it comes round.
TEST_F(SlideShowTest, OnlyThePlayingSlideHoldsItsOffscreenPair) {
    SceneWorld world(64, 32, false);
    world.AddSolidImage(testing::PictureLink(), 8, 4, 0xFFFF0000);
    world.AddSolidImage(testing::FrameLink(), 1, 1, 0xFF00FF00);
    VL_SlideShow_Light show;
    show.slides = {Slide(1, 1, 1), Slide(1, 1, 1)};
    for (const auto& slide : show.slides)
        slide->visual_items.push_back(std::make_unique<MarkerItem>(u"brush 1"));
    show.Prepare();
    const auto holds_pair = [&](std::size_t slide) {
        return show.slides[slide]->image_layer->OffscreenPair().Current() != nullptr;
    };
    // clang-format off
    const struct {
        float time;
        std::size_t playing;
        bool first_holds, second_holds;
    } frames[] = {
        {.time = 0.0f, .playing = 0, .first_holds = true,  .second_holds = false},
        {.time = 3.5f, .playing = 1, .first_holds = false, .second_holds = true},
        {.time = 7.5f, .playing = 0, .first_holds = true,  .second_holds = false},
    };
    // clang-format on
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.time);
        show.Advance(frame.time);
        show.Draw(false);
        ASSERT_EQ(IndexOf(show), frame.playing);
        EXPECT_EQ(holds_pair(0), frame.first_holds);
        EXPECT_EQ(holds_pair(1), frame.second_holds);
        EXPECT_EQ(g_log.backgrounds.back(),
                  show.CurrentSlide()->image_layer->OffscreenPair().Current());
    }
}

// ---- Pictures on demand ----

// Four slides on three embedded pictures, the last slide showing the first one's again.
// Each slide that starts has its pictures made; the next one's wait (no decoding workers),
// and those of slides neither playing nor next are let go, unless the playing or the next
// slide shows them too. The layer on screen always holds its set's texture, with texels.
TEST_F(SlideShowTest, PicturesAreMadeForThePlayingSlideAndLetGoWhenNoLongerNeeded) {
    SceneWorld world(64, 32, false);
    world.AddSolidImage(testing::FrameLink(), 1, 1, 0xFF00FF00);
    const VL_LinkKey a{u"a.bmp", 1}, b{u"b.bmp", 2}, c{u"c.bmp", 3};
    VL_DocResManager& manager = world.manager;
    std::uint32_t width = 4;
    for (const VL_LinkKey& key : {a, b, c}) {
        VL_ResourceFile file;
        file.name = key.name;
        file.data = gfx::testing::SolidBmp(width++, 2, 0x336699);
        manager.AddImageFiles(key, {file});
    }
    manager.SetDecodeWorkers(0);
    manager.SetOnDemand(true);
    manager.LoadDeviceObjects();
    ASSERT_TRUE(manager.HeldBack(a) && manager.HeldBack(b) && manager.HeldBack(c));

    VL_SlideShow_Light show;
    for (const VL_LinkKey& key : {a, b, c, a}) {
        show.slides.push_back(Slide(1, 1, 1));
        show.slides.back()->image_layer->image.Set(key);
    }
    show.Prepare();
    const auto pictures = [&](std::size_t slide) {
        const auto keys = show.SlidePictures(slide);
        return std::vector<VL_LinkKey>(keys.begin(), keys.end());
    };
    EXPECT_THAT(pictures(3), ::testing::Contains(a));
    EXPECT_THAT(pictures(1), ::testing::Not(::testing::Contains(a)));
    // clang-format off
    const struct {
        float time;
        std::size_t playing;
        bool a_made, b_made, c_made;
    } frames[] = {
        {.time = 0.0f,  .playing = 0, .a_made = true,  .b_made = false, .c_made = false},
        {.time = 3.0f,  .playing = 1, .a_made = false, .b_made = true,  .c_made = false},
        {.time = 6.5f,  .playing = 2, .a_made = false, .b_made = false, .c_made = true},
        {.time = 10.0f, .playing = 3, .a_made = true,  .b_made = false, .c_made = false},
        {.time = 13.5f, .playing = 0, .a_made = true,  .b_made = false, .c_made = false},
    };
    // clang-format on
    float t = 0;
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.time);
        PlayUntil(show, t, frame.time);
        ASSERT_EQ(IndexOf(show), frame.playing);
        EXPECT_EQ(!manager.HeldBack(a), frame.a_made);
        EXPECT_EQ(!manager.HeldBack(b), frame.b_made);
        EXPECT_EQ(!manager.HeldBack(c), frame.c_made);
        const VL_2D_Light& layer = *show.CurrentSlide()->image_layer;
        ASSERT_NE(layer.PictureTexture(), nullptr);
        EXPECT_TRUE(layer.PictureTexture()->Resident());
        EXPECT_EQ(layer.ImageWidth(), 4 + frame.playing % 3);
    }

    // A device reset while a slide plays brings back whatever of its pictures went.
    manager.ReleaseTextureSet(a);
    show.ReleaseDeviceResources();
    show.RestartCurrentSlide();
    EXPECT_FALSE(manager.HeldBack(a));

    // A show resumed elsewhere (a unit on a new device) makes that slide's pictures and lets
    // go of those of the slide it left.
    ASSERT_EQ(IndexOf(show), 0u);
    show.ResumeAt(ShowPosition{.slide = 1, .slide_start = t, .next_index = 2});
    EXPECT_FALSE(manager.HeldBack(b));
    EXPECT_TRUE(manager.HeldBack(a));
    EXPECT_EQ(show.CurrentSlide()->image_layer->ImageWidth(), 5u);
}

// The target pairs of the playing slide have their textures, at the size their items gave;
// those only other slides use have none, not even after the set-up that restores the
// playing slide's device objects. A pair two slides share stays across them.
TEST_F(SlideShowTest, TargetPairsHaveTexturesOnlyWhileTheirSlidePlays) {
    SceneWorld world(64, 32, false);
    world.AddSolidImage(testing::PictureLink(), 2, 2, 0xFF00FF00);
    world.AddSolidImage(testing::FrameLink(), 1, 1, 0xFF00FF00);
    VL_DocResManager& manager = world.manager;
    manager.SetOnDemand(true);
    manager.LoadDeviceObjects();
    VL_SlideShow_Light show;
    for (const auto& names : std::vector<std::vector<std::u16string>>{
             {u"pair 1"}, {u"pair 2"}, {u"pair 1", u"pair 3"}}) {
        show.slides.push_back(Slide(1, 1, 1));
        for (const auto& name : names)
            show.slides.back()->visual_items.push_back(std::make_unique<PairItem>(name));
    }
    show.Prepare();
    const auto made = [&](char16_t digit) {
        const VL_TargetPair& pair = manager.GetTargetPair(PairGuid(digit));
        return pair.Current() != nullptr && pair.Current()->width() == 8 &&
               pair.Current()->height() == 4;
    };
    // clang-format off
    const struct {
        float time;
        std::size_t playing;
        bool one, two, three;
    } frames[] = {
        {.time = 0.0f,  .playing = 0, .one = true,  .two = false, .three = false},
        {.time = 3.0f,  .playing = 1, .one = false, .two = true,  .three = false},
        {.time = 6.5f,  .playing = 2, .one = true,  .two = false, .three = true},
        {.time = 10.0f, .playing = 0, .one = true,  .two = false, .three = false},
    };
    // clang-format on
    float t = 0;
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.time);
        PlayUntil(show, t, frame.time);
        ASSERT_EQ(IndexOf(show), frame.playing);
        EXPECT_EQ(made(u'1'), frame.one);
        EXPECT_EQ(made(u'2'), frame.two);
        EXPECT_EQ(made(u'3'), frame.three);
    }
}

// ---- The fade on llvmpipe, in a document written and read back ----

TEST_F(SlideShowTest, FadeDarkensAWrittenDocumentByTheOverlayAlpha) {
    VL_SlideShow_Light written;
    written.slides = {Slide(2, 10, 2), Slide(2, 10, 2)};
    written.slides[1]->visual_items.push_back(std::make_unique<PlainItem>());
    const auto bytes = testing::WrittenRecord(written);
    const auto show = testing::ReadWhole<VL_SlideShow_Light>(bytes);
    ASSERT_EQ(show->slides.size(), 2u);

    SceneWorld world(16, 16, true);
    world.AddSolidImage(testing::PictureLink(), 4, 4, 0xFFFFFFFF);
    world.AddSolidImage(testing::FrameLink(), 1, 1, 0xFF000000);
    show->Prepare();
    show->SetPicturePosition(kPictureFill);
    struct Step {
        float time;
        int grey;
    };
    // Slide 1 starts at 15 (black), is half-way through its fade-in at 16, clear at 17.
    const Step steps[] = {{0, 255}, {15, 0}, {16, 128}, {17, 255}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.time);
        show->Advance(step.time);
        world.device->BeginScene();
        show->Draw(false);
        world.device->EndScene();
        const gfx::Image image = world.device->ReadPixels(nullptr);
        // Colour only: blending the overlay also blends the target's alpha.
        for (const std::uint32_t xy : {1u, 8u, 14u}) {
            const auto pixel = PixelAt(image, xy, xy);
            EXPECT_TRUE(
                Near({pixel.r, pixel.g, pixel.b, 0}, {step.grey, step.grey, step.grey, 0}, 2))
                << xy;
        }
    }
}

}  // namespace
}  // namespace vellumo
