/*
 * Turns an X file image into one indexed triangle mesh. LoadXFile first passes the bytes through
 * CheckXFile, and the importer sees only the checked bytes, which are already inflated when the
 * file was compressed. Assimp reads them from memory with the file's normals stripped, frames
 * baked into the vertices and faces triangulated. Each triangle mesh it yields is appended to one
 * vertex list, with its indices offset by the vertices already taken. Normals and the bounding
 * sphere are computed last, from the merged vertices and indices.
 */
#include "platform/mesh/xfile_mesh.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <limits>

#include "platform/mesh/xfile_check.h"

namespace vellumo::mesh {

namespace {

// The file's normals are dropped before vertices are joined, so that a corner shared by
// faces of different normals becomes one vertex and gets a smooth normal, as recomputing
// them on the original did.
constexpr unsigned kImportFlags = aiProcess_ConvertToLeftHanded | aiProcess_Triangulate |
                                  aiProcess_RemoveComponent | aiProcess_JoinIdenticalVertices |
                                  aiProcess_PreTransformVertices | aiProcess_SortByPType;

// Each face adds its unnormalised cross product to its three corners; that product's length is
// twice the face's area, so larger faces weigh more. The sums are normalised only at the end, and
// zeroing first makes each sum start from nothing.
void ComputeNormals(MeshData& mesh) {
    for (MeshVertex& v : mesh.vertices)
        v.normal = {};
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        MeshVertex& a = mesh.vertices[mesh.indices[i]];
        MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
        MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
        // Clockwise front faces in a left-handed space: this cross product faces the viewer.
        const Vec3 n = Cross(b.position - a.position, c.position - a.position);
        a.normal = a.normal + n;
        b.normal = b.normal + n;
        c.normal = c.normal + n;
    }
    for (MeshVertex& v : mesh.vertices)
        v.normal = Normalize(v.normal);
}

// Vertices at (0,0,0) and (2,0,0) give centre (1,0,0) and radius 1. An empty vertex list leaves
// centre and radius as they were.
void ComputeBoundingSphere(MeshData& mesh) {
    if (mesh.vertices.empty())
        return;
    Vec3 sum{};
    for (const MeshVertex& v : mesh.vertices)
        sum = sum + v.position;
    mesh.center = sum * (1.0f / static_cast<float>(mesh.vertices.size()));
    float radius = 0;
    for (const MeshVertex& v : mesh.vertices)
        radius = std::max(radius, Length(v.position - mesh.center));
    mesh.radius = radius;
}

}  // namespace

std::optional<MeshData> LoadXFile(std::span<const std::uint8_t> bytes, std::string* error) {
    auto fail = [&](std::string message) -> std::optional<MeshData> {
        if (error)
            *error = std::move(message);
        return std::nullopt;
    };
    // The importer trusts the counts and offsets a file states; it sees only files whose
    // structure we have checked, and never a compressed one (those it gets inflated).
    std::string damage;
    const auto checked = CheckXFile(bytes, &damage);
    if (!checked)
        return fail(damage);
    const std::span<const std::uint8_t> plain = checked->Bytes();

    Assimp::Importer importer;
    // Tells aiProcess_RemoveComponent to drop the file's normals, which ComputeNormals replaces.
    importer.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS, aiComponent_NORMALS);
    // Together with aiProcess_SortByPType, this removes point and line primitives, so only
    // triangles are left.
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE,
                                aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    const aiScene* scene =
        importer.ReadFileFromMemory(plain.data(), plain.size(), kImportFlags, "x");
    // An incomplete scene counts as a failure. When the importer gives no message, the reason
    // reads "no mesh".
    if (!scene || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) || !scene->HasMeshes()) {
        const char* why = importer.GetErrorString();
        return fail(std::string("not a usable X file: ") + (why && *why ? why : "no mesh"));
    }

    MeshData mesh;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* part = scene->mMeshes[m];
        // A mesh without triangles adds no vertices, so it cannot use up the 16-bit range.
        if (!(part->mPrimitiveTypes & aiPrimitiveType_TRIANGLE))
            continue;
        const size_t base = mesh.vertices.size();
        // The merged mesh may hold 65536 vertices, indices 0 to 65535. For example, 60000 vertices
        // already taken plus a part of 6000 gives 66000, and loading fails.
        if (base + part->mNumVertices > std::numeric_limits<std::uint16_t>::max() + size_t{1})
            return fail("X file mesh has more vertices than 16-bit indices reach");
        // Only the first texture channel is read. Without one, u and v keep their default of zero.
        const aiVector3D* uv = part->HasTextureCoords(0) ? part->mTextureCoords[0] : nullptr;
        for (unsigned i = 0; i < part->mNumVertices; ++i) {
            MeshVertex v;
            v.position = {part->mVertices[i].x, part->mVertices[i].y, part->mVertices[i].z};
            if (uv) {
                v.u = uv[i].x;
                v.v = uv[i].y;
            }
            mesh.vertices.push_back(v);
        }
        for (unsigned f = 0; f < part->mNumFaces; ++f) {
            const aiFace& face = part->mFaces[f];
            if (face.mNumIndices != 3)
                continue;
            for (unsigned k = 0; k < 3; ++k) {
                // The index is checked against this part's own vertex count before base is added.
                // By the vertex ceiling above, base plus index then stays within 16 bits.
                if (face.mIndices[k] >= part->mNumVertices)
                    return fail("X file face names a vertex it does not have");
                mesh.indices.push_back(static_cast<std::uint16_t>(base + face.mIndices[k]));
            }
        }
    }
    if (mesh.indices.empty())
        return fail("X file holds no faces");
    ComputeNormals(mesh);
    ComputeBoundingSphere(mesh);
    return mesh;
}

}  // namespace vellumo::mesh
