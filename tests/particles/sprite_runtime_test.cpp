// The sprite properties and the plain sprite render object at run time: the shared
// per-particle operations, the particle list and its buffers, the quads written after an
// update, strip and picture animation.
//
// [SECTION] Shared per-particle operations
// [SECTION] The particle list and its buffers
// [SECTION] The quads written after an update
// [SECTION] Strip and picture animation
// [SECTION] Frames embedded by version-1 records

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "assets/pictures.h"
#include "params/random.h"
#include "particles/fish_constructor.h"
#include "particles/particle.h"
#include "particles/record_fixtures.h"
#include "particles/sprite_world.h"

namespace vellumo {
namespace {

using testing::CoverImage;
using testing::Range;
using testing::SpriteLink;
using testing::SpriteWorld;
using testing::WrittenVertices;

// [SECTION] Shared per-particle operations

TEST(SpriteOperations, SizeGivesTheLongerSideToSizeTimesScale) {
    struct Case {
        float aspect, scale;
        std::uint32_t size;
        float half_width, half_height;
    };
    // clang-format off
    const Case cases[] = {
        {.aspect = 0.5f, .scale = 1.0f, .size = 100, .half_width = 50, .half_height = 25},
        {.aspect = 2.0f, .scale = 1.0f, .size = 100, .half_width = 25, .half_height = 50},
        {.aspect = 1.0f, .scale = 1.5f, .size = 40,  .half_width = 30, .half_height = 30},
        {.aspect = 0.25f, .scale = 2.0f, .size = 10, .half_width = 10, .half_height = 2.5f},
        {.aspect = 1.0f, .scale = 1.0f, .size = 0,   .half_width = 0,  .half_height = 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        Particle p;
        p.aspect = c.aspect;
        p.scale = c.scale;
        // SizeParticle gives size × scale to the longer side, then halves it. Aspect 0.5 with size
        // 100 gives half width 50 and half height 25; aspect 2 swaps them; aspect 0.25 with scale
        // 2 and size 10 gives 10 and 2.5.
        SizeParticle(c.size, p);
        EXPECT_FLOAT_EQ(p.half_width, c.half_width) << "aspect " << c.aspect;
        EXPECT_FLOAT_EQ(p.half_height, c.half_height) << "aspect " << c.aspect;
    }
}

TEST(SpriteOperations, ColourTakesAlphaFromTransparencyAndPulseAndReordersTheTint) {
    struct Case {
        std::uint32_t transparency;
        float pulse;
        std::uint32_t tint, colour;
    };
    // clang-format off
    const Case cases[] = {
        {.transparency = 100, .pulse = 1.0f,  .tint = 0xFFFFFF, .colour = 0x00FFFFFF},
        {.transparency = 100, .pulse = 1.9f,  .tint = 0xFFFFFF, .colour = 0x00FFFFFF},
        {.transparency = 0,   .pulse = 1.0f,  .tint = 0xFFFFFF, .colour = 0xFFFFFFFF},
        {.transparency = 0,   .pulse = 0.5f,  .tint = 0x332211, .colour = 0x7F112233},
        {.transparency = 20,  .pulse = 1.0f,  .tint = 0x000080, .colour = 0xCC800000},
        // A pulse above 1 wraps the alpha past 255: 255 × 1.2 = 306, low byte 50.
        {.transparency = 0,   .pulse = 1.2f,  .tint = 0x000000, .colour = 0x32000000},
        {.transparency = 0,   .pulse = 0.0f,  .tint = 0x00FF00, .colour = 0x0000FF00},
    };
    // clang-format on
    for (const Case& c : cases) {
        VL_FishConstructor item;
        item.transparency.Set(c.transparency);
        item.tint.Set(c.tint);
        Particle p;
        p.pulse = c.pulse;
        // Alpha is 255 × (100 − transparency) / 100 × pulse, truncated: transparency 0 with pulse
        // 0.5 gives 127 (0x7F), and 20 gives 204 (0xCC). The tint's bytes are reversed, so
        // 0x332211 lands as 0x112233 in the low three bytes.
        ColorParticle(item, p);
        EXPECT_EQ(p.colour, c.colour)
            << std::hex << "transparency " << std::dec << c.transparency << ", pulse " << c.pulse;
    }
}

// ShadeColor multiplies only the top byte by the opacity and truncates, so 0x80 × 0.25 = 32 = 0x20
// while the colour bytes pass through unchanged.
TEST(SpriteOperations, ShadeScalesOnlyTheAlphaByTheOpacityTruncated) {
    struct Case {
        std::uint32_t colour;
        float opacity;
        std::uint32_t shaded;
    };
    // clang-format off
    const Case cases[] = {
        {0xFF123456, 1.0f, 0xFF123456},
        {0x7F123456, 0.5f, 0x3F123456},  // 127 × 0.5 = 63.5 → 63
        {0xFF123456, 0.0f, 0x00123456},
        {0x80FFFFFF, 0.25f, 0x20FFFFFF},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(VL_BaseSpriteProp::ShadeColor(c.colour, c.opacity), c.shaded) << c.opacity;
}

TEST(SpriteOperations, ResetDrawsThePulseSignFromTheParityOfOneRandomValue) {
    VL_FishConstructor item;
    item.pulse_rate = 0.75f;
    for (const auto& [r, step] : {std::pair{7, -0.75f}, std::pair{8, 0.75f}}) {
        // The script hands out 7 and then 12345; an odd first value gives a negative step and an
        // even one a positive step. Finding 12345 still unused afterwards proves that exactly one
        // value was drawn.
        ScopedRandomScript script({r, 12345});
        Particle p;
        p.pulse = 0.3f;
        p.index = 4;
        p.counter = 9;
        // From the pulse, index and counter set above, the reset gives pulse 1, index −1 and
        // counter 0.
        ResetParticleState(item, p);
        EXPECT_FLOAT_EQ(p.pulse_step, step) << "rand " << r;
        EXPECT_FLOAT_EQ(p.pulse, 1.0f);
        EXPECT_EQ(p.index, -1);
        EXPECT_EQ(p.counter, 0);
        EXPECT_EQ(Rand(), 12345) << "exactly one value drawn";
    }
}

// A family whose birth is counted, to see the pulse's rebirth.
class CountingBirths : public VL_FishConstructor {
public:
    // Counts calls instead of starting a particle, so a rebirth shows up as births rising.
    void InitParticle(Particle&) override { ++births; }
    int births = 0;
};

TEST(SpriteOperations, PulseTurnsAtItsBoundsAndMayBeBornAgainBelowTheMinimum) {
    struct Case {
        float pulse, step;
        PulseRebirth rebirth;
        float pulse_after, step_after;
        int births;
    };
    // dt = 0.1 s; bounds 0.2 .. 0.8.
    // clang-format off
    const Case cases[] = {
        {.pulse = 0.5f,  .step = 1.0f,  .rebirth = PulseRebirth::No,  .pulse_after = 0.6f, .step_after = 1.0f,  .births = 0},
        {.pulse = 0.75f, .step = 1.0f,  .rebirth = PulseRebirth::No,  .pulse_after = 0.8f, .step_after = -1.0f, .births = 0},
        {.pulse = 0.25f, .step = -1.0f, .rebirth = PulseRebirth::No,  .pulse_after = 0.2f, .step_after = 1.0f,  .births = 0},
        {.pulse = 0.25f, .step = -1.0f, .rebirth = PulseRebirth::Yes, .pulse_after = 0.2f, .step_after = 1.0f,  .births = 1},
        {.pulse = 0.75f, .step = 1.0f,  .rebirth = PulseRebirth::Yes, .pulse_after = 0.8f, .step_after = -1.0f, .births = 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        CountingBirths item;
        item.pulse_min = 0.2f;
        item.pulse_max = 0.8f;
        item.AdvanceFrame(0.1f);  // speed 50: dt equals the step of the time
        Particle p;
        p.pulse = c.pulse;
        p.pulse_step = c.step;
        // With step ±1 and dt 0.1 the pulse moves by 0.1. From 0.75 it reaches the upper bound 0.8
        // and the step turns negative; from 0.25 it reaches 0.2 and the step turns positive.
        // InitParticle runs only at the lower bound, and only with PulseRebirth::Yes.
        PulseParticle(item, p, c.rebirth);
        EXPECT_FLOAT_EQ(p.pulse, c.pulse_after) << "from " << c.pulse;
        EXPECT_FLOAT_EQ(p.pulse_step, c.step_after) << "from " << c.pulse;
        EXPECT_EQ(item.births, c.births) << "from " << c.pulse;
    }
}

TEST(SpriteOperations, BoundsTestsUseAbsoluteExtentsWhollyOutsideAndSignedOnesAtTheEdges) {
    const ItemRect rect{.left = 10, .right = 110, .top = 20, .bottom = 70};
    struct Case {
        float x, y, half_width, half_height;
        bool fully_left, fully_right, fully_above, fully_below;
        bool past_left, past_right, past_top, past_bottom;
    };
    // clang-format off
    const Case cases[] = {
        // inside
        {60, 45, 5, 5,    false, false, false, false,   false, false, false, false},
        // wholly left, facing either way
        {4, 45, 5, 5,     true, false, false, false,    true, false, false, false},
        {4, 45, -5, 5,    true, false, false, false,    true, false, false, false},
        // spanning the left edge (9..19): the signed test sees only a sprite facing right
        {14, 45, 5, 5,    false, false, false, false,   true, false, false, false},
        {14, 45, -5, 5,   false, false, false, false,   false, false, false, false},
        // wholly right; spanning the right edge (101..111)
        {116, 45, -5, 5,  false, true, false, false,    false, true, false, false},
        {106, 45, 5, 5,   false, false, false, false,   false, true, false, false},
        {106, 45, -5, 5,  false, false, false, false,   false, false, false, false},
        // above and below
        {60, 14, 5, 5,    false, false, true, false,    false, false, true, false},
        {60, 76, 5, 5,    false, false, false, true,    false, false, false, true},
        {60, 22, 5, 5,    false, false, false, false,   false, false, true, false},
        {60, 68, 5, 5,    false, false, false, false,   false, false, false, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        Particle p;
        p.position = {c.x, c.y, 0};
        p.half_width = c.half_width;
        p.half_height = c.half_height;
        SCOPED_TRACE(::testing::Message() << "at " << c.x << ", " << c.y << " hw " << c.half_width);
        // The Fully tests use the absolute half width, so a sprite wholly past an edge counts
        // whichever way it faces. The edge tests use the signed half width: at x 14, half width +5
        // gives 9, below the left edge 10, while −5 gives 19, which is not.
        EXPECT_EQ(FullyLeft(rect, p), c.fully_left);
        EXPECT_EQ(FullyRight(rect, p), c.fully_right);
        EXPECT_EQ(FullyAbove(rect, p), c.fully_above);
        EXPECT_EQ(FullyBelow(rect, p), c.fully_below);
        EXPECT_EQ(PastLeftEdge(rect, p), c.past_left);
        EXPECT_EQ(PastRightEdge(rect, p), c.past_right);
        EXPECT_EQ(PastTopEdge(rect, p), c.past_top);
        EXPECT_EQ(PastBottomEdge(rect, p), c.past_bottom);
    }
}

TEST(SpriteOperations, NextFrameWrapsAndAStoredFrameCountOfZeroCountsAsOne) {
    struct Case {
        std::uint32_t frame_count, index, next;
    };
    // clang-format off
    const Case cases[] = {{4, 0, 1}, {4, 3, 0}, {1, 0, 0}, {0, 0, 0}, {0, 5, 0}, {3, 7, 2}};
    // clang-format on
    for (const Case& c : cases) {
        VL_FishConstructor item;
        item.frame_count = c.frame_count;
        // The next frame is (index + 1) modulo the frame count, with a count of 0 treated as 1.
        // Three frames at index 7 give 8 mod 3 = 2, and a count of 0 or 1 always gives 0 here.
        EXPECT_EQ(item.NextFrame(c.index), c.next) << c.frame_count << ", " << c.index;
    }
}

TEST(SpriteOperations, ClocksFollowTheItemSpeedAndTheAnimationSpeedEachCappedAtAFifth) {
    struct Case {
        std::uint32_t speed, animation_speed;
        float time, step, item_clock, animation_clock;
    };
    // clang-format off
    const Case cases[] = {
        {.speed = 50,  .animation_speed = 100, .time = 0.1f, .step = 0.1f, .item_clock = 0.1f, .animation_clock = 0.1f},
        {.speed = 100, .animation_speed = 50,  .time = 0.1f, .step = 0.2f, .item_clock = 0.2f, .animation_clock = 0.05f},
        {.speed = 50,  .animation_speed = 100, .time = 1.0f, .step = 0.2f, .item_clock = 0.2f, .animation_clock = 0.2f},
        {.speed = 0,   .animation_speed = 0,   .time = 0.1f, .step = 0.0f, .item_clock = 0.0f, .animation_clock = 0.0f},
    };
    // clang-format on
    for (const Case& c : cases) {
        VL_FishConstructor item;
        item.speed.Set(c.speed);
        item.animation_speed.Set(c.animation_speed);
        // For a fresh item, a time of 0.1 means 0.1 s has passed. That span is scaled by speed /
        // 50 for the item clock and by animation speed / 100 for the animation clock, each result
        // capped at 0.2. Speed 100 gives 0.2, animation speed 50 gives 0.05, and a 1 s span at
        // speed 50 is cut to 0.2.
        item.AdvanceFrame(c.time);
        EXPECT_FLOAT_EQ(item.FrameStep(), c.step) << "speed " << c.speed;
        EXPECT_FLOAT_EQ(item.ItemClock(), c.item_clock) << "speed " << c.speed;
        EXPECT_FLOAT_EQ(item.animation_speed.Clock(), c.animation_clock) << c.animation_speed;
        // FrameTime keeps the time that was passed in, unscaled and uncapped.
        EXPECT_FLOAT_EQ(item.FrameTime(), c.time);
    }
}

// [SECTION] The particle list and its buffers

class SpriteArray : public ::testing::Test {
protected:
    SpriteArray() : world(200, 100, false) {
        // A picture twice as wide as high: aspect 0.5.
        world.world.AddSolidImage(SpriteLink(), 40, 20, 0xFFFFFFFFu);
        CoverImage(fish);
        fish.sprite_image = SpriteLink();
        fish.sprite_size.Set(20);
        fish.vertical_speed = 0;
    }

    // The sprites' draws (the picture is drawn otherwise).
    static std::vector<std::string> Draws(const gfx::Recording& recording) {
        // Only the sprites issue indexed draws; the last number in each recorded text is the
        // triangle count, two per sprite.
        return recording.Texts("DrawIndexedPrimitive");
    }

    SpriteWorld world;
    VL_FishConstructor fish;
};

TEST_F(SpriteArray, BirthsDrawScaleSignSpeedsAndPointInThatOrder) {
    fish.scale_min = 0.5f;
    fish.scale_max = 1.5f;
    fish.horizontal_speed = 80;
    fish.vertical_speed = 50;
    fish.pulse_rate = 0.5f;
    const int scale = 16384, sign = 3, vx = 4000, vy = 30000, x = 32767, y = 8192;
    // The script follows the order of the draws: scale, the pulse sign, the two velocity
    // components and the position. 777 is left over to show that no seventh value was taken.
    ScopedRandomScript script({scale, sign, vx, vy, x, y, 777});
    VL_SpriteArrayObj& object = world.Add(fish);
    ASSERT_EQ(object.Particles().size(), 1u);
    const Particle& p = object.Particles()[0];
    EXPECT_FLOAT_EQ(p.scale, Range(scale, 0.5f, 1.5f));
    // 3 is odd, so the pulse step is minus the pulse rate of 0.5.
    EXPECT_FLOAT_EQ(p.pulse_step, -0.5f);
    // The low value 4000 maps below the middle of −80..80, so the fish swims left and its half
    // width turns negative.
    EXPECT_FLOAT_EQ(p.velocity.x, Range(vx, -80, 80));
    EXPECT_FLOAT_EQ(p.velocity.y, Range(vy, -50, 50));
    EXPECT_FLOAT_EQ(p.position.x, Range(x, 0, 200));
    EXPECT_FLOAT_EQ(p.position.y, Range(y, 0, 100));
    // The picture's aspect 0.5: the width is the longer side; the fish swims left, mirrored.
    EXPECT_FLOAT_EQ(p.half_width, -10 * p.scale);
    EXPECT_FLOAT_EQ(p.half_height, 5 * p.scale);
    EXPECT_EQ(p.colour, 0xFFFFFFFFu);
    EXPECT_EQ(Rand(), 777) << "six values drawn for one birth";
}

TEST_F(SpriteArray, RaisingTheCountKeepsTheOldParticlesAndBuildsBuffersForAll) {
    fish.particle_count.Set(3);
    VL_SpriteArrayObj& object = world.Add(fish);
    const std::vector<Particle> before(object.Particles().begin(), object.Particles().end());
    ASSERT_EQ(before.size(), 3u);

    // Setting the count on the render object's own properties rebuilds its buffers at once: 4
    // vertices and 2 triangles per sprite, so 20 and 10 for five sprites.
    object.Sprites().particle_count.Set(5);
    EXPECT_EQ(object.VertexCount(), 20u);
    EXPECT_EQ(object.PrimitiveCount(), 10u);
    ASSERT_EQ(object.Batches().size(), 1u);
    const auto indices = object.Batches()[0].indices->data();
    ASSERT_EQ(indices.size(), 30u);
    // Each quad's six indices form two triangles sharing the edge between its vertices 1 and 2,
    // (0,1,2) and (2,1,3), offset by 4 per sprite.
    for (std::uint16_t j = 0; j < 5; ++j) {
        const std::uint16_t quad[6] = {std::uint16_t(4 * j),     std::uint16_t(4 * j + 1),
                                       std::uint16_t(4 * j + 2), std::uint16_t(4 * j + 2),
                                       std::uint16_t(4 * j + 1), std::uint16_t(4 * j + 3)};
        EXPECT_TRUE(std::equal(quad, quad + 6, indices.begin() + 6 * j)) << "quad " << j;
    }
    ASSERT_EQ(object.Particles().size(), 5u);
    // memcmp compares the raw bytes, so the first three particles must come through untouched.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(std::memcmp(&object.Particles()[i], &before[i], sizeof(Particle)), 0) << i;
}

TEST_F(SpriteArray, LoweringTheCountStepsEveryParticleButDrawsTheFirstOnes) {
    fish.particle_count.Set(10);
    fish.horizontal_speed = 40;
    VL_SpriteArrayObj& object = world.Add(fish);
    // Lowering the count rebuilds the buffers for five sprites but keeps all ten particles.
    object.Sprites().particle_count.Set(5);
    EXPECT_EQ(object.VertexCount(), 20u);
    ASSERT_EQ(object.Particles().size(), 10u);

    const float x9 = object.Particles()[9].position.x, vx9 = object.Particles()[9].velocity.x;
    world.world.recording->calls.clear();
    world.Frame(0.1f);
    // The tenth particle still moves by velocity × dt, although only the first five are drawn: 5
    // sprites make 10 triangles.
    EXPECT_FLOAT_EQ(object.Particles()[9].position.x, x9 + vx9 * 0.1f) << "the tenth still swims";
    EXPECT_EQ(Draws(*world.world.recording),
              (std::vector<std::string>{"DrawIndexedPrimitive TriangleList 0 10"}));

    // Back to 10: the same particles, none born.
    const std::vector<Particle> kept(object.Particles().begin(), object.Particles().end());
    {
        // The lone scripted value must still be waiting afterwards, which shows that raising the
        // count back made no births.
        ScopedRandomScript script({4242});
        object.Sprites().particle_count.Set(10);
        EXPECT_EQ(Rand(), 4242) << "no value drawn: no birth";
    }
    ASSERT_EQ(object.Particles().size(), 10u);
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(std::memcmp(&object.Particles()[i], &kept[i], sizeof(Particle)), 0) << i;
    EXPECT_EQ(object.VertexCount(), 40u);
}

TEST_F(SpriteArray, ACountOfZeroLeavesBuffersAndParticlesAndDrawsNothing) {
    fish.particle_count.Set(4);
    VL_SpriteArrayObj& object = world.Add(fish);
    // A count of zero keeps the buffers sized for four sprites and keeps the four particles; only
    // the draw is skipped.
    object.Sprites().particle_count.Set(0);
    EXPECT_EQ(object.VertexCount(), 16u);
    EXPECT_EQ(object.Particles().size(), 4u);
    world.world.recording->calls.clear();
    world.Frame(0.1f);
    EXPECT_TRUE(Draws(*world.world.recording).empty());
}

TEST_F(SpriteArray, MoreSpritesThanSixteenBitIndicesReachAreSplitIntoSeveralDraws) {
    fish.particle_count.Set(40000);
    VL_SpriteArrayObj& object = world.Add(fish);
    // A 16-bit index only reaches 65535, so one batch holds at most 16383 sprites, whose highest
    // index is 4 × 16383 − 1 = 65531. 40000 sprites need two full batches and a third of 40000 −
    // 32766 = 7234.
    ASSERT_EQ(object.Batches().size(), 3u);
    EXPECT_EQ(object.Batches()[0].sprite_count, 16383u);
    EXPECT_EQ(object.Batches()[1].sprite_count, 16383u);
    EXPECT_EQ(object.Batches()[2].sprite_count, 40000u - 2 * 16383u);
    // All batches share one index buffer built for a full batch; the last batch draws only its own
    // 7234 × 2 = 14468 triangles from it.
    EXPECT_EQ(object.Batches()[0].indices, object.Batches()[2].indices) << "one index buffer";
    EXPECT_EQ(object.Batches()[0].indices->count(), 6u * 16383u);
    EXPECT_EQ(object.Batches()[0].indices->max_index(), 4 * 16383 - 1);

    world.world.recording->calls.clear();
    world.Frame(0.1f);
    EXPECT_EQ(Draws(*world.world.recording),
              (std::vector<std::string>{"DrawIndexedPrimitive TriangleList 0 32766",
                                        "DrawIndexedPrimitive TriangleList 0 32766",
                                        "DrawIndexedPrimitive TriangleList 0 14468"}));
    // The last sprite's quad sits in the third buffer, where the last particle is.
    const auto bytes = object.Batches()[2].vertices->data();
    SpriteVertex last[4];
    // The last four vertices of the third batch's bytes are the last particle's quad, and vertex 1
    // is the corner at x − half width, y − half height.
    std::memcpy(last, bytes.data() + bytes.size() - sizeof(last), sizeof(last));
    const Particle& p = object.Particles().back();
    EXPECT_FLOAT_EQ(last[1].x, p.position.x - p.half_width);
    EXPECT_FLOAT_EQ(last[1].y, p.position.y - p.half_height);
}

TEST_F(SpriteArray, AHugeCountIsClampedToTheParticleCeiling) {
    // The count is capped at 100000 particles, which gives 4 × 100000 vertices.
    fish.particle_count.Set(4000000000u);
    VL_SpriteArrayObj& object = world.Add(fish);
    EXPECT_EQ(object.Particles().size(), 100000u);
    EXPECT_EQ(object.VertexCount(), 400000u);
}

TEST_F(SpriteArray, WithoutAPictureNothingIsDrawn) {
    // With an empty link, the particles are still made and updated, but no draw is issued.
    fish.sprite_image = VL_ImageFileLink{};
    fish.particle_count.Set(3);
    VL_SpriteArrayObj& object = world.Add(fish);
    EXPECT_EQ(object.Particles().size(), 3u) << "the particles still live";
    world.world.recording->calls.clear();
    world.Frame(0.1f);
    EXPECT_TRUE(Draws(*world.world.recording).empty());
}

TEST_F(SpriteArray, OverlayIsTheTextureAtItsSetsFrameIndexAndDrawsASecondPass) {
    const auto first = world.world.AddSolidImage(testing::FrameLink(), 4, 4, 0xFF0000FFu);
    const auto second = gfx::testing::MakeTexture(*world.world.device, 4, 4,
                                                  std::vector<std::uint32_t>(16, 0xFF00FF00u));
    VL_TextureSet& overlay = world.world.manager.GetTextureSet(testing::FrameLink());
    overlay.textures.push_back(second);
    // The set now holds two textures with index 1 current, so the overlay must be the added second
    // texture, not the one the set was made with.
    overlay.frame_index = 1;
    fish.overlay_image = testing::FrameLink();
    fish.particle_count.Set(3);
    VL_SpriteArrayObj& object = world.Add(fish);
    EXPECT_EQ(object.OverlayTexture(), second);
    EXPECT_NE(object.OverlayTexture(), first);
    world.world.recording->calls.clear();
    world.Frame(0.1f);
    // Three sprites make 6 triangles; the overlay is a second draw of the same quads.
    EXPECT_EQ(Draws(*world.world.recording),
              (std::vector<std::string>{"DrawIndexedPrimitive TriangleList 0 6",
                                        "DrawIndexedPrimitive TriangleList 0 6"}));
}

TEST_F(SpriteArray, DamagedValuesGiveNoCrashAndBytesThatStayBytes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    fish.particle_count.Set(5);
    fish.sprite_size.Set(0xFFFFFFFFu);
    fish.scale_min = nan;
    fish.scale_max = inf;
    fish.pulse_max = nan;
    fish.transparency.Set(4000000000u);
    fish.strip_animated = true;
    fish.frame_count = 0;
    fish.frame_rate = nan;
    fish.horizontal_speed = inf;
    fish.vertical_speed = nan;
    VL_SpriteArrayObj& object = world.Add(fish);
    // Forty updates over 4 s with NaN and infinite sizes, speeds and rates must not crash and must
    // keep the strip frame within a single frame.
    for (int k = 1; k <= 40; ++k)
        object.Update(static_cast<float>(k) / 10);
    EXPECT_EQ(object.StripFrame(), 0u) << "a frame count of 0 counts as one frame";
    // Five sprites still write 4 vertices each.
    EXPECT_EQ(WrittenVertices(object).size(), 20u);
    // The alpha stays a byte: 0 for a NaN opacity, and unchanged at 255 for an opacity of 7.
    EXPECT_EQ(VL_BaseSpriteProp::ShadeColor(0xFF000000u, nan), 0u);
    EXPECT_EQ(VL_BaseSpriteProp::ShadeColor(0xFF000000u, 7.0f), 0xFF000000u);
}

// [SECTION] The quads written after an update

struct QuadCase {
    const char* what;
    float velocity_x;
    std::int32_t flip_vertical, flip_horizontal;
    std::uint32_t transparency, tint;
    // Four 24-byte vertices, 96 bytes in all, compared byte for byte with the written buffer.
    SpriteVertex vertices[4];
};

TEST_F(SpriteArray, VertexBytesAfterAnUpdateFollowThePositionFacingAndFlips) {
    // A fish at (50, 40) swimming 30 px/s for 0.1 s: centre (53, 40), half extents 10 × 5.
    // clang-format off
    const QuadCase cases[] = {
        {"facing right", 30, 0, 0, 0, 0xFFFFFF,
         {{43, 45, 0, 0xFFFFFFFF, 0, 1}, {43, 35, 0, 0xFFFFFFFF, 0, 0},
          {63, 45, 0, 0xFFFFFFFF, 1, 1}, {63, 35, 0, 0xFFFFFFFF, 1, 0}}},
        // Facing left: the quad starts on the right, so the picture is mirrored.
        {"facing left", -30, 0, 0, 0, 0xFFFFFF,
         {{57, 45, 0, 0xFFFFFFFF, 0, 1}, {57, 35, 0, 0xFFFFFFFF, 0, 0},
          {37, 45, 0, 0xFFFFFFFF, 1, 1}, {37, 35, 0, 0xFFFFFFFF, 1, 0}}},
        {"flipped vertically", 30, 1, 0, 0, 0xFFFFFF,
         {{43, 45, 0, 0xFFFFFFFF, 0, 0}, {43, 35, 0, 0xFFFFFFFF, 0, 1},
          {63, 45, 0, 0xFFFFFFFF, 1, 0}, {63, 35, 0, 0xFFFFFFFF, 1, 1}}},
        {"flipped horizontally", 30, 0, 1, 0, 0xFFFFFF,
         {{43, 45, 0, 0xFFFFFFFF, 1, 1}, {43, 35, 0, 0xFFFFFFFF, 1, 0},
          {63, 45, 0, 0xFFFFFFFF, 0, 1}, {63, 35, 0, 0xFFFFFFFF, 0, 0}}},
        // Transparency 20 % gives alpha 204; the tint's red is in its low byte.
        {"tinted", 30, 0, 0, 20, 0x336699,
         {{43, 45, 0, 0xCC996633, 0, 1}, {43, 35, 0, 0xCC996633, 0, 0},
          {63, 45, 0, 0xCC996633, 1, 1}, {63, 35, 0, 0xCC996633, 1, 0}}},
    };
    // clang-format on
    for (const QuadCase& c : cases) {
        SCOPED_TRACE(c.what);
        world.objects.clear();
        fish.flip_vertical.Set(c.flip_vertical);
        fish.flip_horizontal.Set(c.flip_horizontal);
        fish.transparency.Set(c.transparency);
        fish.tint.Set(c.tint);
        VL_SpriteArrayObj& object = world.Add(fish);
        // The born particle is overwritten so the quad is known in advance: size 20 on the
        // 0.5-aspect picture gives half extents 10 × 5, and the sign of the half width is the
        // facing.
        Particle& p = object.Particles()[0];
        p.position = {50, 40, 0};
        p.velocity = {c.velocity_x, 0, 0};
        p.half_width = c.velocity_x < 0 ? -10.0f : 10.0f;
        // At 30 px/s for 0.1 s, x moves by 3. Facing right, the corners are 53 ± 10 = 43 and 63;
        // facing left, the centre is 47 and the quad runs from 47 + 10 = 57 to 37. The y values
        // are 40 ± 5.
        object.Update(0.1f);

        const auto bytes = object.Batches()[0].vertices->data();
        ASSERT_EQ(bytes.size(), 96u);
        std::vector<std::uint8_t> expected(96);
        std::memcpy(expected.data(), c.vertices, 96);
        // The buffer must match byte for byte; the per-field checks below show which field differs
        // when it does not.
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), expected.begin()));
        for (int k = 0; k < 4; ++k) {
            const SpriteVertex& got = WrittenVertices(object)[k];
            const SpriteVertex& want = c.vertices[k];
            EXPECT_EQ(got.x, want.x) << k;
            EXPECT_EQ(got.y, want.y) << k;
            EXPECT_EQ(got.colour, want.colour) << k;
            EXPECT_EQ(got.u, want.u) << k;
            EXPECT_EQ(got.v, want.v) << k;
        }
    }
    // The layout the device reads: x y z at 0, 4, 8, the colour at 12, u v at 16, 20.
    const auto bytes =
        dynamic_cast<VL_SpriteArrayObj&>(*world.objects[0]).Batches()[0].vertices->data();
    // After the loop the last case, tinted, is in the world, so its colour is read from offset 12.
    std::uint32_t colour = 0;
    std::memcpy(&colour, bytes.data() + 12, 4);
    EXPECT_EQ(colour, 0xCC996633u);
}

// [SECTION] Strip and picture animation

TEST_F(SpriteArray, StripAnimationStepsItsColumnsWithTheItemClockAndFlipsThem) {
    // A strip of four frames, each 40 × 20: the sprite's aspect is that of one frame.
    world.world.AddSolidImage(SpriteLink(), 160, 20, 0xFFFFFFFFu);
    fish.strip_animated = true;
    fish.frame_count = 4;
    fish.frame_rate = 4;  // a frame lasts 0.25 s of item clock
    fish.horizontal_speed = 0;
    struct Step {
        float time;
        float left_u;  // of the first vertex
    };
    // The item clock gains 0.125 s a frame; a frame switches once more than 0.25 s passed.
    // clang-format off
    // A step longer than 0.2 s counts as 0.2 s (1.5 s).
    const Step steps[] = {{0.125f, 0},    {0.25f, 0},   {0.375f, 0.25f}, {0.5f, 0.25f},
                          {0.625f, 0.25f}, {0.75f, 0.5f}, {0.875f, 0.5f},  {1.0f, 0.5f},
                          {1.125f, 0.75f}, {1.5f, 0.75f}, {1.625f, 0}};
    // clang-format on
    for (const std::int32_t flip : {0, 1}) {
        world.objects.clear();
        fish.flip_horizontal.Set(flip);
        VL_SpriteArrayObj& object = world.Add(fish);
        // The aspect comes from one frame, 160 / 4 = 40 wide by 20 high, so size 20 gives 10 × 5
        // rather than the shape of the whole strip.
        EXPECT_FLOAT_EQ(object.Particles()[0].half_width, 10);
        EXPECT_FLOAT_EQ(object.Particles()[0].half_height, 5);
        for (const Step& s : steps) {
            object.Update(s.time);
            const float u0 = WrittenVertices(object)[0].u, u2 = WrittenVertices(object)[2].u;
            // The left u is frame index × 0.25, and flipping swaps the u of vertices 0 and 2.
            // Frames switch at 0.375, 0.75 and 1.125. The jump to 1.5 counts as 0.2, which is not
            // enough, and the next 0.125 brings it to 0.325 and wraps the strip to frame 0.
            EXPECT_FLOAT_EQ(flip ? u2 : u0, s.left_u) << "flip " << flip << " at " << s.time;
            EXPECT_FLOAT_EQ(flip ? u0 : u2, s.left_u + 0.25f)
                << "flip " << flip << " at " << s.time;
        }
    }
}

TEST_F(SpriteArray, FrozenGeometryIsWrittenOnceAndThenWhenThePictureMovesOn) {
    fish.frozen_geometry.Set(1);
    fish.horizontal_speed = 80;
    struct Case {
        std::vector<float> frame_times;
        std::vector<int> written_at;  // frames k (time k / 8) whose update writes vertices
    };
    const Case cases[] = {
        // One frame lasting 0.5 s: written at the first update, then every half second.
        {{0.5f}, {1, 4, 8}},
        // No frame times: the picture never moves; written once all the same.
        {{}, {1}},
    };
    for (const Case& c : cases) {
        world.objects.clear();
        // The picture's frame times decide when a frozen quad is written again: one 0.5 s frame
        // moves on at k = 4 and 8, that is 0.5 s and 1.0 s.
        world.world.manager.GetTextureSet(SpriteLink()).frame_times = c.frame_times;
        VL_SpriteArrayObj& object = world.Add(fish);
        float written_x = -1;
        for (int k = 1; k <= 9; ++k) {
            object.Update(static_cast<float>(k) / 8);
            const float x = WrittenVertices(object)[1].x;
            const Particle& p = object.Particles()[0];
            // A written quad sits at the particle's current corner, while a frozen one keeps the
            // corner from its last write as the fish swims on.
            const bool written = x == p.position.x - p.half_width;
            const bool expected =
                std::find(c.written_at.begin(), c.written_at.end(), k) != c.written_at.end();
            EXPECT_EQ(written, expected) << c.frame_times.size() << " times, frame " << k;
            // Between writes, the stored corner must not change.
            if (!expected && written_x >= 0) {
                EXPECT_EQ(x, written_x) << "unchanged at frame " << k;
            }
            written_x = x;
        }
    }
}

TEST_F(SpriteArray, PictureFramesFollowTheAnimationClockAndWrapPastTheTextures) {
    auto second = gfx::testing::MakeTexture(*world.world.device, 2, 2,
                                            std::vector<std::uint32_t>(4, 0xFF00FF00u));
    VL_TextureSet& set = world.world.manager.GetTextureSet(SpriteLink());
    const auto first = set.textures[0];
    set.textures.push_back(second);
    // Three frame times for two textures: the third frame shows the first texture again.
    set.frame_times = {0.25f, 0.25f, 0.25f};
    fish.animation_speed.Set(200);  // the picture runs at twice real time
    VL_SpriteArrayObj& object = world.Add(fish);
    struct Step {
        float time;
        std::uint32_t frame;
        bool second_texture;
    };
    // clang-format off
    const Step steps[] = {{0.0625f, 0, false}, {0.125f, 1, true}, {0.1875f, 1, true},
                          {0.25f, 2, false}, {0.375f, 0, false}, {0.5f, 1, true}};
    // clang-format on
    for (const Step& s : steps) {
        // At twice real time, each 0.125 s of update time covers one 0.25 s frame. Frame 2 shows
        // the first texture again because there are only two textures, and after the third frame
        // time the frames wrap back to 0.
        object.Update(s.time);
        EXPECT_EQ(object.Picture().CurrentFrame(), s.frame) << s.time;
        EXPECT_EQ(object.Picture().CurrentTexture(), s.second_texture ? second : first) << s.time;
    }
}

// [SECTION] Frames embedded by version-1 records

// A DDS file of 2 × 2 texels of one colour.
std::vector<std::uint8_t> SolidDds(std::uint8_t b, std::uint8_t g, std::uint8_t r) {
    assets::Picture picture{2, 2, true, {}};
    // Each texel is written as blue, green, red and alpha 255, so SolidDds(0, 0, 255) is red.
    for (int i = 0; i < 4; ++i)
        picture.bgra.insert(picture.bgra.end(), {b, g, r, 255});
    return assets::EncodeDds(picture);
}

TEST(LegacySprite, EmbeddedFramesBecomeThePictureOnceForEveryRenderObjectOfTheItem) {
    SpriteWorld world(64, 32, false);
    testing::SpriteValues values;
    values.legacy_frames = {{0, u"", SolidDds(0, 0, 255), u"red.dds"},
                            {0, u"", SolidDds(255, 0, 0), u"blue.dds"}};
    values.legacy_durations = {0.1f, 0.2f};
    values.strip_animated = false;
    values.frame_count = 1;
    testing::FixtureBytes bytes;
    // The fish's own record holds two floats, then the version-1 sprite record with the embedded
    // frames.
    bytes.Record(u"VL_FishConstructor", 1).F32(80).F32(50);
    testing::AppendSprite(bytes, values, 1);
    const auto fish = testing::ReadItem<VL_FishConstructor>(bytes.Data());
    ASSERT_NE(fish, nullptr);
    ASSERT_TRUE(fish->HasLegacyFrames());

    // Both render objects are added from the same item; the second must reuse the link and texture
    // made from the embedded frames for the first.
    VL_SpriteArrayObj& first = world.Add(*fish);
    VL_SpriteArrayObj& second = world.Add(*fish);
    EXPECT_FALSE(first.Sprites().sprite_image.IsEmpty());
    EXPECT_EQ(first.Sprites().sprite_image.Key(), second.Sprites().sprite_image.Key())
        << "converted once, the link reused";
    ASSERT_NE(first.Picture().CurrentTexture(), nullptr);
    EXPECT_EQ(first.Picture().CurrentTexture(), second.Picture().CurrentTexture());
    EXPECT_TRUE(fish->HasLegacyFrames()) << "the document's item is left as it was read";

    // The durations are the picture's frame times: the second frame after 0.1 s.
    const auto frame0 = first.Picture().CurrentTexture();
    // The first duration, 0.1 s, has passed at animation speed 100, so the second frame, the blue
    // texture, is current.
    first.Update(0.1f);
    EXPECT_EQ(first.Picture().CurrentFrame(), 1u);
    EXPECT_NE(first.Picture().CurrentTexture(), frame0);
    EXPECT_NE(first.Picture().CurrentTexture(), nullptr);
}

}  // namespace
}  // namespace vellumo
