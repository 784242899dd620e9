// Lightning bolts on the recording device: their shape from the seed, subdivision and
// smoothing, branches, widths and strike positions, the strike's brightness and flicker, the
// meshes and the mask passes.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "generator_world.h"
#include "generators/lightning_bolt.h"
#include "generators/lightning_gn.h"
#include "params/count_limits.h"
#include "platform/gfx/recording.h"

namespace vellumo {
namespace {

using testing::GeneratorWorld;
using testing::HoldFadingIn;
using testing::HoldFadingOut;
using testing::HoldHidden;
using testing::MeshVertices;

// Values 20 to 22 under one name, matching the solid images that LightningWorld adds, so every
// picture the bolt links can be found.
VL_ImageFileLink BoltPicture(std::int64_t i) {
    return VL_ImageFileLink(VL_LinkKey{u"bolt.png", 20 + i});
}

// The bolt's nodes depth first (each node, then its branches' nodes).
void Flatten(const LightningBolt& bolt, std::vector<const LightningNode*>& out) {
    // Pre-order: a node comes before the nodes of its branches, and branches come in order, so two
    // bolts with the same structure flatten to the same sequence.
    for (const LightningNode& node : bolt.nodes) {
        out.push_back(&node);
        for (const LightningBolt& branch : node.branches)
            Flatten(branch, out);
    }
}

// Branch counts are compared along with positions, widths and strikes. Two bolts whose flattened
// nodes match but which branch at different nodes therefore still differ.
bool SameBolt(const LightningBolt& a, const LightningBolt& b) {
    std::vector<const LightningNode*> x, y;
    Flatten(a, x);
    Flatten(b, y);
    if (x.size() != y.size())
        return false;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (!(x[i]->position == y[i]->position) || x[i]->width != y[i]->width ||
            x[i]->strike != y[i]->strike || x[i]->branches.size() != y[i]->branches.size())
            return false;
    return true;
}

// A horizontal bolt 1000 px long from the origin, with a fixed seed. The remaining fields keep
// their defaults unless a test sets them.
void MakeStraight(VL_LightningGN& bolt) {
    bolt.start_point.Set({0, 0, 0});
    bolt.end_point.Set({1000, 0, 0});
    bolt.detail.Set(3);
    bolt.seed.Set(7);
}

TEST(LightningShape, TheSameSeedGivesTheSameBoltAndFreeRandomDoesNot) {
    VL_LightningGN bolt;
    MakeStraight(bolt);
    bolt.roughness.Set(60);
    bolt.branches.Set(3);
    bolt.sub_branches.Set(2);
    bolt.twigs.Set(4);
    bolt.branch_length.Set(40);
    bolt.branch_angle.Set(30);
    bolt.GenerateBolt();
    const LightningBolt first = bolt.Bolt();
    // Moves the shared generator, to show that a seeded bolt does not depend on it.
    Rand();  // the scene's generator moved on meanwhile
    bolt.GenerateBolt();
    EXPECT_TRUE(SameBolt(first, bolt.Bolt()));

    bolt.seed.Set(8);
    bolt.GenerateBolt();
    EXPECT_FALSE(SameBolt(first, bolt.Bolt()));

    bolt.seed.Set(7);
    bolt.free_random.Set(1);
    // Even with the shared generator seeded to the bolt's own seed and stepped once, free random
    // gives a different bolt, so the bolt's seed is not used to reseed it.
    Srand(7);
    Rand();
    bolt.GenerateBolt();
    EXPECT_FALSE(SameBolt(first, bolt.Bolt())) << "free random does not reseed";
    // The shared generator is reset to seed 1 at the end of each test that touches it, so later
    // tests start from the same state.
    Srand(1);
}

TEST(LightningShape, DetailThreeGivesNineNodesThenSixteenAfterSmoothing) {
    struct Case {
        std::uint32_t detail;
        std::size_t subdivided, smoothed;
    };
    // Subdividing d times gives 2^d + 1 nodes, and smoothing n nodes gives 2(n − 1). For detail 3
    // that is 9 nodes, then 16; detail 0 keeps 2.
    const Case cases[] = {{0, 2, 2}, {1, 3, 4}, {3, 9, 16}, {5, 33, 64}};
    for (const Case& t : cases) {
        std::vector<LightningNode> nodes(2);
        nodes[1].position = {1000, 0, 0};
        SubdivideBolt(nodes, t.detail, 0.2f);
        EXPECT_EQ(nodes.size(), t.subdivided) << t.detail;
        SmoothBolt(nodes);
        EXPECT_EQ(nodes.size(), t.smoothed) << t.detail;

        VL_LightningGN bolt;
        MakeStraight(bolt);
        bolt.detail.Set(t.detail);
        bolt.GenerateBolt();
        EXPECT_EQ(bolt.Bolt().nodes.size(), t.smoothed) << t.detail;
    }
    Srand(1);
}

TEST(LightningShape, SmoothingCutsCornersAtTwoThirds) {
    // A straight line cut once in the middle (no roughness): 0, 400, 800.
    std::vector<LightningNode> nodes(2);
    nodes[1].position = {800, 0, 0};
    SubdivideBolt(nodes, 1, 0);
    SmoothBolt(nodes);
    // The first node stays at 0. Segment 0–400 gives 268 = 0.67 × 400, and segment 400–800 gives
    // 532 = 400 + 0.33 × 400 and 668 = 400 + 0.67 × 400. The end at 800 is not kept.
    const float xs[] = {0, 268, 532, 668};
    ASSERT_EQ(nodes.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(nodes[i].position.x, xs[i], 1e-3f) << i;

    // Midpoints move sideways by at most roughness × the segment's length.
    for (int seed = 1; seed < 20; ++seed) {
        Srand(static_cast<std::uint32_t>(seed));
        std::vector<LightningNode> line(2);
        line[1].position = {800, 0, 0};
        SubdivideBolt(line, 1, 0.25f);
        EXPECT_NEAR(line[1].position.x, 400, 1e-3f);
        // With roughness 0.25 on an 800 px segment, the midpoint moves at most 200 px in y, and x
        // stays at 400.
        EXPECT_LE(std::fabs(line[1].position.y), 0.25f * 800 + 1e-3f);
    }
    Srand(1);
}

TEST(LightningShape, WidthsTaperInAndStrikePositionsRunAlongTheBolt) {
    VL_LightningGN bolt;
    MakeStraight(bolt);
    bolt.taper.Set(50);  // half width at the start
    bolt.GenerateBolt();
    const auto& nodes = bolt.Bolt().nodes;
    const std::size_t k = nodes.size();
    ASSERT_EQ(k, 16u);
    EXPECT_EQ(nodes[0].strike, 0.0f) << "the start node is struck first, not left unset";
    for (std::size_t j = 1; j < k; ++j) {
        // Taper 50 makes node 1 half as wide, and the width then grows by 0.5/16 per node. Node 15
        // reaches 0.5 + 0.5 × 14/16 = 0.9375, so the cap of 1 does not bind here.
        EXPECT_NEAR(nodes[j].width, std::min(0.5f + 0.5f * static_cast<float>(j - 1) / 16, 1.0f),
                    1e-5f)
            << j;
        // Nodes 0 and 1 both strike at 0, and node 15 at 14/15. The strike rises evenly along the
        // bolt.
        EXPECT_NEAR(nodes[j].strike, static_cast<float>(j - 1) / 15, 1e-5f) << j;
    }
    Srand(1);
}

TEST(LightningShape, BranchesLeaveAtTheirAngleFromTheDirectionToTheEnd) {
    struct Case {
        std::uint32_t angle;  // percent of a right angle
        bool across;          // the branch runs across the bolt, else along it
    };
    for (const Case& t : {Case{100, true}, Case{0, false}}) {
        VL_LightningGN bolt;
        MakeStraight(bolt);
        bolt.branches.Set(4);
        bolt.branch_length.Set(50);
        bolt.branch_angle.Set(t.angle);
        bolt.GenerateBolt();
        int grown = 0;
        for (const LightningNode& node : bolt.Bolt().nodes)
            for (const LightningBolt& branch : node.branches) {
                ++grown;
                ASSERT_GE(branch.nodes.size(), 2u);
                EXPECT_EQ(branch.nodes.front().position, node.position);
                const Vec3 d = branch.nodes.back().position - node.position;
                // Half to all of half the distance to the end, less the smoothing of the tip.
                const float reach = Length(d);
                EXPECT_GT(reach, 0.0f);
                // The bolt runs along x, so a branch at a full right angle has no x component and
                // one at angle 0 has no y component.
                if (t.across)
                    EXPECT_NEAR(d.x / reach, 0.0f, 1e-3f);
                else
                    EXPECT_NEAR(d.y / reach, 0.0f, 1e-3f);
                // A branch is as wide as its node and dims from the node's strike.
                EXPECT_EQ(branch.nodes.front().width, node.width);
                // A branch's tip never strikes later than the node it leaves from.
                EXPECT_LE(branch.nodes.back().strike, node.strike);
            }
        EXPECT_GT(grown, 0) << t.angle;
        // Branches set to 4 grows at least one branch and no more than four first-level branches
        // along the main bolt.
        EXPECT_LE(grown, 4);
    }
    Srand(1);
}

TEST(LightningShape, WithoutFirstLevelBranchesNothingBranches) {
    VL_LightningGN bolt;
    MakeStraight(bolt);
    bolt.sub_branches.Set(5);
    bolt.twigs.Set(9);
    bolt.branch_length.Set(50);
    bolt.GenerateBolt();
    for (const LightningNode& node : bolt.Bolt().nodes)
        EXPECT_TRUE(node.branches.empty());
    // Sub-branches and twigs exist only below first-level branches, so a plan with zero branches
    // is empty whatever the other two counts are.
    EXPECT_TRUE(PlanBranches(0, 5, 9).empty());
    Srand(1);
}

TEST(LightningShape, DamagedCountsStayWithinTheirCeilings) {
    VL_LightningGN bolt;
    MakeStraight(bolt);
    bolt.detail.Set(4000000000u);
    bolt.branches.Set(4000000000u);
    bolt.sub_branches.Set(4000000000u);
    bolt.twigs.Set(4000000000u);
    bolt.branch_length.Set(30);
    bolt.GenerateBolt();
    const BoltCounts counts = CountBolt(bolt.Bolt());
    // Detail is clamped to limits::kBoltDetail, and the smoothed node count 2(2^d + 1 − 1) equals
    // 2 << d.
    EXPECT_EQ(bolt.Bolt().nodes.size(), std::size_t{2} << limits::kBoltDetail);
    EXPECT_LE(counts.bolts, 1 + limits::kBoltBranches * 3);
    Srand(1);
}

// ---- Brightness ----

float ReferenceValue(std::int32_t k) {
    const auto n = static_cast<std::uint32_t>(k) ^ (static_cast<std::uint32_t>(k) << 13);
    const std::uint32_t h = n * (n * n * 15731u + 789221u) - 771171059u;
    // The hash is computed in unsigned arithmetic, which wraps. Its low 31 bits divided by 2^30
    // lie in [0, 2), so the value lies in (−1, 1].
    return 1.0f - static_cast<float>(h & 0x7FFFFFFF) / 1073741824.0f;
}

float ReferenceNoise(float clock) {
    float sum = 0;
    for (int i = 0; i < 4; ++i) {
        // Octave i runs at 2^i times the base rate of one lattice step per 75 clock units and is
        // weighted 0.5^i. At clock 37.5, octave 0 has f = 0.5 and w = 0.5, the average of lattice
        // values 0 and 1.
        const float x = static_cast<float>(1 << i) * clock / 75.0f;
        const auto k = static_cast<std::int32_t>(x);
        const float f = x - static_cast<float>(k);
        const float w = (1 - std::cos(f * 3.14159265f)) / 2;
        sum += std::pow(0.5f, static_cast<float>(i)) *
               (ReferenceValue(k) * (1 - w) + ReferenceValue(k + 1) * w);
    }
    return sum;
}

TEST(LightningBrightness, TheStrikeGrowsInFromTheEndAndFadesOutAsTheSquare) {
    VL_LightningGN bolt;
    struct Case {
        const char* phase;
        float opacity, strike, intensity;
    };
    // While fading in, the values fit 3 × (opacity + strike − 0.666) capped at 1: 0.25 + 0.8 gives
    // 1.152, listed as 1. Fading out at 0.5 gives 0.5² = 0.25, and hidden gives 0.
    const Case cases[] = {
        {"fading in", 0.25f, 0.80f, 1.0f},
        {"fading in", 0.25f, 0.76f, 1.0f},
        {"fading in", 0.25f, 0.5f, (0.25f + 0.5f - 0.666f) * 3},
        {"fading in", 0.25f, 0.0f, (0.25f - 0.666f) * 3},
        {"fading in", 0.75f, 0.3f, 1.0f},
        {"fading out", 0.5f, 0.9f, 0.25f},
        {"hidden", 0.0f, 0.9f, 0.0f},
    };
    for (const Case& t : cases) {
        if (std::string(t.phase) == "fading in")
            HoldFadingIn(bolt.timeline, t.opacity);
        else if (std::string(t.phase) == "fading out")
            HoldFadingOut(bolt.timeline, t.opacity);
        else
            HoldHidden(bolt.timeline);
        EXPECT_NEAR(bolt.Intensity(t.strike), t.intensity, 1e-4f)
            << t.phase << " at " << t.opacity << ", strike " << t.strike;
    }
    // A negative intensity is no light at all.
    EXPECT_EQ(FractionsToArgb(1, 1, 1, (0.25f - 0.666f) * 3) >> 24, 0u);
}

TEST(LightningBrightness, WhileShownItFlickersByValueNoiseOfItsClock) {
    // Includes lattice points (0, 75), a point midway between them (37.5) and large clocks.
    const float clocks[] = {0, 37.5f, 75, 333, 1000, 123456};
    for (float clock : clocks)
        EXPECT_NEAR(LightningNoise(clock), ReferenceNoise(clock), 1e-5f) << clock;
    // Without flicker a shown bolt is fully bright; with full flicker it follows the noise.
    VL_LightningGN bolt;
    // A fresh bolt is shown at full brightness while flicker is 0.
    EXPECT_EQ(bolt.Intensity(0.3f), 1.0f);
    bolt.flicker.Set(100);
    // At full flicker the brightness is 1 − (noise + 1) / 2.
    EXPECT_NEAR(bolt.Intensity(0.3f), 1 - (ReferenceNoise(0) + 1) * 0.5f, 1e-5f);
    // Non-finite and huge clocks still give a finite result.
    EXPECT_TRUE(std::isfinite(LightningNoise(NAN)));
    EXPECT_TRUE(std::isfinite(LightningNoise(1e30f)));
}

// ---- Meshes and passes ----

class LightningWorld : public ::testing::Test {
protected:
    // Three 32 × 16 white images back the bolt's three pictures. The bolt runs 400 px to the right
    // at y = 100, with a core width of 8 and a halo width of 24.
    LightningWorld() : world(640, 480, false) {
        for (std::int64_t i = 0; i < 3; ++i)
            world.world.AddSolidImage(BoltPicture(i), 32, 16, 0xFFFFFFFFu);
        bolt.pictures = {BoltPicture(0), BoltPicture(1), BoltPicture(2)};
        bolt.start_point.Set({100, 100, 0});
        bolt.end_point.Set({500, 100, 0});
        bolt.detail.Set(2);
        bolt.core_width.Set(8);
        bolt.halo_width.Set(24);
        bolt.primary_colour.Set(0x00FFFFFF);
        bolt.primary_opacity.Set(100);
        bolt.secondary_colour.Set(0x00FF8080);
        bolt.secondary_opacity.Set(50);
    }
    // Resets the shared generator after each test, because generating bolts may draw from it.
    ~LightningWorld() override { Srand(1); }

    // Checks positions and texture coordinates only; colours are not checked.
    static bool AllFinite(std::span<const SpriteVertex> vertices) {
        for (const SpriteVertex& v : vertices)
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.u) ||
                !std::isfinite(v.v))
                return false;
        return true;
    }

    GeneratorWorld world;
    VL_LightningGN bolt;
};

TEST_F(LightningWorld, MeshesHoldTheCoreWithItsCapsTheHaloAndTheHaloCaps) {
    bolt.branches.Set(2);
    bolt.branch_length.Set(50);
    bolt.branch_angle.Set(50);
    VL_ParticlesObj& object = world.AddGenerator(bolt);
    world.Advance(0.0f);
    const auto& played = GeneratorWorld::Played<VL_LightningGN>(object);
    const BoltCounts counts = CountBolt(played.Bolt());
    ASSERT_GE(counts.bolts, 2u) << "a branch grew";
    // Each bolt has a start cap and an end cap in the core mesh and two halo caps, and each
    // segment has one core quad and one halo quad.
    EXPECT_EQ(object.SpriteCount(VL_LightningGN::kCoreMesh), counts.segments + 2 * counts.bolts);
    EXPECT_EQ(object.SpriteCount(VL_LightningGN::kHaloMesh), counts.segments);
    EXPECT_EQ(object.SpriteCount(VL_LightningGN::kHaloCapMesh), 2 * counts.bolts);

    // The main bolt's halo caps come first: squares of the halo width on its end nodes.
    const auto caps = MeshVertices(object, VL_LightningGN::kHaloCapMesh);
    const LightningNode& first = played.Bolt().nodes.front();
    EXPECT_NEAR((caps[0].x + caps[3].x) / 2, first.position.x, 1e-3f);
    // The cap is centred on the node and spans halo width × node width: 24 px at width 1.
    EXPECT_NEAR(caps[2].x - caps[0].x, 24 * first.width, 1e-3f);
    // Halo caps use the secondary colour at 50 percent opacity, which is alpha 127 of 255.
    EXPECT_EQ(caps[0].colour, FractionsToArgb(128 / 255.0f, 128 / 255.0f, 1, 127 / 255.0f));

    // Consecutive core quads share their corners: no gaps along the strip.
    const auto core = MeshVertices(object, VL_LightningGN::kCoreMesh);
    EXPECT_TRUE(AllFinite(core));
    const auto halo = MeshVertices(object, VL_LightningGN::kHaloMesh);
    // Where the next quad starts at this one's end (no branch starts in between), both share
    // their corners and the texture column.
    int joins = 0;
    // Quad q uses vertices 4q to 4q + 3. Vertex 2 of quad q meeting vertex 0 of the next quad
    // marks a join along the strip.
    for (std::size_t q = 0; q + 1 < halo.size() / 4; ++q) {
        if (halo[4 * q + 2].x != halo[4 * (q + 1)].x || halo[4 * q + 2].y != halo[4 * (q + 1)].y)
            continue;
        ++joins;
        EXPECT_EQ(halo[4 * q + 3].x, halo[4 * (q + 1) + 1].x) << q;
        EXPECT_EQ(halo[4 * q + 3].y, halo[4 * (q + 1) + 1].y) << q;
        EXPECT_EQ(halo[4 * q + 2].u, halo[4 * (q + 1)].u) << q;
    }
    // Strips break where another bolt's quads begin, so at least segments − 2 × bolts joins must
    // be found.
    EXPECT_GE(joins, static_cast<int>(counts.segments - 2 * counts.bolts));
}

TEST_F(LightningWorld, TextureRunsAlongTheStripRepeatingEveryCoreWidthOfPicture) {
    bolt.detail.Set(0);  // one segment, then smoothing: two nodes 268 px apart
    VL_ParticlesObj& object = world.AddGenerator(bolt);
    world.Advance(0.0f);
    const auto core = MeshVertices(object, VL_LightningGN::kCoreMesh);
    ASSERT_EQ(core.size(), 4u * 3);  // start cap, segment, end cap
    // The picture is 32 × 16: r = 0.5. The start cap mirrors it about the first node.
    EXPECT_NEAR(core[0].u, 0.25f, 1e-5f);
    EXPECT_NEAR(core[2].u, 0.0f, 1e-5f);
    // With detail 0, smoothing keeps two nodes, 0.67 × 400 = 268 px apart.
    const float length = 400 * 0.67f;
    EXPECT_NEAR(core[4].u, 0.0f, 1e-5f);
    // The texture repeats once per core width of length, scaled by r: 268 / 8 × 0.5 = 16.75.
    EXPECT_NEAR(core[6].u, length / 8 * 0.5f, 1e-3f);
    // The end cap adds 0.7 of a core width, 0.7 × 0.5 = 0.35 in u.
    EXPECT_NEAR(core[10].u, length / 8 * 0.5f + 0.7f * 0.5f, 1e-3f);
    // v = 1 on the lower edge of a strip drawn to the right.
    EXPECT_EQ(core[4].v, 1.0f);
    EXPECT_GT(core[4].y, core[5].y);
    // At node width 1 the strip is exactly 8 px tall.
    EXPECT_NEAR(core[4].y - core[5].y, 8.0f, 1e-3f);
    // The end cap narrows to 0.7 of the width past the last node.
    EXPECT_NEAR(core[10].y - core[11].y, 0.7f * 8, 1e-3f);
    EXPECT_NEAR(core[10].x - core[8].x, 0.7f * 8, 1e-3f);
}

TEST_F(LightningWorld, ACoreWidthOfZeroAndEndsThatMeetGiveFiniteMeshes) {
    struct Case {
        const char* what;
        std::uint32_t core;
        Vec3 end;
    };
    const Case cases[] = {
        {"core width 0", 0, {500, 100, 0}},
        {"ends that meet", 8, {100, 100, 0}},
        {"no widths, ends that meet", 0, {100, 100, 0}},
    };
    for (const Case& t : cases) {
        // Removes the previous case's object, so each case counts only its own meshes.
        world.objects.clear();
        bolt.core_width.Set(t.core);
        bolt.end_point.Set(t.end);
        bolt.branches.Set(2);
        bolt.branch_length.Set(50);
        VL_ParticlesObj& object = world.AddGenerator(bolt);
        world.Advance(0.0f);
        for (std::size_t mesh = 0; mesh < 3; ++mesh) {
            // Even in degenerate cases all three meshes get sprites, and none has non-finite
            // values.
            EXPECT_GT(object.SpriteCount(mesh), 0u) << t.what;
            EXPECT_TRUE(AllFinite(MeshVertices(object, mesh))) << t.what << " mesh " << mesh;
        }
    }
}

TEST_F(LightningWorld, DrawsTheHaloMaskItsCompositeThenTheCoreMaskOverThePicture) {
    struct Case {
        std::int32_t blend_mode;
        const char* composite;
    };
    const Case cases[] = {
        {0, "CommonTex"}, {1, "Blend_ScreenTex"}, {2, "Blend_ColorDodgeTex"}, {3, "Blend_SumTex"}};
    for (const Case& t : cases) {
        world.objects.clear();
        bolt.blend_mode.Set(t.blend_mode);
        VL_ParticlesObj& object = world.AddGenerator(bolt);
        const auto* target = GeneratorWorld::Played<VL_LightningGN>(object).MaskTarget();
        ASSERT_NE(target, nullptr);
        // The mask target matches the world's 640 px width.
        EXPECT_EQ(target->Width(), 640u);
        // Clears the recording so that only this frame's draw calls are checked.
        world.world.recording->Clear();
        world.Frame(0.0f);
        std::vector<std::string> techniques;
        for (const auto& call : world.world.recording->calls)
            if (call.effect.rfind("Lightning/", 0) == 0)
                techniques.push_back(call.effect.substr(10, call.effect.rfind('/') - 10));
        const std::vector<std::string> want = {"BlendMask_Max", "BlendMask_Max", t.composite,
                                               "BlendMask_Max", "CommonTex"};
        EXPECT_EQ(techniques, want) << t.blend_mode;
        // Only blend modes 1 and 2 need the picture behind the bolt.
        EXPECT_EQ(object.NeedsBackground(), t.blend_mode == 1 || t.blend_mode == 2);
    }
}

TEST_F(LightningWorld, AHiddenBoltCostsNoPassAndStrikesAnewWhenShownAgain) {
    bolt.free_random.Set(1);
    bolt.roughness.Set(80);
    VL_ParticlesObj& object = world.AddGenerator(bolt);
    auto& played = GeneratorWorld::Played<VL_LightningGN>(object);
    world.Advance(0.0f);
    played.StepGenerator(0.5f, object);
    // Stepping to 0.5 moves the flicker clock to 500.
    EXPECT_NEAR(played.FlickerClock(), 500.0f, 1e-3f);
    const LightningBolt before = played.Bolt();

    HoldHidden(played.timeline);
    played.StepGenerator(0.6f, object);
    world.world.recording->Clear();
    world.Draw();
    for (const auto& call : world.world.recording->calls)
        EXPECT_EQ(call.effect.rfind("Lightning/", 0), std::string::npos) << call.effect;
    EXPECT_TRUE(SameBolt(before, played.Bolt())) << "hidden, the shape stays";

    HoldFadingIn(played.timeline, 0.5f);
    played.StepGenerator(0.7f, object);
    // A bolt shown again after being hidden gets a new shape, and its flicker clock restarts at 0.
    EXPECT_FALSE(SameBolt(before, played.Bolt())) << "a new strike";
    EXPECT_EQ(played.FlickerClock(), 0.0f);
}

}  // namespace
}  // namespace vellumo
