// Effect particle systems on the recording device: the discharge's paths, their morph and
// the segment sprites; the glow's three passes; the explosion's noise offsets, sizing and
// effect parameters; the program an item's class draws with.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "params/count_limits.h"
#include "particles/explosion_constructor.h"
#include "particles/fx_obj.h"
#include "particles/glow_effect.h"
#include "particles/glowing_obj.h"
#include "particles/sprite_world.h"
#include "platform/gfx/effect.h"
#include "platform/gfx/recording.h"
#include "platform/log/warn.h"

namespace vellumo {
namespace {

using Segment = VL_DischargeFXConstructor::Segment;
using testing::CoverImage;
using testing::SpriteWorld;

// The discharge fixture uses this 640 × 480 frame.
constexpr std::uint32_t kW = 640, kH = 480;

// The size is asserted first, so a mismatch stops the comparison before any index runs past the
// shorter vector.
void ExpectFloats(const std::vector<float>& got, const std::vector<float>& want, const char* what,
                  float tolerance = 1e-5f) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(got[i], want[i], tolerance) << what << "[" << i << "]";
}

// Items on the recording device: the draws that ran through an effect in a frame, and the
// floats a draw's parameters held.
class EffectRecording : public ::testing::Test {
protected:
    // The destructor puts the seed back to 1, because jittered paths and flicker in these tests
    // draw from the shared generator.
    EffectRecording() : world(64, 32, false) {}
    ~EffectRecording() override { Srand(1); }

    // Only calls that name an effect are kept, in the order they were recorded, so tests can index
    // the passes by position.
    std::vector<const gfx::RecordedCall*> EffectDraws() const {
        std::vector<const gfx::RecordedCall*> out;
        for (const auto& call : world.world.recording->calls)
            if (!call.effect.empty())
                out.push_back(&call);
        return out;
    }
    // The recording is cleared first, so the result holds only this frame's draws and not those
    // from setup or earlier frames.
    std::vector<const gfx::RecordedCall*> Frame(float time) {
        world.world.recording->Clear();
        world.Advance(time);
        world.Draw();
        return EffectDraws();
    }
    // A missing parameter records a failure and yields an empty vector, so the following
    // ExpectFloats fails on size instead of dereferencing null.
    static std::vector<float> Floats(const gfx::RecordedCall& call, std::string_view name) {
        const gfx::RecordedParam* p = call.Param(name);
        EXPECT_NE(p, nullptr) << name;
        return p ? p->floats : std::vector<float>{};
    }

    SpriteWorld world;
};

// Warnings said while it lives.
class WarnCapture {
public:
    // The once-only warning state is reset, so a warning already given earlier in the process can
    // be captured again. The capture-free lambda receives this object through the sink's context
    // pointer.
    WarnCapture() {
        ResetWarnOnce();
        SetWarnSink([](std::string_view line,
                       void* self) { static_cast<WarnCapture*>(self)->lines.emplace_back(line); },
                    this);
    }
    // The sink is detached on destruction, so later warnings never reach a destroyed capture.
    ~WarnCapture() { SetWarnSink(nullptr, nullptr); }
    std::vector<std::string> lines;
};

void ExpectVec(Vec3 got, Vec3 want, const std::string& what, float tolerance = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what << ".x";
    EXPECT_NEAR(got.y, want.y, tolerance) << what << ".y";
    EXPECT_NEAR(got.z, want.z, tolerance) << what << ".z";
}

// The classic generator from a seed, as the reference draws it.
struct ReferenceGenerator {
    // Each step keeps the full 32-bit state but returns only bits 16..30, giving values 0..32767.
    std::uint32_t state;
    int Next() {
        state = state * 214013u + 2531011u;
        return static_cast<int>(state >> 16 & 0x7FFF);
    }
    // Each coordinate is scaled into 0..1; for example, a draw of 32767 gives 1.0.
    Vec2 Pair() {
        const float x = static_cast<float>(Next()) / 32767.0f;
        const float y = static_cast<float>(Next()) / 32767.0f;
        return {x, y};
    }
};

// [SECTION] Discharge paths

TEST(DischargePath, StraightArcsSplitEvenlyWithTheSideToTheirRight) {
    // side is direction turned a quarter turn, (dx, dy) → (dy, −dx), so (1, 0) gives (0, −1) and
    // (0, 1) gives (1, 0), as the cases list.
    struct Case {
        const char* what;
        Vec3 start, end;
        std::uint32_t count;
        std::vector<Vec3> midpoints;
        Vec3 direction, side;
        float length;
    };
    // clang-format off
    const Case cases[] = {
        {"three along x", {0, 0, 0}, {300, 0, 0}, 3,
         {{50, 0, 0}, {150, 0, 0}, {250, 0, 0}}, {1, 0, 0}, {0, -1, 0}, 100},
        {"two down y", {10, 0, 0}, {10, 200, 0}, 2,
         {{10, 50, 0}, {10, 150, 0}}, {0, 1, 0}, {1, 0, 0}, 100},
        {"one backwards", {300, 40, 0}, {100, 40, 0}, 1,
         {{200, 40, 0}}, {-1, 0, 0}, {0, 1, 0}, 200},
        // Ends that meet: no length, and axes that stay finite (along x).
        {"ends that meet", {70, 70, 0}, {70, 70, 0}, 2,
         {{70, 70, 0}, {70, 70, 0}}, {1, 0, 0}, {0, -1, 0}, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VL_DischargeFXConstructor arc;
        arc.start_point.Set(c.start);
        arc.end_point.Set(c.end);
        // With no jitter the path is straight, so every segment has the same length, end to end
        // divided by the count, e.g. 300 / 3 = 100.
        arc.jitter.Set(0);
        std::vector<Segment> path;
        arc.BuildPath(path, c.count);
        ASSERT_EQ(path.size(), c.count);
        for (std::uint32_t k = 0; k < c.count; ++k) {
            ExpectVec(path[k].midpoint, c.midpoints[k], "midpoint " + std::to_string(k));
            ExpectVec(path[k].direction, c.direction, "direction");
            ExpectVec(path[k].side, c.side, "side");
            EXPECT_NEAR(path[k].length, c.length, 1e-3f);
        }
    }
}

TEST(DischargePath, JitteredArcsWanderButEndExactlyAtTheEndPoint) {
    for (std::uint32_t seed : {1u, 7u, 1234u}) {
        SCOPED_TRACE(seed);
        Srand(seed);
        VL_DischargeFXConstructor arc;
        arc.start_point.Set({20, 300, 0});
        arc.end_point.Set({600, 100, 0});
        arc.jitter.Set(80);
        std::vector<Segment> path;
        arc.BuildPath(path, 6);
        // q walks the path end to end from the start point; each midpoint must lie half a segment
        // past q.
        Vec3 q = arc.start_point.Value();
        bool wandered = false;
        for (const Segment& s : path) {
            ExpectVec(s.midpoint, q + s.direction * (s.length / 2), "segment starts at q", 1e-2f);
            EXPECT_NEAR(Length(s.direction), 1.0f, 1e-5f);
            q = q + s.direction * s.length;
            // Any segment whose slope differs from the straight line's −200/580 counts as
            // wandering.
            wandered = wandered || std::fabs(s.direction.y / s.direction.x + 200.0f / 580) > 1e-3f;
        }
        ExpectVec(q, {600, 100, 0}, "end", 1e-2f);
        EXPECT_TRUE(wandered);
        // The seed is restored inside the loop, so the next seed's case is the only thing that
        // changes the generator.
        Srand(1);
    }
}

TEST(DischargePath, DamagedEndPointsGiveAFinitePath) {
    VL_DischargeFXConstructor arc;
    arc.start_point.Set({NAN, 10, 0});
    arc.end_point.Set({INFINITY, 10, 0});
    std::vector<Segment> path;
    arc.BuildPath(path, 3);
    for (const Segment& s : path) {
        EXPECT_TRUE(std::isfinite(s.midpoint.x) && std::isfinite(s.direction.x) &&
                    std::isfinite(s.side.y) && std::isfinite(s.length));
    }
    // The seed is restored to 1, so later tests start from the usual generator state.
    Srand(1);
}

TEST(DischargePath, SegmentCountIsBounded) {
    VL_DischargeFXConstructor arc;
    // A count far above any limit comes back clamped to limits::kSegments.
    arc.particle_count.Set(4'000'000'000u);
    EXPECT_EQ(arc.ParticleCount(), limits::kSegments);
}

// [SECTION] Discharge run time

class DischargeWorld : public ::testing::Test {
protected:
    // Both built-in arc pictures (95 and 98) and a half-transparent glow image are registered, so
    // any picture style can load. The arc is a jitter-free line from 0 to 300 in three segments.
    DischargeWorld() : world(kW, kH, false) {
        world.world.AddSolidImage(VL_ImageFileLink(VL_LinkKey{u"common_res.dll", 95}), 64, 16,
                                  0xFFFFFFFFu);
        world.world.AddSolidImage(VL_ImageFileLink(VL_LinkKey{u"common_res.dll", 98}), 64, 16,
                                  0xFFFFFFFFu);
        world.world.AddSolidImage(GlowLink(), 32, 32, 0x80FFFFFFu);
        CoverImage(arc);
        arc.start_point.Set({0, 0, 0});
        arc.end_point.Set({300, 0, 0});
        arc.jitter.Set(0);
        arc.particle_count.Set(3);
        arc.overlay_image = GlowLink();
    }
    ~DischargeWorld() override { Srand(1); }

    static VL_ImageFileLink GlowLink() { return VL_ImageFileLink(VL_LinkKey{u"glow.png", 9}); }

    SpriteWorld world;
    VL_DischargeFXConstructor arc;
};

// Each segment's sprite sits at its midpoint, with half its 100-pixel length as half width. The
// down axis is the path's side. Only the arc's outer ends reach texture coordinates 0 and 1; the
// inner ends use 0.195 and 0.805.
TEST_F(DischargeWorld, SegmentsBecomeSpritesWithCappedEnds) {
    VL_GlowingObj& object = world.AddAs<VL_GlowingObj>(arc);
    world.Advance(0.05f);
    struct Want {
        Vec3 position;
        float left, right;
    };
    const Want want[] = {
        {{50, 0, 0}, 0, 0.805f}, {{150, 0, 0}, 0.195f, 0.805f}, {{250, 0, 0}, 0.195f, 1.0f}};
    ASSERT_EQ(object.Particles().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const Particle& p = object.Particles()[i];
        SCOPED_TRACE(i);
        ExpectVec(p.position, want[i].position, "position");
        ExpectVec(p.right_axis, {1, 0, 0}, "right axis");
        ExpectVec(p.down_axis, {0, -1, 0}, "down axis");
        EXPECT_FLOAT_EQ(p.half_width, 50);
        EXPECT_FLOAT_EQ(p.half_height, 25);  // sprite size 50
        EXPECT_FLOAT_EQ(p.tex_left, want[i].left);
        EXPECT_FLOAT_EQ(p.tex_right, want[i].right);
    }
}

// Morph speed 5 over steps of 0.002 s adds 0.01 a frame, so a blend reaches a half after about 50
// frames and 500 frames should give at least 9 switches.
TEST_F(DischargeWorld, TheBlendReachesAHalfJustBeforeEachSwitch) {
    arc.jitter.Set(60);
    arc.morph_speed.Set(50);  // 5.0
    VL_GlowingObj& object = world.AddAs<VL_GlowingObj>(arc);
    auto& discharge = static_cast<VL_DischargeFXConstructor&>(object.Glow());
    // The switch is decided before the frame's clock moves on, so a switch frame already
    // shows one frame step of blend, and the frame before it up to one step past a half.
    constexpr float kStep = 0.002f;
    float largest_before_switch = 0, previous = 0;
    int switches = 0;
    for (int frame = 1; frame <= 500; ++frame) {
        // The next path is copied before advancing; after a switch it has become the current path,
        // which is how a switch is detected.
        const std::vector<Segment> before = discharge.NextPath();
        world.Advance(static_cast<float>(frame) * kStep);
        const float m = discharge.MorphFactor();
        const bool switched = discharge.CurrentPath()[1].midpoint == before[1].midpoint;
        if (switched) {
            ++switches;
            largest_before_switch = std::max(largest_before_switch, previous);
            EXPECT_NEAR(m, 5 * kStep, 1e-4f) << "a switch starts the blend over, frame " << frame;
        }
        // Every segment sits at the blend of the two paths.
        const Segment& a = discharge.CurrentPath()[1];
        const Segment& b = discharge.NextPath()[1];
        ExpectVec(object.Particles()[1].position, a.midpoint + (b.midpoint - a.midpoint) * m,
                  "blended midpoint", 1e-3f);
        previous = m;
    }
    EXPECT_GE(switches, 9);
    EXPECT_GE(largest_before_switch, 0.5f);
    EXPECT_LE(largest_before_switch, 0.5f + 5 * kStep + 1e-4f);
}

// Each case scripts the two draws the update takes and checks which texture rows it picks. The
// turn time records the frame time of 0.5.
TEST_F(DischargeWorld, FlickerPicksTheRowsFromTwoDraws) {
    struct Case {
        int r1, r2;
        float top, bottom;
    };
    const Case cases[] = {
        {0, 0, 0.5f, 1.0f}, {1, 0, 0.0f, 0.5f}, {2, 1, 1.0f, 0.5f}, {3, 3, 0.5f, 0.0f}};
    arc.particle_count.Set(1);  // one segment: its path takes no draws
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r1 * 10 + c.r2);
        VL_DischargeFXConstructor item;
        item.start_point.Set({0, 0, 0});
        item.end_point.Set({100, 0, 0});
        Particle p;
        std::vector<Segment> unused;
        item.InitParticle(p);
        item.AdvanceFrame(0.5f);
        item.PrepareEffect();
        // The script is installed only after init, advance and prepare, so any draws those calls
        // take cannot use the scripted values.
        ScopedRandomScript script({c.r1, c.r2});
        item.UpdateParticle(p);
        EXPECT_FLOAT_EQ(p.tex_top, c.top);
        EXPECT_FLOAT_EQ(p.tex_bottom, c.bottom);
        EXPECT_FLOAT_EQ(p.last_turn_time, 0.5f);
    }
}

// After the count is lowered, all five particles are still stepped, but only the first three are
// drawn, and the sprite capacity follows the new count.
TEST_F(DischargeWorld, ALoweredCountStepsTheRestWithoutASegment) {
    arc.particle_count.Set(5);
    VL_GlowingObj& object = world.AddAs<VL_GlowingObj>(arc);
    world.Advance(0.05f);
    object.Glow().particle_count.Set(3);
    for (float t = 0.1f; t < 0.5f; t += 0.05f)
        world.Advance(t);
    ASSERT_EQ(object.Particles().size(), 5u);
    EXPECT_FLOAT_EQ(object.Particles()[2].tex_right, 1.0f) << "the third is the last drawn";
    EXPECT_EQ(object.SpriteCapacity(), 3u);
}

TEST_F(DischargeWorld, PictureStyleChoosesTheBuiltInArc) {
    // Style 1 picks picture 95, while styles 0 and 2 both pick 98; the image link set by the test
    // is replaced either way.
    for (auto [style, id] : {std::pair{1, 95}, {0, 98}, {2, 98}}) {
        arc.picture_style.Set(style);
        arc.sprite_image = VL_ImageFileLink(VL_LinkKey{u"ignored.png", 4});
        world.objects.clear();
        VL_GlowingObj& object = world.AddAs<VL_GlowingObj>(arc);
        EXPECT_EQ(object.Glow().sprite_image.Key(), (VL_LinkKey{u"common_res.dll", id}));
        ASSERT_NE(object.Glow().LoadedEffect(), nullptr);
        EXPECT_EQ(object.Glow().LoadedEffect()->name(), "Discharge glow");
        // The sprite texture is the first texture of the chosen picture's set.
        EXPECT_EQ(object.Glow().SpriteTexture(),
                  world.world.manager.GetTextureSet(object.Glow().sprite_image).textures[0]);
    }
}

// [SECTION] Glow passes

class GlowPasses : public EffectRecording {
protected:
    GlowPasses() {
        world.world.AddSolidImage(VL_ImageFileLink(VL_LinkKey{u"common_res.dll", 95}), 64, 16,
                                  0xFFFFFFFFu);
        // The glow texture is kept, so the first pass can be shown to sample it.
        glow_texture = world.world.AddSolidImage(GlowLink(), 32, 32, 0x80FFFFFFu);
        CoverImage(arc);
        arc.start_point.Set({0, 10, 0});
        arc.end_point.Set({60, 10, 0});
        arc.particle_count.Set(3);
        arc.overlay_image = GlowLink();
        arc.glow_strength.Set(80);
    }
    static VL_ImageFileLink GlowLink() { return VL_ImageFileLink(VL_LinkKey{u"glow.png", 9}); }

    VL_DischargeFXConstructor arc;
    std::shared_ptr<gfx::Texture> glow_texture;
};

// There are three effect draws in a fixed order: the glow into its target with max blending, the
// composite by blend mode (screen only for mode 1; modes 0 and 2 use normal), then the sprites.
// The composite samples the target's current texture.
TEST_F(GlowPasses, GlowIntoItsTargetThenCompositeByBlendModeThenSprites) {
    struct Case {
        std::int32_t blend_mode;
        const char* composite;
    };
    const Case cases[] = {{0, "Blend_Normal"}, {1, "Blend_Screen"}, {2, "Blend_Normal"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blend_mode);
        arc.blend_mode.Set(c.blend_mode);
        world.objects.clear();
        const VL_GlowingObj& object = world.AddAs<VL_GlowingObj>(arc);
        ASSERT_NE(object.Target(), nullptr);
        EXPECT_EQ(object.Target()->Width(), 512u);
        const auto draws = Frame(0.5f);
        ASSERT_EQ(draws.size(), 3u);
        EXPECT_EQ(draws[0]->effect, "Discharge glow/Blend_Max/0");
        EXPECT_EQ(draws[1]->effect, std::string("Discharge glow/") + c.composite + "/0");
        EXPECT_EQ(draws[2]->effect, "Discharge glow/Common/0");
        EXPECT_EQ(draws[0]->Param("Texture1")->texture, glow_texture);
        EXPECT_EQ(draws[1]->Param("Texture2")->texture, object.Target()->Current());
        EXPECT_EQ(draws[2]->Param("Texture1")->texture, object.Glow().SpriteTexture());
        // Glow colour red 0, green 153, blue 255; strength 0.8 at full opacity.
        ExpectFloats(Floats(*draws[1], "BlendColor"), {0, 0.6f, 1.0f, 0.8f}, "BlendColor");
        // The glow target is cleared to transparent black, with no depth buffer to clear.
        const auto clears = world.world.recording->Texts("Clear");
        ASSERT_FALSE(clears.empty());
        EXPECT_NE(std::find(clears.begin(), clears.end(), "Clear 1 0x00000000"), clears.end())
            << ::testing::PrintToString(clears);
    }
}

// [SECTION] Explosion

TEST(ExplosionOffsets, OneSeedGivesOneSequenceAndLeavesTheSceneGeneratorAlone) {
    // Two items with the same seed must give identical offsets, matching pairs from a reference
    // seeded alike, while the scene's generator, seeded 5, is left untouched.
    VL_ExplosionConstructor first, second;
    first.seed.Set(77);
    second.seed.Set(77);
    ReferenceGenerator reference{77};
    Srand(5);
    for (int k = 0; k < 6; ++k) {
        first.DrawOffset();
        second.DrawOffset();
        const Vec2 want = reference.Pair();
        EXPECT_FLOAT_EQ(first.OffsetB().x, want.x) << k;
        EXPECT_FLOAT_EQ(first.OffsetB().y, want.y) << k;
        EXPECT_EQ(first.OffsetB(), second.OffsetB()) << k;
    }
    // The draw count starts at 1, so six offsets give 7, and a hidden item goes back to 1.
    EXPECT_EQ(first.Draws(), 7);
    ReferenceGenerator scene{5};
    EXPECT_EQ(Rand(), scene.Next()) << "the scene's generator did not move";
    // A reset starts the sequence over.
    first.ResetAnimation();
    first.DrawOffset();
    EXPECT_EQ(first.OffsetB(), (ReferenceGenerator{77}.Pair()));
    // Free random draws from the scene's generator.
    first.free_random.Set(1);
    // With free random on, the offset comes from the scene's generator, so seeding it with 9 fixes
    // the pair.
    Srand(9);
    first.DrawOffset();
    EXPECT_EQ(first.OffsetB(), (ReferenceGenerator{9}.Pair()));
    Srand(1);
}

class ExplosionWorld : public EffectRecording {
protected:
    // Solid gradient and noise images are kept, so the main pass can be checked to bind them. The
    // window fades in over 0..2 and out over 8..10.
    ExplosionWorld() {
        gradient = world.world.AddSolidImage(GradientLink(), 16, 1, 0xFFFFFFFFu);
        noise = world.world.AddSolidImage(NoiseLink(), 8, 8, 0xFF808080u);
        blast.sprite_image = GradientLink();
        blast.overlay_image = NoiseLink();
        blast.position.Set({32, 16, 0});
        blast.sprite_size.Set(21);
        blast.tint.Set(0x3366FF);           // red 255, green 102, blue 51
        blast.second_colour.Set(0x000033);  // red 51
        blast.drift_direction.Set(90);
        blast.drift_speed.Set(200);  // one pixel of drift per second
        blast.timeline.mode.Set(VL_TimeLineControl::kWindows);
        blast.timeline.AddWindow({.start = 0, .end = 10, .fade_in_end = 2, .fade_out_start = 8});
    }
    static VL_ImageFileLink GradientLink() { return VL_ImageFileLink(VL_LinkKey{u"g.png", 11}); }
    static VL_ImageFileLink NoiseLink() { return VL_ImageFileLink(VL_LinkKey{u"n.png", 12}); }

    VL_ExplosionConstructor blast;
    std::shared_ptr<gfx::Texture> gradient, noise;
};

// Worked case: at 0.2 s the opacity is 0.1, so the half size is 10 × (0.25 + 0.075) = 3.25. Once
// hidden at 12 s the size is 0.
TEST_F(ExplosionWorld, FadingInGrowsFromAQuarterAndHiddenItIsGone) {
    struct Case {
        float time;
        int phase;
        float half;  // (21 / 2 = 10) × (0.25 + 0.75 o)
        float pulse;
    };
    const Case cases[] = {
        {0.2f, kPhaseFadingIn, 10 * (0.25f + 0.75f * 0.1f), 0.5f},
        {1.0f, kPhaseFadingIn, 10 * 0.625f, 1.0f},  // opacity 0.5: 62.5 % of the size
        {5.0f, kPhaseVisible, 10, 1.0f},
        {12.0f, kPhaseInvisible, 0, 1.0f},
    };
    VL_FXObj& object = world.AddAs<VL_FXObj>(blast);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        world.Advance(c.time);
        ASSERT_EQ(object.Effects().timeline.Phase(), c.phase);
        const Particle& p = object.Particles()[0];
        ExpectVec(p.position, {32, 16, 0}, "position");
        EXPECT_NEAR(p.half_width, c.half, 1e-4f);
        EXPECT_NEAR(p.half_height, c.half, 1e-4f);
        EXPECT_NEAR(p.pulse, c.pulse, 1e-5f);
    }
    auto& item = static_cast<VL_ExplosionConstructor&>(object.Effects());
    EXPECT_EQ(item.Draws(), 1) << "hidden, the noise starts over";
    EXPECT_EQ(item.OffsetB(), Vec2{});
}

// Each whole unit of item clock draws a new pair, and the previous second offset becomes the
// first. At clock 0.5 the offsets are (0, first); at 1.25 they are (first, second).
TEST_F(ExplosionWorld, MainGetsTheOffsetsOfTheSecondTheDriftAndTheFades) {
    blast.seed.Set(3);
    VL_FXObj& object = world.AddAs<VL_FXObj>(blast);
    ReferenceGenerator reference{3};
    const Vec2 first = reference.Pair(), second = reference.Pair();
    // The explosion's speed 100 runs its clock at twice the slide's time.
    struct Case {
        float time, clock;
        Vec2 a, b;
        float fade_in, fade_out;
    };
    // phase_1st is (1 − elapsed fraction of the 2 s fade-in) × 2, e.g. (1 − 0.25/2) × 2 = 1.75. At
    // 9 s, one second into the fade-out gives 0.5.
    const Case cases[] = {
        {0.25f, 0.5f, {}, first, (1 - 0.125f) * 2, 0},
        {0.625f, 1.25f, first, second, (1 - 0.3125f) * 2, 0},
        {9.0f, 18.0f, {}, {}, 0, 0.5f},  // checked for the fade only
    };
    float previous = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        // Whole frames of 1/16 s, so the clocks are exact and the drift's steps uncapped.
        for (float t = previous + 0.0625f; t <= c.time + 1e-6f; t += 0.0625f)
            world.Advance(t);
        previous = c.time;
        ASSERT_FLOAT_EQ(object.Effects().ItemClock(), c.clock);
        world.world.recording->Clear();
        world.Draw();
        const auto draws = EffectDraws();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0]->effect, "Explosion/Main/0");
        // time carries the clock's fraction and its complement; for example, clock 1.25 gives
        // {0.25, 0.75}.
        const float f = c.clock - std::floor(c.clock);
        ExpectFloats(Floats(*draws[0], "time"), {f, 1 - f}, "time");
        ExpectFloats(Floats(*draws[0], "phase_1st"), {c.fade_in}, "phase_1st");
        ExpectFloats(Floats(*draws[0], "phase_3rd"), {c.fade_out, 1 - c.fade_out}, "phase_3rd");
        ExpectFloats(Floats(*draws[0], "noise_params"), {0.79f, 0.15f, 0.42f}, "noise_params");
        // The tint 0x3366FF holds red in its low byte, giving 1, 0.4 and 0.2; the second colour
        // 0x000033 gives red 0.2.
        ExpectFloats(Floats(*draws[0], "color1"), {1.0f, 0.4f, 0.2f}, "color1");
        ExpectFloats(Floats(*draws[0], "color2"), {0.2f, 0, 0}, "color2");
        EXPECT_EQ(draws[0]->Param("GradientTex")->texture, gradient);
        EXPECT_EQ(draws[0]->Param("NoiseTex")->texture, noise);
        if (c.time < 2) {
            // Drift 90°: (−cos, sin) × one pixel per unit of item clock.
            const float d = c.clock;
            ExpectFloats(Floats(*draws[0], "noise_shift"), {c.a.x, c.a.y + d, c.b.x, c.b.y + d},
                         "noise_shift", 1e-4f);
        }
    }
}

// [SECTION] Programs by the asking item's class

TEST(EffectOfClass, ADocumentsEffectIsDrawnWithTheProgramOfTheAskingClass) {
    const auto bytes = [](std::string_view text) {
        return std::vector<std::uint8_t>(text.begin(), text.end());
    };
    // When program is null, no program is expected. When warned is set, exactly one warning is
    // expected for a stored file that declares names other than the asking class uses.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> stored;
        const char* asking;
        const char* program;  // null: none
        bool warned;
    };
    const Case cases[] = {
        {"declares our names", bytes("Main noise_shift noise_params GradientTex"),
         "VL_ExplosionConstructor", "Explosion", false},
        {"declares other names", bytes("Main Texture1 Common"), "VL_ExplosionConstructor",
         "Explosion", true},
        {"no bytes at all", {}, "VL_ExplosionConstructor", "Explosion", false},
        {"a class without a program of its own", bytes("Main noise_shift"), "VL_FogConstructor",
         nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpriteWorld world(32, 32, false);
        const VL_LinkKey key{u"fireball.fx", 0};
        // With no bytes, nothing is stored, and the asking class still gets its own program.
        if (!c.stored.empty()) {
            VL_ResourceFile file;
            file.data = c.stored;
            world.world.manager.AddStoredFiles(key, {file});
            world.world.manager.LoadDeviceObjects();
        }
        // The capture starts after loading, so only warnings given while the effect is looked up
        // are counted.
        WarnCapture warnings;
        const auto effect = world.world.manager.GetEffect(VL_HLSLEffectFile(key), c.asking);
        const std::vector<std::string>& lines = warnings.lines;
        if (c.program == nullptr) {
            EXPECT_EQ(effect, nullptr);
            continue;
        }
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->name(), c.program);
        EXPECT_EQ(lines.size(), c.warned ? 1u : 0u) << ::testing::PrintToString(lines);
        // A second lookup returns the same object, so the program is reused rather than rebuilt.
        EXPECT_EQ(world.world.manager.GetEffect(VL_HLSLEffectFile(key), c.asking), effect);
    }
}

// An empty link yields a program only when the asking class has one of its own, as the explosion
// does.
TEST(EffectOfClass, AnEmptyLinkReachesNoProgramWithoutAClass) {
    SpriteWorld world(32, 32, false);
    EXPECT_EQ(world.world.manager.GetEffect(VL_HLSLEffectFile()), nullptr);
    EXPECT_EQ(world.world.manager.GetEffect(VL_HLSLEffectFile(), "VL_FogConstructor"), nullptr);
    const auto effect =
        world.world.manager.GetEffect(VL_HLSLEffectFile(), "VL_ExplosionConstructor");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->name(), "Explosion");
}

// Module id 97 in common_res.dll, asked for by the discharge class, resolves to the glow program.
TEST(EffectOfClass, TheGlowProgramIsNamedByItsModuleId) {
    SpriteWorld world(32, 32, false);
    const auto effect = world.world.manager.GetEffect(VL_HLSLEffectFile(97, u"common_res.dll"),
                                                      "VL_DischargeFXConstructor");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->name(), "Discharge glow");
}

}  // namespace
}  // namespace vellumo
