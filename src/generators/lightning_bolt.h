#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/vector.h"

namespace vellumo {

struct LightningBolt;

// One node of a bolt: where it is, its width as a fraction of the full width, how far along
// its bolt the strike reaches it (0 at the start), and the branches that grow from it.
struct LightningNode {
    Vec3 position;
    float width = 1.0f;
    float strike = 0;
    std::vector<LightningBolt> branches;
};

struct LightningBolt {
    std::vector<LightningNode> nodes;
};

// Where branches grow: each slot of a level picks the node its branch grows from, and holds
// the slots of the level below.
struct BranchSlot {
    std::uint32_t node_index = 0;
    std::vector<BranchSlot> children;
};

// The shape of a bolt, from the item's parameters.
struct BoltShape {
    float roughness = 0;      // largest sideways step of a midpoint, fraction of its segment
    float branch_length = 0;  // fraction of the distance to the end
    float branch_angle = 0;   // radians from the direction to the end
    float taper = 1.0f;       // width at a bolt's start, fraction of its full width
};

// The branch plan: `branches` first-level slots; when there are second-level slots, each
// twig joins a random one of them and then each joins a random first-level slot. Nothing
// without first-level slots. Draws from the scene's generator.
std::vector<BranchSlot> PlanBranches(std::uint32_t branches, std::uint32_t sub_branches,
                                     std::uint32_t twigs);

// A bolt from start to end: `passes` subdivisions with random sideways midpoints, corner
// cutting, then widths tapering in from the start, strike positions along it scaled by
// `brightness`, and a branch (one pass fewer) from each node a plan slot picked. Draws from
// the scene's generator.
LightningBolt BuildBolt(Vec3 start, Vec3 end, std::uint32_t passes, float width,
                        std::vector<BranchSlot>& plan, float brightness, const BoltShape& shape);

// The nodes of a straight or subdivided line before smoothing, and the smoothing itself
// (exposed for tests).
void SubdivideBolt(std::vector<LightningNode>& nodes, std::uint32_t passes, float roughness);
void SmoothBolt(std::vector<LightningNode>& nodes);

// Segments (nodes − 1 per bolt) and bolts in the whole tree.
struct BoltCounts {
    std::uint32_t segments = 0;
    std::uint32_t bolts = 0;
};
BoltCounts CountBolt(const LightningBolt& bolt);

// The flicker's value noise at a millisecond clock: four octaves of cosine-blended hashed
// values, in about [−1, 1].
float LightningNoise(float clock_ms);

}  // namespace vellumo
