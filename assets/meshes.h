#pragma once

// The meshes of the built-in pack, built by code and handed out as text X files: the
// butterfly's body (68) and wing (69), and the clock's disc (70), which is the face and,
// squeezed to a blade, each hand. Conventions of the documents: left-handed, texture v = 0 on
// the top row, and faces clockwise on the screen seen from the front. The items draw in the
// picture's space, whose y axis points down, so a face's edge cross product (and the normal
// a loader computes from it) points away from its front.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vellumo::assets {

struct MeshPoint {
    float x = 0, y = 0, z = 0;
    float u = 0, v = 0;
};

struct BuiltMesh {
    std::vector<MeshPoint> points;
    std::vector<std::uint32_t> indices;  // three per face
};

// A spindle along z, head at +z: 56 units long, 9 across.
BuiltMesh BuildButterflyBody();
// A flat wing in the x-z plane (y = 0): hinge along z at x = 0, tip at x = 60, from z = -30
// (tail) to 30 (head). u runs from hinge to tip, v from head to tail. Front side towards -y.
BuiltMesh BuildButterflyWing();
// A flat disc of radius 50 in the x-z plane (y = 0), centred on the origin, its front towards
// -y; u = 0.5 + x / 100, v = 0.5 - z / 100, so the picture's top is at +z. As the face it is
// turned to stand in the picture; as a hand it is squeezed across x to a pointed blade.
BuiltMesh BuildClockDisc();

// The mesh as a text X file.
std::vector<std::uint8_t> EncodeXFile(const BuiltMesh& mesh);

// The X file of a built-in mesh ("common_res.dll" 68, 69, 70), built on first use and kept.
// Empty for any other module or id.
std::span<const std::uint8_t> FindBuiltInMesh(std::u16string_view module, std::uint32_t id);

struct BuiltInMeshId {
    std::uint32_t id;
    std::string_view what;
};
std::span<const BuiltInMeshId> BuiltInMeshes();

}  // namespace vellumo::assets
