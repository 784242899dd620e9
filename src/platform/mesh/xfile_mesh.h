#pragma once

// Meshes from DirectX X files (text, binary or compressed), read from memory and handed
// on in the documents' conventions: left-handed, clockwise front faces, texture v = 0 at
// the top. Every mesh of the file is placed by its frames and merged into one.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/math/vector.h"

namespace vellumo::mesh {

// Position, normal and one texture coordinate: the 32-byte vertex of the 3D items.
struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    float u = 0.0f;
    float v = 0.0f;
};
static_assert(sizeof(MeshVertex) == 32);

struct MeshData {
    std::vector<MeshVertex> vertices;
    // Three per face, clockwise seen from the front.
    std::vector<std::uint16_t> indices;
    // The bounding sphere: centre is the mean of the vertices, radius the largest distance.
    Vec3 center{};
    float radius = 0.0f;

    std::uint32_t FaceCount() const { return static_cast<std::uint32_t>(indices.size() / 3); }
};

// The mesh of an X file image. Normals are recomputed from the faces (each vertex gets the
// normalised sum of the normals of the faces that share it, weighted by their area); the
// file's own are dropped. Nothing, with *error set, when the bytes are not an X file, fail
// the structure check (xfile_check.h), hold no faces, or need more vertices than 16-bit
// indices reach.
std::optional<MeshData> LoadXFile(std::span<const std::uint8_t> bytes, std::string* error);

}  // namespace vellumo::mesh
