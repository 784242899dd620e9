/*
 * Builds the node tree of a lightning bolt and the noise that makes it flicker. PlanBranches first
 * decides which sub-branches and twigs hang under which branch. BuildBolt then subdivides a
 * straight segment, cuts its corners, and sets widths and strike values. For each node a plan slot
 * picks, it recursively builds a branch that takes that slot's children as its own plan, so the
 * tree is as deep as the plan. Shape and plan draw from Rand and RandomRange; the noise is a fixed
 * function of the clock.
 */
#include "generators/lightning_bolt.h"

#include <algorithm>
#include <cmath>

#include "params/media_direction.h"
#include "params/random.h"

namespace vellumo {

namespace {

// Each smoothed point lies this fraction of the way from one original point toward the next.
constexpr float kCornerCut = 0.67f;

// A direction of no length (nodes that meet) lies along x, so no NaN reaches the shape.
Vec3 UnitOr(Vec3 v, Vec3 fallback) {
    const float length = Length(v);
    // The finiteness test also catches a length that overflows for huge coordinates.
    return length > 0 && std::isfinite(length) ? v * (1.0f / length) : fallback;
}

float RandomFraction() {
    return static_cast<float>(Rand()) / 32767.0f;
}

float HashedValue(std::int32_t k) {
    const auto u = static_cast<std::uint32_t>(k);
    const std::uint32_t n = u ^ (u << 13);
    const std::uint32_t hashed = n * (n * n * 15731u + 789221u) - 771171059u;
    // The low 31 bits divided by 2^30 lie in [0, 2), so the result lies in (−1, 1].
    return 1.0f - static_cast<float>(hashed & 0x7FFFFFFFu) / 1073741824.0f;
}

float ValueNoise(float x) {
    // Far beyond any clock an item reaches, the integer part would not fit.
    if (!(std::fabs(x) < 1.0e9f))
        x = 0;
    // k is x truncated toward zero and f the remainder. w eases along half a cosine from 0 at f =
    // 0 to 1 at f = 1; at f = 0.5, w = 0.5 mixes the hashes at k and k + 1 evenly.
    const auto k = static_cast<std::int32_t>(x);
    const float f = x - static_cast<float>(k);
    const float w = (1.0f - std::cos(f * kPi)) / 2.0f;
    return HashedValue(k) * (1.0f - w) + HashedValue(k + 1) * w;
}

}  // namespace

std::vector<BranchSlot> PlanBranches(std::uint32_t branches, std::uint32_t sub_branches,
                                     std::uint32_t twigs) {
    std::vector<BranchSlot> first(branches);
    // Twigs join only second-level slots, so without any the first-level slots stay childless.
    if (branches == 0 || sub_branches == 0)
        return first;
    std::vector<BranchSlot> second(sub_branches);
    for (std::uint32_t i = 0; i < twigs; ++i)
        second[static_cast<std::uint32_t>(Rand()) % sub_branches].children.emplace_back();
    for (BranchSlot& slot : second)
        first[static_cast<std::uint32_t>(Rand()) % branches].children.push_back(std::move(slot));
    return first;
}

void SubdivideBolt(std::vector<LightningNode>& nodes, std::uint32_t passes, float roughness) {
    std::vector<LightningNode> next;
    // Each pass puts a midpoint between every pair, so n nodes become 2n − 1: 2 → 3 → 5 → 9 after
    // three passes.
    for (std::uint32_t pass = 0; pass < passes && nodes.size() >= 2; ++pass) {
        next.clear();
        next.reserve(2 * nodes.size() - 1);
        for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
            const Vec3 p = nodes[i].position, q = nodes[i + 1].position;
            const Vec3 d = q - p;
            // The normal is as long as the segment, so the sideways offset is m times the
            // segment's length.
            const Vec3 normal = {d.y, -d.x, 0};
            const float m = RandomRange(0, roughness);
            const float side = Rand() % 2 == 1 ? -1.0f : 1.0f;
            // p and q are copies made before nodes[i] is moved from.
            next.push_back(std::move(nodes[i]));
            LightningNode middle;
            middle.position = (p + q) * 0.5f + normal * (side * m);
            // A midpoint takes the width of the node before it.
            middle.width = next.back().width;
            next.push_back(std::move(middle));
        }
        // The last node is still intact: the loop moved only the nodes before it.
        next.push_back(std::move(nodes.back()));
        nodes.swap(next);
    }
}

void SmoothBolt(std::vector<LightningNode>& nodes) {
    if (nodes.size() < 2)
        return;
    std::vector<LightningNode> smooth;
    // n nodes become 2n − 2: the first node, a moved copy of each later node, and a cut point
    // before each node except the last.
    smooth.reserve(2 * nodes.size() - 2);
    smooth.push_back(std::move(nodes[0]));
    Vec3 p = smooth[0].position;
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        const Vec3 unmoved = nodes[i].position;
        LightningNode& node = smooth.emplace_back(std::move(nodes[i]));
        // A node moves to 0.67 of the way from the previous original point. With no passes, a bolt
        // from (0, 0) to (100, 0) ends at (67, 0).
        node.position = p + (unmoved - p) * kCornerCut;
        p = unmoved;
        if (i + 1 < nodes.size()) {
            const Vec3 following = nodes[i + 1].position;
            LightningNode cut;
            // The cut lies 0.67 of the way back from the following node toward this node's
            // original position, so each corner becomes two points.
            cut.position = following + (p - following) * kCornerCut;
            cut.width = 1.0f;
            smooth.push_back(std::move(cut));
        }
    }
    nodes.swap(smooth);
}

LightningBolt BuildBolt(Vec3 start, Vec3 end, std::uint32_t passes, float width,
                        std::vector<BranchSlot>& plan, float brightness, const BoltShape& shape) {
    LightningBolt bolt;
    bolt.nodes.resize(2);
    bolt.nodes[0].position = start;
    bolt.nodes[1].position = end;
    bolt.nodes[0].width = bolt.nodes[1].width = width;
    SubdivideBolt(bolt.nodes, passes, shape.roughness);
    SmoothBolt(bolt.nodes);

    const auto k = static_cast<std::uint32_t>(bolt.nodes.size());
    for (BranchSlot& slot : plan)
        slot.node_index = static_cast<std::uint32_t>(Rand()) % k;

    // The start node belongs to the strike's first step, as the node after it does.
    bolt.nodes[0].strike = 0;
    const Vec3 back = UnitOr(start - end, {-1, 0, 0});
    // Node 0 keeps its width. From node 1 the width starts at width·taper and grows by width·(1 −
    // taper)/k per node, capped at 1. For example, width 1, taper 0.5 and k = 4 give 0.5, 0.625
    // and 0.75.
    float a = width * shape.taper;
    for (std::uint32_t j = 1; j < k; ++j) {
        LightningNode& node = bolt.nodes[j];
        node.width = a;
        a = std::min(a + width * (1.0f - shape.taper) / static_cast<float>(k), 1.0f);
        // The strike rises by brightness/(k − 1) per node, from 0 at node 1; k is at least 2 after
        // smoothing, so this never divides by 0.
        node.strike = brightness * static_cast<float>(j - 1) / static_cast<float>(k - 1);

        const auto slot = std::find_if(plan.begin(), plan.end(),
                                       [&](const BranchSlot& s) { return s.node_index == k - j; });
        if (slot == plan.end())
            continue;
        const Vec3 to_end = end - node.position;
        const float sign = Rand() % 2 == 1 ? -1.0f : 1.0f;
        // The side vector is perpendicular to the bolt's overall direction and as long as to_end,
        // so branch_angle blends two vectors of equal length.
        const Vec3 side = Vec3{back.y, -back.x, 0} * (sign * Length(to_end));
        const Vec3 direction =
            to_end * std::cos(shape.branch_angle) + side * std::sin(shape.branch_angle);
        // With RandomFraction in [0, 1], r lies between 0.5 and 1 of the branch length.
        const float r = 0.5f + RandomFraction() * 0.5f;
        const Vec3 branch_end = node.position + direction * (shape.branch_length * r);
        // A branch of a bolt without passes has none either.
        const std::uint32_t branch_passes = passes > 0 ? passes - 1 : 0;
        // The branch starts at this node's width and takes its strike as its brightness, so the
        // branch's strike values are scaled by it.
        LightningBolt branch = BuildBolt(node.position, branch_end, branch_passes, node.width,
                                         slot->children, node.strike, shape);
        // The branch is built before it joins: building may not touch this node's list.
        bolt.nodes[j].branches.push_back(std::move(branch));
    }
    return bolt;
}

BoltCounts CountBolt(const LightningBolt& bolt) {
    BoltCounts counts;
    counts.bolts = 1;
    // An empty bolt counts as one bolt with no segments.
    counts.segments = bolt.nodes.empty() ? 0 : static_cast<std::uint32_t>(bolt.nodes.size() - 1);
    for (const LightningNode& node : bolt.nodes)
        for (const LightningBolt& branch : node.branches) {
            const BoltCounts inner = CountBolt(branch);
            counts.segments += inner.segments;
            counts.bolts += inner.bolts;
        }
    return counts;
}

float LightningNoise(float clock_ms) {
    float sum = 0, amplitude = 1, frequency = 1;
    for (int i = 0; i < 4; ++i) {
        // Octaves of amplitude 1, 0.5, 0.25 and 0.125 at frequencies 1, 2, 4 and 8. The base
        // octave reaches a new hashed value every 75 ms.
        sum += amplitude * ValueNoise(frequency * clock_ms / 75.0f);
        amplitude *= 0.5f;
        frequency *= 2.0f;
    }
    return sum;
}

}  // namespace vellumo
