// Fish, birds and ghosts: their births and steps one rule at a time, and whole runs of the
// seeded generator against a small reference of the rules.
//
// [SECTION] One rule at a time
// [SECTION] Ghosts and their timeline, through the render object
// [SECTION] Whole runs against a reference of the rules

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "params/random.h"
#include "particles/fish_constructor.h"
#include "particles/sprite_world.h"

namespace vellumo {
namespace {

using testing::CoverImage;
using testing::Range;
using testing::SpriteLink;
using testing::SpriteWorld;
using testing::WrittenVertices;

// The image is 200 × 100 pixels; the items cover it unless a test says otherwise.
class Creatures : public ::testing::Test {
protected:
    // Every test starts from default image metrics resized to 200 × 100 and from the generator
    // seeded with 1, so scripted and seeded draws line up the same way whatever ran before.
    Creatures() {
        CurrentImageMetrics() = ImageMetrics{};
        CurrentImageMetrics().image_width = 200;
        CurrentImageMetrics().image_height = 100;
        Srand(1);
    }
    // Restores the defaults and the seed, so tests outside this fixture never see the 200 × 100
    // image or a generator this test moved.
    ~Creatures() override {
        CurrentImageMetrics() = ImageMetrics{};
        Srand(1);
    }
};

// [SECTION] One rule at a time

TEST_F(Creatures, FishTurnOnlyOnceWhollyOutsideSidewaysAndBounceAtTheTopAndBottom) {
    // A negative half_width marks a fish facing left, so it is listed with a leftward speed; the
    // *_after fields are the speeds and facing expected once the single step has run.
    struct Case {
        const char* what;
        float x, y, vx, vy, half_width;
        float vx_after, vy_after, half_width_after;
    };
    // dt 0.1 s; half extents 10 × 5.
    // clang-format off
    const Case cases[] = {
        {"left side past the right edge", 215, 50,  30,   0,  10, -30,   0, -10},
        {"still overlapping the right",   205, 50,  30,   0,  10,  30,   0,  10},
        {"wholly past the left edge",     -15, 50, -30,   0, -10,  30,   0,  10},
        {"touching the top",              100,  6,   0, -20,  10,   0,  20,  10},
        {"touching the bottom",           100, 94,   0,  20, -10,   0, -20, -10},
        {"inside",                        100, 50, -30,  20, -10, -30,  20, -10},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A fresh item per case, so no turn time or frame clock carries over from the case before.
        VL_FishConstructor fish;
        CoverImage(fish);
        // At time 0.1 the last turn (0) is less than a second ago, so no course-change draw is
        // taken and only the motion and the edge rules act. For example, the first case moves 215
        // → 218, and 218 − 10 = 208 lies past 200, so it turns; in the second case 208 − 10 = 198
        // still overlaps, so it keeps going.
        fish.AdvanceFrame(0.1f);
        Particle p;
        p.position = {c.x, c.y, 0};
        p.velocity = {c.vx, c.vy, 0};
        p.half_width = c.half_width;
        p.half_height = 5;
        fish.UpdateParticle(p);
        // The position moves by the old speed even when the speed flips in the same step, so the
        // turn never undoes the frame's motion.
        EXPECT_FLOAT_EQ(p.position.x, c.x + c.vx * 0.1f) << c.what;
        EXPECT_FLOAT_EQ(p.velocity.x, c.vx_after) << c.what;
        EXPECT_FLOAT_EQ(p.velocity.y, c.vy_after) << c.what;
        EXPECT_FLOAT_EQ(p.half_width, c.half_width_after) << c.what;
    }
}

// Case trace for "odd": time 1.05 is more than a second after the last turn at 0, so 3 is drawn,
// which is odd. Range(0, −80, 80) gives −80, taken as 80 in the fish's own direction, and
// Range(32767, −50, 50) gives vy 50. For "even" the turn time still moves to 1.05, but the speeds
// are left alone.
TEST_F(Creatures, FishChangeCourseOnOddDrawsMoreThanASecondAfterTheLast) {
    struct Case {
        const char* what;
        float time, vx;
        std::vector<int> script;
        float vx_after, vy_after, last_turn;
        int left_in_script;
    };
    // sx 80, sy 50; vy starts at 10; every script ends in 999 to count the draws.
    // clang-format off
    const Case cases[] = {
        {"exactly a second: no draw",  1.0f,   30, {999},             30,  10, 0,     999},
        {"odd: new speed, same way",   1.05f,  30, {3, 0, 32767, 999}, 80,  50, 1.05f, 999},
        {"odd, swimming left",         1.05f, -30, {5, 16383, 0, 999}, Range(16383, -80, 80), -50, 1.05f, 999},
        {"even: nothing changes",      1.05f,  30, {4, 999},           30,  10, 1.05f, 999},
    };
    // clang-format on
    for (const Case& c : cases) {
        VL_FishConstructor fish;
        CoverImage(fish);
        fish.speed.Set(0);  // no motion: only the course change acts
        // The empty script is filled one value at a time, and the trailing 999 is read back by
        // Rand() afterwards, which proves exactly the listed draws were taken.
        ScopedRandomScript script({});
        for (int r : c.script)
            Random().Script({r});
        fish.AdvanceFrame(c.time);
        Particle p;
        p.position = {100, 50, 0};
        p.velocity = {c.vx, 10, 0};
        // The facing sign matches the speed's sign, so the direction check below tests the course
        // change and not a mismatch that was already there.
        p.half_width = c.vx < 0 ? -10.0f : 10.0f;
        p.half_height = 5;
        fish.UpdateParticle(p);
        EXPECT_FLOAT_EQ(std::fabs(p.velocity.x), std::fabs(c.vx_after)) << c.what;
        EXPECT_EQ(p.velocity.x < 0, c.vx < 0) << c.what << ": the direction is kept";
        EXPECT_FLOAT_EQ(p.velocity.y, c.vy_after) << c.what;
        EXPECT_FLOAT_EQ(p.last_turn_time, c.last_turn) << c.what;
        EXPECT_EQ(Rand(), c.left_in_script) << c.what;
    }
}

// Worked case: vy −10 is under 35, so it becomes 35 + (−10) × 0.3 / 0.7 = 35 − 30/7, which is
// positive. A raised vertical speed always points downwards. vx 70 is at least 56, so it takes no
// draw.
TEST_F(Creatures, BirdsKeepTheirSpeedsHigh) {
    struct Case {
        float vx, vy;
        std::vector<int> script;
        float vx_low, vx_high, vy_after;
    };
    // sx 80, sy 50: vertical speeds under 35 and horizontal ones under 56 are raised.
    // clang-format off
    const Case cases[] = {
        {.vx = 70,  .vy = -10, .script = {},      .vx_low = 70,  .vx_high = 70,  .vy_after = 35 - 30.0f / 7},
        {.vx = 70,  .vy = 10,  .script = {},      .vx_low = 70,  .vx_high = 70,  .vy_after = 35 + 30.0f / 7},
        {.vx = 70,  .vy = -40, .script = {},      .vx_low = 70,  .vx_high = 70,  .vy_after = -40},
        {.vx = -20, .vy = 40,  .script = {0},     .vx_low = -56, .vx_high = -56, .vy_after = 40},
        {.vx = -20, .vy = 40,  .script = {32767}, .vx_low = -80, .vx_high = -80, .vy_after = 40},
        {.vx = 20,  .vy = 40,  .script = {16384}, .vx_low = Range(16384, 56, 80), .vx_high = Range(16384, 56, 80), .vy_after = 40},
    };
    // clang-format on
    for (const Case& c : cases) {
        VL_BirdConstructor bird;
        CoverImage(bird);
        ScopedRandomScript script({});
        for (int r : c.script)
            Random().Script({r});
        // The sentinel follows each case's own draws; a raised horizontal speed consumes exactly
        // one value before it.
        Random().Script({999});
        bird.AdvanceFrame(0);  // no motion and no course change
        Particle p;
        p.position = {100, 50, 0};
        p.velocity = {c.vx, c.vy, 0};
        p.half_width = 10;
        p.half_height = 5;
        bird.UpdateParticle(p);
        EXPECT_NEAR(p.velocity.y, c.vy_after, 1e-4) << c.vx << ", " << c.vy;
        EXPECT_GE(p.velocity.x, std::min(c.vx_low, c.vx_high)) << c.vx << ", " << c.vy;
        EXPECT_LE(p.velocity.x, std::max(c.vx_low, c.vx_high)) << c.vx << ", " << c.vy;
        EXPECT_EQ(Rand(), 999) << "one draw per raised horizontal speed";
    }
    // Every vertical speed comes out between 0.4 and 1 of the largest, downwards.
    for (float vy = -34.9f; vy < 35; vy += 0.7f) {
        VL_BirdConstructor bird;
        CoverImage(bird);
        bird.AdvanceFrame(0);
        Particle p;
        p.position = {100, 50, 0};
        p.velocity = {70, vy, 0};
        p.half_height = 5;
        bird.UpdateParticle(p);
        EXPECT_GE(p.velocity.y, 20.0f - 1e-4f) << vy;
        EXPECT_LE(p.velocity.y, 50.0f) << vy;
    }
}

// The scripted order is scale, pulse-step sign, the four birth values (vx, vy, x, y), then the
// ghost's pulse. The 999 at the end shows no further value was drawn.
TEST_F(Creatures, GhostBirthDrawsAPulseAfterTheFishBirth) {
    VL_GhostConstructor ghost;
    CoverImage(ghost);
    ghost.sprite_size.Set(20);
    const int scale = 100, sign = 2, vx = 20000, vy = 100, x = 16384, y = 16384, pulse = 8192;
    ScopedRandomScript script({scale, sign, vx, vy, x, y, pulse, 999});
    Particle p;
    BirthParticle(ghost, p);
    ResetParticleState(ghost, p);
    // The pulse is drawn here, after BirthParticle has already set the colour, so the colour still
    // reflects the pulse from before this draw.
    ghost.InitParticle(p);
    EXPECT_FLOAT_EQ(p.velocity.x, Range(vx, -50, 50));
    EXPECT_FLOAT_EQ(p.velocity.y, Range(vy, -50, 50));
    EXPECT_FLOAT_EQ(p.position.x, Range(x, 0, 200));
    EXPECT_FLOAT_EQ(p.pulse, 8192.0f / 32767.0f);
    EXPECT_EQ(p.colour >> 24, 127u) << "the birth's colour used the pulse before the draw";
    EXPECT_EQ(Rand(), 999);
}

// [SECTION] Ghosts and their timeline, through the render object

class GhostWorld : public ::testing::Test {
protected:
    // A 20 × 20 opaque white picture stands in for the sprite. Transparency 0 leaves full alpha,
    // and windows mode lets each test's window alone decide the phase and opacity.
    GhostWorld() : world(200, 100, false) {
        world.world.AddSolidImage(SpriteLink(), 20, 20, 0xFFFFFFFFu);
        CoverImage(ghost);
        ghost.sprite_image = SpriteLink();
        ghost.sprite_size.Set(20);
        ghost.transparency.Set(0);
        ghost.timeline.mode.Set(VL_TimeLineControl::kWindows);
    }
    SpriteWorld world;
    VL_GhostConstructor ghost;
};

TEST_F(GhostWorld, HalfFadedGhostDrawsWithTheOpacitySquared) {
    ghost.timeline.AddWindow({.start = 0, .end = 10, .fade_in_end = 2, .fade_out_start = 8});
    VL_SpriteArrayObj& object = world.Add(ghost);
    world.Advance(1.0f);
    ASSERT_FLOAT_EQ(object.Sprites().timeline.Opacity(), 0.5f);
    // 255 × 0.5 = 127.5 → 127 by the ghost, 127 × 0.5 = 63.5 → 63 by the shading.
    EXPECT_EQ(object.Particles()[0].colour, 0x7FFFFFFFu);
    // Each sprite writes four vertices, and every one carries the shaded colour.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(WrittenVertices(object)[k].colour, 0x3FFFFFFFu) << k;
}

// The window opens at 6, so at 0.25 and 0.5 the ghost is hidden and is re-born in both frames.
TEST_F(GhostWorld, HiddenGhostsAreScatteredAfreshEveryFrame) {
    ghost.timeline.AddWindow({.start = 6, .end = 10, .fade_in_end = 7, .fade_out_start = 9});
    VL_SpriteArrayObj& object = world.Add(ghost);
    // Two frames with different scripted points show that the second frame's point is drawn anew
    // rather than moved from the first.
    for (const auto& [time, x, y] : {std::tuple{0.25f, 3277, 29490}, std::tuple{0.5f, 30000, 10}}) {
        // The fish step, then the ghost birth: speeds, point, pulse.
        ScopedRandomScript script({16384, 16384, x, y, 8192, 999});
        world.Advance(time);
        ASSERT_EQ(object.Sprites().timeline.Phase(), kPhaseInvisible);
        const Particle& p = object.Particles()[0];
        // The position equals the freshly drawn point exactly, so no motion is applied after the
        // scatter in the same frame.
        EXPECT_FLOAT_EQ(p.position.x, Range(x, 0, 200)) << time;
        EXPECT_FLOAT_EQ(p.position.y, Range(y, 0, 100)) << time;
        EXPECT_EQ(p.colour >> 24, 0u) << "the pulse follows the opacity, 0";
        // Exactly the five scripted birth values are taken per hidden frame.
        EXPECT_EQ(Rand(), 999) << time;
    }
}

// [SECTION] Whole runs against a reference of the rules

enum class Kind { Fish, Bird, Ghost };

// The creature rules written out plainly, drawing from the same process-wide generator.
struct Reference {
    // hw carries the facing as its sign; hh stays positive. alpha is the colour's top byte.
    struct Creature {
        float x, y, vx, vy, hw, hh, last_turn;
        std::uint32_t alpha;
    };
    Kind kind;
    float sx, sy, size, aspect;
    float left, right, top, bottom;
    std::uint32_t transparency_byte;
    std::vector<Creature> creatures;

    // The draws come in the same order the item takes them (vx, vy, x, y), so both runs consume
    // the generator identically; the facing follows the sign of the drawn vx.
    void Birth(Creature& c) {
        c.vx = Range(Rand(), -sx, sx);
        c.vy = Range(Rand(), -sy, sy);
        c.x = Range(Rand(), left, right);
        c.y = Range(Rand(), top, bottom);
        if (c.vx < 0)
            c.hw = -std::fabs(c.hw);
        else
            c.hw = std::fabs(c.hw);
        if (kind == Kind::Ghost)
            Rand();  // the pulse, overwritten by the opacity at every step
    }

    // Worked example: scale 1, size 24 and aspect 2/3 give k = 12, so hw = 12 and hh = 8. An
    // aspect of 1 or more would instead divide the width by the aspect.
    void Born(int count, float scale_min, float scale_max) {
        for (int i = 0; i < count; ++i) {
            Creature c{};
            const float scale = Range(Rand(), scale_min, scale_max);
            Rand();  // the sign of the pulse step
            const float k = scale * size * 0.5f;
            c.hw = aspect < 1 ? k : k / aspect;
            c.hh = aspect < 1 ? k * aspect : k;
            c.alpha = transparency_byte;
            Birth(c);
            creatures.push_back(c);
        }
    }

    // The order of the rules matters: motion, a horizontal turn only once wholly outside, a
    // vertical bounce on touching, the course change, then the bird's raise. Each rule may draw,
    // so reordering would shift every later value.
    void Step(float dt, float t) {
        for (Creature& c : creatures) {
            c.x += c.vx * dt;
            c.y += c.vy * dt;
            // Wholly past the left edge means even the right side (x + |hw|) is left of it; the
            // right-edge test mirrors this.
            if (left > c.x + std::fabs(c.hw)) {
                c.vx = std::fabs(c.vx);
                c.hw = std::fabs(c.hw);
            } else if (right < c.x - std::fabs(c.hw)) {
                c.vx = -std::fabs(c.vx);
                c.hw = -std::fabs(c.hw);
            }
            if (top > c.y - c.hh)
                c.vy = std::fabs(c.vy);
            else if (bottom < c.y + c.hh)
                c.vy = -std::fabs(c.vy);
            // The turn time is renewed whenever more than a second has passed, even when the
            // parity draw is even and nothing else changes.
            if (t - c.last_turn > 1.0f) {
                c.last_turn = t;
                if (Rand() % 2 == 1) {
                    // Only the magnitude of the new horizontal speed is taken, so the fish keeps
                    // its direction.
                    const float m = std::fabs(Range(Rand(), -sx, sx));
                    c.vx = c.vx < 0 ? -m : m;
                    c.vy = Range(Rand(), -sy, sy);
                }
            }
            if (kind == Kind::Bird) {
                if (std::fabs(c.vy) < 0.7f * sy)
                    c.vy = 0.7f * sy + c.vy * 0.3f / 0.7f;
                if (std::fabs(c.vx) < 0.7f * sx) {
                    const float m = Range(Rand(), 0.7f * sx, sx);
                    c.vx = c.vx < 0 ? -m : m;
                }
            }
        }
    }
};

struct RunCase {
    Kind kind;
    const char* name;
    float sx, sy;
    std::uint32_t seed;
};

class CreatureRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(CreatureRun, PositionsSpeedsExtentsAndColoursFollowTheRulesFrameByFrame) {
    const RunCase& run = GetParam();
    SpriteWorld world(200, 100, false);
    world.world.AddSolidImage(SpriteLink(), 30, 20, 0xFFFFFFFFu);  // aspect 2/3

    // Each kind is held through the fish constructor's pointer, so the settings below apply the
    // same way to all three.
    std::unique_ptr<VL_FishConstructor> item;
    switch (run.kind) {
        case Kind::Fish:
            item = std::make_unique<VL_FishConstructor>();
            break;
        case Kind::Bird:
            item = std::make_unique<VL_BirdConstructor>();
            break;
        case Kind::Ghost:
            item = std::make_unique<VL_GhostConstructor>();
            break;
    }
    // With the 200 × 100 image these fractions give the reference's bounds: left 20, right 180,
    // top 20, bottom 80.
    item->fraction_left = 0.1f;
    item->fraction_right = 0.9f;
    item->fraction_top = 0.2f;
    item->fraction_bottom = 0.8f;
    item->horizontal_speed = run.sx;
    item->vertical_speed = run.sy;
    item->sprite_image = SpriteLink();
    item->sprite_size.Set(24);
    item->scale_min = 0.5f;
    item->scale_max = 1.5f;
    item->transparency.Set(30);
    item->particle_count.Set(4);

    // The transparency byte is read back from the item, so the reference's alpha matches whatever
    // 30 resolves to.
    Reference reference{run.kind,
                        run.sx,
                        run.sy,
                        24,
                        20.0f / 30.0f,
                        0.1f * 200.0f,
                        0.9f * 200.0f,
                        0.2f * 100.0f,
                        0.8f * 100.0f,
                        item->transparency.Result(),
                        {}};
    // The reference runs first from the seed, and its next value is recorded. The generator is
    // then reseeded for the real run, so the final Rand() comparison shows both runs drew the same
    // count.
    Srand(run.seed);
    reference.Born(4, 0.5f, 1.5f);
    constexpr int kFrames = 150;
    float last = 0;
    for (int k = 1; k <= kFrames; ++k) {
        const float t = static_cast<float>(k) / 30.0f;
        // At 30 frames per second the 0.2 cap never binds and the factor is 1, so each step moves
        // by one thirtieth of the velocity.
        reference.Step(std::min(std::fabs(t - last), 0.2f) * (50.0f * 0.02f), t);
        last = t;
    }
    const int next_after_reference = Rand();

    Srand(run.seed);
    // Adding the item must draw the four births from the reseeded generator, as Born does in the
    // reference.
    VL_SpriteArrayObj& object = world.Add(*item);
    for (int k = 1; k <= kFrames; ++k)
        object.Update(static_cast<float>(k) / 30.0f);

    ASSERT_EQ(object.Particles().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const Particle& p = object.Particles()[i];
        const Reference::Creature& c = reference.creatures[i];
        SCOPED_TRACE(::testing::Message() << run.name << " " << i);
        EXPECT_NEAR(p.position.x, c.x, 1e-3);
        EXPECT_NEAR(p.position.y, c.y, 1e-3);
        EXPECT_NEAR(p.velocity.x, c.vx, 1e-4);
        EXPECT_NEAR(p.velocity.y, c.vy, 1e-4);
        // The extents are compared exactly, because the rules only flip the width's sign and never
        // rescale it.
        EXPECT_FLOAT_EQ(p.half_width, c.hw);
        EXPECT_FLOAT_EQ(p.half_height, c.hh);
        EXPECT_EQ(p.colour, c.alpha << 24 | 0xFFFFFF);
        // The quad drawn is where the particle is, facing its way.
        const SpriteVertex& top_left = WrittenVertices(object)[4 * i + 1];
        EXPECT_NEAR(top_left.x, c.x - c.hw, 1e-3);
        EXPECT_NEAR(top_left.y, c.y - c.hh, 1e-3);
    }
    EXPECT_EQ(Rand(), next_after_reference) << "the same number of values drawn";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Seeded, CreatureRun, ::testing::Values(
    RunCase{Kind::Fish,  "fish",  80, 50, 1},
    RunCase{Kind::Fish,  "fish",  150, 90, 2024},
    RunCase{Kind::Bird,  "bird",  80, 50, 7},
    RunCase{Kind::Bird,  "bird",  120, 30, 99},
    RunCase{Kind::Ghost, "ghost", 50, 50, 3},
    RunCase{Kind::Ghost, "ghost", 90, 10, 31337}),
    [](const ::testing::TestParamInfo<RunCase>& info) {
        // The test names join the kind and the seed, for example fish2024.
        return std::string(info.param.name) + std::to_string(info.param.seed);
    });
// clang-format on

}  // namespace
}  // namespace vellumo
