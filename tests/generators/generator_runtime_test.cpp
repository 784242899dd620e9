// Generators at run time on the recording device: the quad builders, the particle modifiers,
// emission, smoke, plants and static animations.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "generator_world.h"
#include "generators/generator_particle.h"
#include "generators/generator_quad.h"
#include "generators/origin_generator.h"
#include "generators/single_rect_gn.h"
#include "generators/smoke.h"
#include "params/count_limits.h"
#include "platform/gfx/recording.h"

namespace vellumo {
namespace {

using testing::GeneratorWorld;
using testing::HoldFadingIn;
using testing::HoldHidden;
using testing::MeshVertices;

constexpr float kEps = 1e-4f;

// Checks each component within the tolerance and tags a failure with what and the axis.
void ExpectVec(Vec3 got, Vec3 want, const std::string& what, float tolerance = kEps) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what << ".x";
    EXPECT_NEAR(got.y, want.y, tolerance) << what << ".y";
    EXPECT_NEAR(got.z, want.z, tolerance) << what << ".z";
}

Vec3 At(const SpriteVertex& v) {
    return {v.x, v.y, v.z};
}

// Counts recorded indexed draws; tests compare the count before and after adding a generator, so
// only the difference matters.
std::size_t IndexedDraws(const GeneratorWorld& world) {
    return world.world.recording->Texts("DrawIndexedPrimitive").size();
}

VL_ImageFileLink PuffLink() {
    return VL_ImageFileLink(VL_LinkKey{u"puff.png", 11});
}

// ---- Quad builders and colours ----

TEST(GeneratorQuads, UprightAndOrientedQuadsPlaceTheirCornersInSpriteOrder) {
    struct Case {
        const char* what;
        GeneratorQuad quad;
        Vec3 corners[4];  // bottom-left, top-left, bottom-right, top-right
    };
    // c = √0.5, the cosine and sine of 45 degrees, so (c, c) and (−c, c) are unit axes turned by
    // 45 degrees.
    const float c = std::sqrt(0.5f);
    // Bottom has the larger y because screen y grows downward: the 20 × 10 quad at (100, 50) spans
    // x 90..110 and y 45..55. For the turned quad, size 2 / c gives a half size of 1 / c, so the
    // half axes are (1, 1) and (−1, 1), and bottom-left is (10 − 1 − 1, 10 − 1 + 1) = (8, 10).
    const Case cases[] = {
        {"upright 20 x 10 at (100, 50)",
         UprightQuad({100, 50, 3}, 20, 10),
         {{90, 55, 3}, {90, 45, 3}, {110, 55, 3}, {110, 45, 3}}},
        {"oriented, axes as the screen",
         OrientedQuad({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 8),
         {{-4, 4, 0}, {-4, -4, 0}, {4, 4, 0}, {4, -4, 0}}},
        {"oriented, turned 45 degrees",
         OrientedQuad({10, 10, 0}, {c, c, 0}, {-c, c, 0}, 2 / c),
         {{8, 10, 0}, {10, 8, 0}, {10, 12, 0}, {12, 10, 0}}},
    };
    // Unflipped, u is 0 on the left and v is 1 at the bottom, and every corner starts opaque
    // white.
    const float us[4] = {0, 0, 1, 1}, vs[4] = {1, 0, 1, 0};
    for (const Case& t : cases)
        for (int k = 0; k < 4; ++k) {
            ExpectVec(At(t.quad[k]), t.corners[k],
                      std::string(t.what) + " corner " + std::to_string(k));
            EXPECT_EQ(t.quad[k].u, us[k]) << t.what;
            EXPECT_EQ(t.quad[k].v, vs[k]) << t.what;
            EXPECT_EQ(t.quad[k].colour, 0xFFFFFFFFu) << t.what;
        }
}

TEST(GeneratorQuads, FlipsSwapTextureColumnsAndRows) {
    struct Case {
        bool horizontal, vertical;
        float u[4], v[4];
    };
    // A horizontal flip swaps u between the columns and a vertical flip swaps v between the rows;
    // both flags do both.
    const Case cases[] = {
        {false, false, {0, 0, 1, 1}, {1, 0, 1, 0}},
        {true, false, {1, 1, 0, 0}, {1, 0, 1, 0}},
        {false, true, {0, 0, 1, 1}, {0, 1, 0, 1}},
        {true, true, {1, 1, 0, 0}, {0, 1, 0, 1}},
    };
    for (const Case& t : cases) {
        GeneratorQuad quad = UprightQuad({5, 5, 0}, 4, 4);
        const GeneratorQuad before = quad;
        FlipQuad(quad, t.horizontal, t.vertical);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(quad[k].u, t.u[k]) << t.horizontal << t.vertical << " vertex " << k;
            EXPECT_EQ(quad[k].v, t.v[k]) << t.horizontal << t.vertical << " vertex " << k;
            EXPECT_EQ(At(quad[k]), At(before[k])) << "positions stay";
        }
    }
}

TEST(GeneratorQuads, ColourFractionsRoundToBytesAndClampOutsideTheRange) {
    struct Case {
        float r, g, b, a;
        std::uint32_t argb;
    };
    // Each fraction is scaled by 255, has 0.5 added and is truncated. In the last case 0.998 gives
    // 254.99, so 254; 0.002 gives 1.01, so 1; and alpha 0.0019 gives 0.98, so 0.
    const Case cases[] = {
        {1, 0, 0, 1, 0xFFFF0000u},
        {0.5f, 0.25f, 0.0f, 0.5f, 0x80804000u},        // 127.5 + 0.5 and 63.75 + 0.5 truncate
        {2.0f, -1.0f, 1.0f, 1.5f, 0xFFFF00FFu},        // above 1 and below 0
        {NAN, INFINITY, -INFINITY, NAN, 0x0000FF00u},  // not a number is 0
        {0.998f, 0.002f, 0.999f, 0.0019f, 0x00FE01FFu},
    };
    for (const Case& t : cases)
        EXPECT_EQ(FractionsToArgb(t.r, t.g, t.b, t.a), t.argb) << t.r << " " << t.g << " " << t.a;
    // Red is the low byte of a colour parameter.
    EXPECT_EQ(ColourToArgb(MediaColor(0x00336699), 1.0f), 0xFF996633u);
}

// ---- Particles ----

TEST(GeneratorParticles, EachModifierStepsItsOwnQuantity) {
    using Kind = ParticleModifier::Kind;
    // One shared start; each case steps a fresh copy with a single modifier, so every quantity
    // that modifier does not own must stay as it starts.
    GeneratorParticle start;
    start.life = 2;
    start.position = {10, 20, 0};
    start.velocity = {4, -6, 0};
    start.acceleration = {2, 10, 0};
    start.size_factor = 0.5f;
    start.alpha_factor = 0.4f;

    struct Case {
        const char* what;
        ParticleModifier modifier;
        float dt;
        Vec3 position, velocity;
        float size, alpha;
        Vec3 right;
    };
    // The fade cases read a modifier as a rate per second and a life threshold. Early fade with
    // life 2 above 1.5 adds 2 · 0.1 to reach 0.6, but does nothing at exactly 2. Late fade with
    // life 2 below 2.5 takes away 1 · 0.1 to reach 0.3. Growth adds 0.25 · 2 to 0.5, and spin at
    // 45 degrees a second for 2 s turns right from (1, 0) to (0, 1).
    const Case cases[] = {
        // 10 + 4·0.5 + 2·0.125 and 20 − 3 + 10·0.125; then v += a·dt
        {"motion", {Kind::Motion}, 0.5f, {12.25f, 18.25f, 0}, {5, -1, 0}, 0.5f, 0.4f, {1, 0, 0}},
        {"growth", {Kind::Growth, 0.25f}, 2, {10, 20, 0}, {4, -6, 0}, 1.0f, 0.4f, {1, 0, 0}},
        {"early fade above its threshold",
         {Kind::EarlyFade, 2, 1.5f},
         0.1f,
         {10, 20, 0},
         {4, -6, 0},
         0.5f,
         0.6f,
         {1, 0, 0}},
        {"early fade at its threshold",
         {Kind::EarlyFade, 2, 2},
         0.1f,
         {10, 20, 0},
         {4, -6, 0},
         0.5f,
         0.4f,
         {1, 0, 0}},
        {"late fade below its threshold",
         {Kind::LateFade, 1, 2.5f},
         0.1f,
         {10, 20, 0},
         {4, -6, 0},
         0.5f,
         0.3f,
         {1, 0, 0}},
        {"late fade above its threshold",
         {Kind::LateFade, 1, 1},
         0.1f,
         {10, 20, 0},
         {4, -6, 0},
         0.5f,
         0.4f,
         {1, 0, 0}},
        {"spin a quarter turn",
         {Kind::Spin, 45},
         2,
         {10, 20, 0},
         {4, -6, 0},
         0.5f,
         0.4f,
         {0, 1, 0}},
    };
    for (const Case& t : cases) {
        GeneratorParticle p = start;
        ApplyModifier(p, t.modifier, t.dt);
        ExpectVec(p.position, t.position, std::string(t.what) + " position");
        ExpectVec(p.velocity, t.velocity, std::string(t.what) + " velocity");
        EXPECT_NEAR(p.size_factor, t.size, kEps) << t.what;
        EXPECT_NEAR(p.alpha_factor, t.alpha, kEps) << t.what;
        ExpectVec(p.right, t.right, std::string(t.what) + " right");
        // The down vector turns with the right vector.
        ExpectVec(p.down, {-t.right.y, t.right.x, 0}, std::string(t.what) + " down");
    }
}

class OriginEmission : public ::testing::Test {
protected:
    OriginEmission() {
        generator.rate.Set(10);
        generator.life.Set(100);  // 4 s: nothing dies during these tests
        generator.speed.Set(50);
    }
    ~OriginEmission() override { Srand(1); }

    std::size_t Live() const { return generator.LiveParticles().size(); }

    VL_ParticleOriginGenerator generator;
};

TEST_F(OriginEmission, RateTenEmitsOneParticleEveryTenthOfASecondAndHalfAsManyAtHalfOpacity) {
    struct Case {
        float opacity;
        float step;
        int steps;
        std::size_t emitted;
    };
    // Rate 10 pays one particle per 0.1 s, but only after the first interval: 11 steps of 0.1 s
    // emit 10, and 21 steps of 0.05 s also emit 10. At opacity 0.5 it pays 5 a second, so 3 steps
    // give 1 and 21 give 10; opacity 0 emits nothing.
    const Case cases[] = {
        {1.0f, 0.1f, 1, 0},  // the first tenth is owed, not yet paid
        {1.0f, 0.1f, 2, 1}, {1.0f, 0.1f, 11, 10}, {1.0f, 0.05f, 21, 10},
        {0.5f, 0.1f, 3, 1}, {0.5f, 0.1f, 21, 10}, {0.0f, 0.1f, 30, 0},
    };
    for (const Case& t : cases) {
        // Each case uses its own generator, not the fixture's, so counts never carry over between
        // cases.
        VL_ParticleOriginGenerator g;
        g.rate.Set(10);
        g.life.Set(100);
        HoldFadingIn(g.timeline, t.opacity);
        for (int i = 0; i < t.steps; ++i)
            g.StepParticles(t.step);
        EXPECT_EQ(g.LiveParticles().size(), t.emitted)
            << "opacity " << t.opacity << ", " << t.steps << " steps of " << t.step;
    }
}

TEST_F(OriginEmission, AStepOfASecondAtSpeedFiftyCountsAsAFifthOfASecond) {
    // The local smoke is stepped directly; object holds a separate fresh smoke and serves only as
    // the argument StepGenerator takes.
    VL_Smoke smoke;  // its particles move
    // Wind 50 gives zero acceleration (see the wind test), so the puff then moves in a straight
    // line.
    smoke.wind.Set(50);
    smoke.life.Set(100);
    smoke.speed.Set(50);
    VL_ParticlesObj object(std::make_unique<VL_Smoke>());
    // A step at time 0 sets the clock, so the later step at 1.0 is a frame one second long.
    smoke.StepGenerator(0, object);
    smoke.rate.Set(1000);
    smoke.StepParticles(0.0015f);  // exactly one puff, at the origin
    ASSERT_EQ(smoke.LiveParticles().size(), 1u);
    // Rate 0 keeps new puffs out of the one-second frame, so only the first puff is checked.
    smoke.rate.Set(0);
    smoke.StepGenerator(1.0f, object);
    // Direction 0: to the right at 100 px/s, for 0.2 s.
    ExpectVec(smoke.LiveParticles()[0].position, {20, 0, 0}, "after a one-second frame");
    // Life 100 is 4 s, and the frame used 0.2 s of it.
    EXPECT_NEAR(smoke.LiveParticles()[0].life, 4.0f - 0.2f, kEps);
}

TEST_F(OriginEmission, ALifeOfZeroDiesInTheFirstStepAfterItsEmission) {
    // The first step only owes its interval. The second emits one particle whose life is already
    // 0, yet it still counts as live. With rate 0, the third step removes it without adding
    // another.
    generator.life.Set(0);
    generator.StepParticles(0.1f);
    generator.StepParticles(0.1f);
    ASSERT_EQ(Live(), 1u);
    EXPECT_EQ(generator.LiveParticles()[0].life, 0.0f);
    generator.rate.Set(0);
    generator.StepParticles(0.1f);
    EXPECT_EQ(Live(), 0u);
}

TEST_F(OriginEmission, ParticlesStartFromTheOriginInTheStoredDirection) {
    struct Case {
        std::uint32_t degrees;
        Vec3 velocity;
    };
    const Case cases[] = {
        {0, {100, 0, 0}}, {90, {0, -100, 0}}, {180, {-100, 0, 0}}, {270, {0, 100, 0}}};
    for (const Case& t : cases) {
        VL_ParticleOriginGenerator g;
        g.direction.Set(t.degrees);
        g.origin.Set({320, 240, 0});
        // Life 25 makes 1 s, on the same scale as 100 making 4 s.
        g.life.Set(25);
        const GeneratorParticle p = g.EmitParticle();
        ExpectVec(p.velocity, t.velocity, "direction " + std::to_string(t.degrees));
        ExpectVec(p.position, {320, 240, 0}, "origin");
        EXPECT_NEAR(p.life, 1.0f, kEps);
        EXPECT_EQ(p.size_factor, 100.0f);
        EXPECT_EQ(p.alpha_factor, 1.0f);
        EXPECT_EQ(p.modifier_count, 0);
    }
}

TEST_F(OriginEmission, AGeneratorHiddenForAnHourOwesNoMoreThanAMoment) {
    // 3600 · 5 steps of 0.2 s is an hour hidden; nothing is emitted, and the owed time is held to
    // one 0.2 s frame.
    HoldHidden(generator.timeline);
    for (int i = 0; i < 3600 * 5; ++i)
        generator.StepParticles(0.2f);
    EXPECT_EQ(Live(), 0u);
    EXPECT_LE(generator.OwedTime(), 0.2f + kEps);
    HoldFadingIn(generator.timeline, 1.0f);
    generator.StepParticles(0.1f);
    // At most what one interval and one longest frame pay for: 0.1 s + 0.2 s + 0.1 s.
    EXPECT_LE(Live(), 3u);
    EXPECT_GE(Live(), 2u);
}

TEST_F(OriginEmission, ADamagedRateStopsAtTheCeilingOfLiveParticles) {
    // Four billion per second would ask for 800 million particles in 0.2 s; the count stops at
    // limits::kGeneratorParticles, and a further step does not go past it.
    generator.rate.Set(4000000000u);
    generator.StepParticles(0.2f);
    EXPECT_EQ(Live(), limits::kGeneratorParticles);
    generator.StepParticles(0.2f);
    EXPECT_EQ(Live(), limits::kGeneratorParticles);
}

// ---- Smoke ----

class SmokeTest : public ::testing::Test {
protected:
    // A 640 × 480 world with a half-transparent 16 × 16 puff picture; smoke goes up from (320,
    // 400) with wind 50, so it has no sideways drift.
    SmokeTest() : world(640, 480, false) {
        world.world.AddSolidImage(PuffLink(), 16, 16, 0x80FFFFFFu);
        smoke.pictures = {PuffLink()};
        smoke.direction.Set(90);
        smoke.wind.Set(50);
        smoke.life.Set(100);
        smoke.size.Set(64);
        smoke.speed.Set(50);
        smoke.origin.Set({320, 400, 0});
        smoke.primary_colour.Set(0x00FFFFFF);
        smoke.primary_opacity.Set(100);
    }

    GeneratorWorld world;
    VL_Smoke smoke;
};

TEST_F(SmokeTest, WindIsTwicePercentLessAHundred) {
    // Acceleration x is 2 · percent − 100: 75 gives 50 and 0 gives −100.
    const std::pair<std::uint32_t, float> cases[] = {{50, 0}, {75, 50}, {100, 100}, {0, -100}};
    for (const auto& [percent, acceleration] : cases) {
        smoke.wind.Set(percent);
        EXPECT_FLOAT_EQ(smoke.EmitParticle().acceleration.x, acceleration) << percent;
    }
}

TEST_F(SmokeTest, APuffRisesStraightUpAndGrowsFromHalfToOneAndAHalfItsSize) {
    GeneratorParticle puff = smoke.EmitParticle();
    struct Case {
        float time;  // seconds since emission
        float rise;  // pixels above the origin
        float across;
    };
    // 64 px · (0.5 + t / 4 s)
    const Case cases[] = {{0, 0, 32}, {1, 100, 48}, {2, 200, 64}, {4, 400, 96}};
    // Steps of 0.125 s lower life by hand before the modifiers run; 32 steps bring life from 4 s
    // to exactly 0.
    float t = 0;
    for (const Case& c : cases) {
        // The 1e-4 margin keeps float rounding in t from running one step too few.
        while (t < c.time - 1e-4f) {
            puff.life -= 0.125f;
            puff.ApplyModifiers(0.125f);
            t += 0.125f;
        }
        ExpectVec(puff.position, {320, 400 - c.rise, 0}, "at " + std::to_string(c.time), 1e-3f);
        EXPECT_NEAR(64 * puff.size_factor, c.across, 1e-3f) << c.time;
    }
    EXPECT_EQ(puff.life, 0.0f) << "its last moment";
}

TEST_F(SmokeTest, APuffFadesInQuicklyThenOutOverItsLife) {
    // Steps of 0.25 s: the early fade acts while more than 3.2 s of life are left (three
    // steps), the late fade from the first step on.
    struct Case {
        float opacity;
        float after_one_second, after_two_seconds;
    };
    // The numbers fit an early fade of 5 · opacity per second and a late fade of 1 per second,
    // with no clamp. At 0.8: 3 · 0.25 · 4 − 4 · 0.25 = 2.0, then 2.0 − 1.0 = 1.0. At 0, alpha
    // falls to −1 and then −2.
    const Case cases[] = {{0.8f, 2.0f, 1.0f}, {0.5f, 0.875f, -0.125f}, {0.0f, -1.0f, -2.0f}};
    for (const Case& t : cases) {
        VL_Smoke s;
        s.life.Set(100);
        HoldFadingIn(s.timeline, t.opacity);
        GeneratorParticle puff = s.EmitParticle();
        EXPECT_EQ(puff.alpha_factor, 0.0f);
        const auto step = [&puff](int steps) {
            for (int i = 0; i < steps; ++i) {
                puff.life -= 0.25f;
                puff.ApplyModifiers(0.25f);
            }
        };
        step(4);
        EXPECT_NEAR(puff.alpha_factor, t.after_one_second, 1e-4f) << t.opacity;
        step(4);
        EXPECT_NEAR(puff.alpha_factor, t.after_two_seconds, 1e-4f) << t.opacity;
    }
}

TEST_F(SmokeTest, WarmUpLeavesAboutFortyPuffsAndTheirQuadsBeforeTheFirstFrame) {
    smoke.rate.Set(10);
    // Adding the generator runs its warm-up: rate 10 over a 4 s life leaves about 40 live puffs
    // before any frame.
    VL_ParticlesObj& object = world.AddGenerator(smoke);
    const auto& played = GeneratorWorld::Played<VL_Smoke>(object);
    EXPECT_GE(played.LiveParticles().size(), 39u);
    EXPECT_LE(played.LiveParticles().size(), 41u);
    // Advance(0) builds the mesh from the puffs, four vertices for each.
    world.Advance(0.0f);
    const std::span<const SpriteVertex> vertices = MeshVertices(object, 0);
    ASSERT_EQ(vertices.size(), 4 * played.LiveParticles().size());
    // Each quad is centred on its puff, which rises above the origin.
    for (std::size_t k = 0; k < played.LiveParticles().size(); ++k) {
        // Vertices 0 and 3 are bottom-left and top-right, so their midpoint is the quad's centre.
        const Vec3 centre = (At(vertices[4 * k]) + At(vertices[4 * k + 3])) * 0.5f;
        ExpectVec(centre, played.LiveParticles()[k].position, "puff " + std::to_string(k), 1e-2f);
        EXPECT_LE(centre.y, 400.0f);
    }
}

TEST_F(SmokeTest, AfterTheLastPuffDiesNothingIsDrawn) {
    smoke.rate.Set(10);
    VL_ParticlesObj& object = world.AddGenerator(smoke);
    world.Frame(0.0f);
    ASSERT_GT(object.SpriteCount(0), 0u);
    const std::size_t with_puffs = IndexedDraws(world);

    // Rate 0 is set on the played generator, so no new puffs replace the dying ones.
    GeneratorWorld::Played<VL_Smoke>(object).rate.Set(0);
    float t = 0;
    for (int i = 0; i < 50; ++i)
        world.Advance(t += 0.2f);  // 10 s of clock: every puff is gone
    EXPECT_TRUE(GeneratorWorld::Played<VL_Smoke>(object).LiveParticles().empty());
    EXPECT_EQ(object.SpriteCount(0), 0u);
    world.world.recording->Clear();
    world.Draw();
    // Exactly one indexed draw fewer than with puffs: the smoke's own.
    EXPECT_EQ(IndexedDraws(world), with_puffs - 1);
}

TEST_F(SmokeTest, WithoutAPictureNothingIsDrawn) {
    world.Frame(0.0f);
    const std::size_t without_smoke = IndexedDraws(world);
    smoke.pictures.clear();
    smoke.rate.Set(10);
    VL_ParticlesObj& object = world.AddGenerator(smoke);
    world.world.recording->Clear();
    world.Frame(0.0f);
    // The puffs are still simulated; only the draw is left out, so the count matches the world
    // without smoke.
    EXPECT_GT(object.SpriteCount(0), 0u);
    EXPECT_EQ(IndexedDraws(world), without_smoke);
}

// ---- Single rectangles ----

VL_ImageFileLink PlantLink() {
    return VL_ImageFileLink(VL_LinkKey{u"plant.png", 12});
}

void SetShape(VL_SingleRectGN& item) {
    // top-left, bottom-left, top-right, bottom-right
    item.shape.corners[0].Set({100, 50, 0});
    item.shape.corners[1].Set({100, 250, 0});
    item.shape.corners[2].Set({300, 50, 0});
    item.shape.corners[3].Set({300, 250, 0});
}

TEST(SingleRectangle, TheQuadTakesTheShapeCornersFlipsAndColour) {
    VL_Plant plant;
    SetShape(plant);
    plant.primary_colour.Set(0x000000FF);
    plant.primary_opacity.Set(50);
    plant.flip_horizontal.Set(1);
    // ShapeQuad puts the shape corners into sprite order, so corner 1 (100, 250) becomes
    // bottom-left. The horizontal flip swaps u, red in the parameter's low byte becomes 0xFF0000,
    // and opacity 50 gives alpha 0x7F.
    const GeneratorQuad quad = plant.ShapeQuad();
    const Vec3 corners[4] = {{100, 250, 0}, {100, 50, 0}, {300, 250, 0}, {300, 50, 0}};
    const float us[4] = {1, 1, 0, 0}, vs[4] = {1, 0, 1, 0};
    for (int k = 0; k < 4; ++k) {
        ExpectVec(At(quad[k]), corners[k], "corner " + std::to_string(k));
        EXPECT_EQ(quad[k].u, us[k]);
        EXPECT_EQ(quad[k].v, vs[k]);
        EXPECT_EQ(quad[k].colour, 0x7FFF0000u);  // 50 % is byte 127
    }
}

class PlantTest : public ::testing::Test {
protected:
    // The next test checks how these values are converted: frequency 50 becomes 5.0, wave 100
    // becomes 0.2 and bend 25 becomes 0.05.
    PlantTest() : world(640, 480, false) {
        world.world.AddSolidImage(PlantLink(), 8, 16, 0xFF00FF00u);
        plant.pictures = {PlantLink()};
        SetShape(plant);
        plant.speed.Set(50);
        plant.frequency.Set(50);
        plant.wave_magnitude.Set(100);
        plant.bend_magnitude.Set(25);
    }

    GeneratorWorld world;
    VL_Plant plant;
};

TEST_F(PlantTest, DrawsItsQuadThroughMainWithItsConvertedParameters) {
    plant.timeline.time_mode.Set(1);
    VL_ParticlesObj& object = world.AddGenerator(plant);
    world.Frame(0.0f);
    auto& played = GeneratorWorld::Played<VL_Plant>(object);
    // Opacity is set on the played copy after the first frame and before two steps; the Time
    // parameter ends at the last step's 0.25.
    HoldFadingIn(played.timeline, 0.5f);
    played.StepGenerator(0.1f, object);
    played.StepGenerator(0.25f, object);
    world.world.recording->Clear();
    world.Draw();
    const gfx::RecordedCall* draw = nullptr;
    // rfind at position 0 is a prefix test, and the last matching call is the one kept.
    for (const auto& call : world.world.recording->calls)
        if (call.effect.rfind("Plant/Main", 0) == 0)
            draw = &call;
    ASSERT_NE(draw, nullptr);
    const auto floats = [&](std::string_view name) {
        const gfx::RecordedParam* p = draw->Param(name);
        // A missing parameter gives an empty vector, so the size checks fail instead of reading
        // past the end.
        return p ? p->floats : std::vector<float>{};
    };
    EXPECT_EQ(floats("Frequency"), std::vector<float>{5.0f});
    ASSERT_EQ(floats("WMagnitude").size(), 1u);
    EXPECT_NEAR(floats("WMagnitude")[0], 0.2f, 1e-6f);
    EXPECT_NEAR(floats("BMagnitude").at(0), 0.05f, 1e-6f);
    EXPECT_NEAR(floats("Time").at(0), 0.25f, 1e-5f);
    // Time mode 1 passes the item's opacity on.
    const std::vector<float> colour = floats("color");
    ASSERT_EQ(colour.size(), 4u);
    EXPECT_EQ(colour[0], 1.0f);
    EXPECT_NEAR(colour[3], 0.5f, 1e-5f);
    EXPECT_EQ(object.SpriteCount(0), 1u);
}

TEST_F(PlantTest, WithoutItsPictureNothingIsDrawn) {
    world.Frame(0.0f);
    const std::size_t without_plant = IndexedDraws(world);
    plant.pictures.clear();
    VL_ParticlesObj& object = world.AddGenerator(plant);
    EXPECT_NE(object.Generator().LoadedEffect(), nullptr) << "our program stands in by class";
    world.world.recording->Clear();
    world.Frame(0.0f);
    EXPECT_EQ(IndexedDraws(world), without_plant);
}

class StaticAnimationTest : public ::testing::Test {
protected:
    StaticAnimationTest() : world(640, 480, false) {
        // Four solid 2 × 2 frames, told apart by their low byte, which is the frame index; each
        // lasts 0.1 s.
        VL_TextureSet& set = world.world.manager.GetTextureSet(PlantLink());
        for (std::uint32_t i = 0; i < 4; ++i)
            set.textures.push_back(gfx::testing::MakeTexture(
                *world.world.device, 2, 2, std::vector<std::uint32_t>(4, 0xFF000000u | i)));
        set.frame_times = {0.1f, 0.1f, 0.1f, 0.1f};
        set.width = set.height = 2;
        animation.pictures = {PlantLink()};
        SetShape(animation);
    }

    struct Change {
        float time;
        std::uint32_t frame;
    };
    // The frame changes over `seconds` of local time in steps of 0.01 s.
    std::vector<Change> Changes(std::uint32_t speed, bool reverse, float seconds) {
        animation.speed.Set(speed);
        animation.reverse.Set(reverse ? 1 : 0);
        VL_ParticlesObj& object = world.AddGenerator(animation);
        auto& played = GeneratorWorld::Played<VL_StaticAnimation>(object);
        std::vector<Change> changes;
        std::uint32_t shown = played.LoadedPicture(0)->frame_index;
        // seconds · 100 + 0.5 rounds to the number of 0.01 s steps.
        for (int i = 1; i <= static_cast<int>(seconds * 100 + 0.5f); ++i) {
            const float t = 0.01f * static_cast<float>(i);
            played.StepGenerator(t, object);
            if (played.LoadedPicture(0)->frame_index != shown) {
                shown = played.LoadedPicture(0)->frame_index;
                changes.push_back({t, shown});
            }
        }
        return changes;
    }

    GeneratorWorld world;
    VL_StaticAnimation animation;
};

TEST_F(StaticAnimationTest, FramesRunForwardBackwardAndAtHalfSpeed) {
    struct Case {
        std::uint32_t speed;
        bool reverse;
        std::vector<std::uint32_t> frames;
        float period;  // seconds of local time between changes
    };
    // Forward runs 1, 2, 3 and wraps to 0; reverse runs 3, 2, 1, 0 and wraps to 3; speed 50
    // doubles the period.
    const Case cases[] = {
        {100, false, {1, 2, 3, 0, 1}, 0.1f},
        {100, true, {3, 2, 1, 0, 3}, 0.1f},
        {50, false, {1, 2, 3, 0, 1}, 0.2f},
    };
    for (const Case& t : cases) {
        // Long enough for five changes but not a sixth: 5 · 0.111 + 0.02 = 0.575 s is 58 steps,
        // with the sixth change due at 0.6 s; at period 0.2 it is 1.075 s against 1.2 s.
        const std::vector<Change> changes =
            Changes(t.speed, t.reverse, 5 * (t.period + 0.011f) + 0.02f);
        ASSERT_EQ(changes.size(), t.frames.size()) << t.speed << " " << t.reverse;
        float last = 0;
        for (std::size_t i = 0; i < changes.size(); ++i) {
            EXPECT_EQ(changes[i].frame, t.frames[i]) << t.speed << " " << t.reverse << " #" << i;
            // A frame shows its time, and at most one step of 0.01 s more.
            EXPECT_GE(changes[i].time - last, t.period - 1e-3f) << i;
            EXPECT_LE(changes[i].time - last, t.period + 0.011f + 1e-3f) << i;
            last = changes[i].time;
        }
    }
}

TEST_F(StaticAnimationTest, DrawsTheCurrentFrameInItsColourThroughTheBuiltInProgram) {
    animation.primary_colour.Set(0x00FF8000);  // red 0, green 128, blue 255
    animation.primary_opacity.Set(100);
    animation.speed.Set(100);
    VL_ParticlesObj& object = world.AddGenerator(animation);
    world.Frame(0.0f);
    world.world.recording->Clear();
    // At 0.15 s and speed 100 the second frame shows, so the Texture parameter must be
    // textures[1].
    GeneratorWorld::Played<VL_StaticAnimation>(object).StepGenerator(0.15f, object);
    world.Draw();
    const gfx::RecordedCall* draw = nullptr;
    for (const auto& call : world.world.recording->calls)
        if (call.effect.rfind("Static animation/Blend_Normal", 0) == 0)
            draw = &call;
    ASSERT_NE(draw, nullptr);
    const gfx::RecordedParam* colour = draw->Param("Color");
    ASSERT_NE(colour, nullptr);
    EXPECT_NEAR(colour->floats[0], 0.0f, 1e-6f);
    // 128 / 255 is the green byte as a fraction, and opacity 100 gives alpha 1.
    EXPECT_NEAR(colour->floats[1], 128 / 255.0f, 1e-6f);
    EXPECT_NEAR(colour->floats[2], 1.0f, 1e-6f);
    EXPECT_NEAR(colour->floats[3], 1.0f, 1e-6f);
    const gfx::RecordedParam* texture = draw->Param("Texture");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->texture, world.world.manager.GetTextureSet(PlantLink()).textures[1]);
}

}  // namespace
}  // namespace vellumo
