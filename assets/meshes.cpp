/*
 * Builds three meshes in code (a butterfly body, a butterfly wing and a round clock disc) as
 * points with uvs and triangle indices, writes each as a text DirectX .x file, and hands those
 * bytes out by id. The builders list corners only; AddFace fixes each triangle's winding from a
 * hint of which side faces out. FindBuiltInMesh builds a mesh the first time its id is asked for
 * in the common module and keeps the bytes for the rest of the run. BuiltInMeshes lists the ids in
 * table order.
 */
#include "meshes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "builtin_pack.h"

namespace vellumo::assets {

namespace {

constexpr float kPi = 3.1415927f;

struct Vec {
    float x, y, z;
};
Vec Sub(const MeshPoint& a, const MeshPoint& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec Cross(Vec a, Vec b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Adds the triangle so that it is clockwise on the screen seen from the side `front` points
// to. The picture's y axis points down, so in its left-handed space that is the side its edge
// cross product points away from.
void AddFace(BuiltMesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, Vec front) {
    const auto& p = mesh.points;
    const Vec n = Cross(Sub(p[b], p[a]), Sub(p[c], p[a]));
    // When the cross product of b−a and c−a leans toward front, b and c trade places, so each
    // stored triangle's cross product points away from front; one at right angles to front keeps
    // the given order.
    if (n.x * front.x + n.y * front.y + n.z * front.z > 0)
        std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

}  // namespace

BuiltMesh BuildButterflyBody() {
    constexpr int kRings = 14, kAround = 10;
    constexpr float kHalfLength = 28;
    BuiltMesh mesh;
    // Poles at the head and tail, rings between; the seam repeats its column for the uv.
    for (int ring = 0; ring <= kRings; ++ring) {
        const float t = 1 - 2 * static_cast<float>(ring) / kRings;  // 1 at the head
        // A round head, a thin waist behind it and a long abdomen.
        const float bulge = std::sqrt(std::max(0.0f, 1 - t * t));
        const float waist = 1 - 0.45f * std::exp(-(t - 0.55f) * (t - 0.55f) * 60);
        const float radius = 4.5f * bulge * waist * (t < 0 ? 1 + 0.2f * t : 1);
        for (int k = 0; k <= kAround; ++k) {
            const float a = 2 * kPi * static_cast<float>(k) / kAround;
            mesh.points.push_back({radius * std::cos(a), radius * std::sin(a), kHalfLength * t,
                                   static_cast<float>(k) / kAround,
                                   static_cast<float>(ring) / kRings});
        }
    }
    for (int ring = 0; ring < kRings; ++ring) {
        for (int k = 0; k < kAround; ++k) {
            const auto at = [&](int r, int c) {
                // Each ring holds kAround + 1 = 11 points because the seam column is repeated with
                // u = 1.
                return static_cast<std::uint32_t>(r * (kAround + 1) + c);
            };
            const MeshPoint& p = mesh.points[at(ring, k)];
            const MeshPoint& q = mesh.points[at(ring + 1, k + 1)];
            // Points away from the axis through the middle of the quad; the tiny z share keeps it
            // nearly radial, and a pole point adds nothing since it lies on the axis.
            const Vec out{p.x + q.x, p.y + q.y, 0.001f * (p.z + q.z)};
            // The first and last rings shrink to single points, so the triangle with two corners
            // on such a ring is skipped as degenerate.
            if (ring > 0)
                AddFace(mesh, at(ring, k), at(ring, k + 1), at(ring + 1, k), out);
            if (ring + 1 < kRings)
                AddFace(mesh, at(ring, k + 1), at(ring + 1, k + 1), at(ring + 1, k), out);
        }
    }
    return mesh;
}

BuiltMesh BuildButterflyWing() {
    constexpr int kCells = 4;
    BuiltMesh mesh;
    for (int j = 0; j <= kCells; ++j) {
        for (int i = 0; i <= kCells; ++i) {
            const float u = static_cast<float>(i) / kCells, v = static_cast<float>(j) / kCells;
            // A 60 by 60 square in the y = 0 plane, u running along x and v running down z from 30
            // to −30.
            mesh.points.push_back({60 * u, 0, 30 - 60 * v, u, v});
        }
    }
    for (int j = 0; j < kCells; ++j) {
        for (int i = 0; i < kCells; ++i) {
            const auto at = [&](int c, int r) {
                return static_cast<std::uint32_t>(r * (kCells + 1) + c);
            };
            AddFace(mesh, at(i, j), at(i + 1, j), at(i, j + 1), {0, -1, 0});
            AddFace(mesh, at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), {0, -1, 0});
        }
    }
    return mesh;
}

BuiltMesh BuildClockDisc() {
    constexpr int kSegments = 48;
    constexpr float kRadius = 50;
    BuiltMesh mesh;
    mesh.points.push_back({0, 0, 0, 0.5f, 0.5f});
    for (int k = 0; k < kSegments; ++k) {
        const float a = 2 * kPi * static_cast<float>(k) / kSegments;
        const float x = kRadius * std::cos(a), z = kRadius * std::sin(a);
        // Uv maps the rim of radius 50 onto 0..1 around the centre at 0.5; v falls as z grows.
        mesh.points.push_back({x, 0, z, 0.5f + x / 100, 0.5f - z / 100});
    }
    for (int k = 0; k < kSegments; ++k) {
        // The modulo wraps the last segment back to rim point 1, closing the fan.
        const auto next = static_cast<std::uint32_t>(1 + (k + 1) % kSegments);
        AddFace(mesh, 0, static_cast<std::uint32_t>(1 + k), next, {0, -1, 0});
    }
    return mesh;
}

std::vector<std::uint8_t> EncodeXFile(const BuiltMesh& mesh) {
    std::string text = "xof 0303txt 0032\nMesh {\n";
    // Each formatted line must fit in 128 characters; snprintf truncates anything longer.
    char line[128];
    const auto put = [&](const char* format, auto... values) {
        std::snprintf(line, sizeof line, format, values...);
        text += line;
    };
    const std::size_t n = mesh.points.size();
    put(" %zu;\n", n);
    for (std::size_t i = 0; i < n; ++i) {
        const MeshPoint& p = mesh.points[i];
        // Entries are separated by commas and the last one ends with a semicolon, as the format's
        // lists require.
        put(" %.5f;%.5f;%.5f;%s\n", p.x, p.y, p.z, i + 1 < n ? "," : ";");
    }
    const std::size_t faces = mesh.indices.size() / 3;
    put(" %zu;\n", faces);
    for (std::size_t f = 0; f < faces; ++f) {
        put(" 3;%u,%u,%u;%s\n", unsigned{mesh.indices[f * 3]}, unsigned{mesh.indices[f * 3 + 1]},
            unsigned{mesh.indices[f * 3 + 2]}, f + 1 < faces ? "," : ";");
    }
    put(" MeshTextureCoords {\n  %zu;\n", n);
    for (std::size_t i = 0; i < n; ++i) {
        const MeshPoint& p = mesh.points[i];
        put("  %.5f;%.5f;%s\n", p.u, p.v, i + 1 < n ? "," : ";");
    }
    text += " }\n}\n";
    // The bytes carry no terminating null.
    return {text.begin(), text.end()};
}

namespace {

struct MeshEntry {
    BuiltInMeshId id;
    BuiltMesh (*build)();
};

const MeshEntry kMeshes[] = {
    {{68, "butterfly body"}, BuildButterflyBody},
    {{69, "butterfly wing"}, BuildButterflyWing},
    {{70, "clock face and hands"}, BuildClockDisc},
};

bool IsCommonModule(std::u16string_view module) {
    if (module.size() != kCommonModule.size())
        return false;
    for (std::size_t i = 0; i < module.size(); ++i) {
        // Only ASCII capitals are folded, so the match ignores case for A to Z alone.
        const char16_t c = module[i] >= u'A' && module[i] <= u'Z' ? module[i] + 32 : module[i];
        if (c != kCommonModule[i])
            return false;
    }
    return true;
}

}  // namespace

std::span<const std::uint8_t> FindBuiltInMesh(std::u16string_view module, std::uint32_t id) {
    if (!IsCommonModule(module))
        return {};
    static std::mutex mutex;
    // Map nodes never move, so spans returned earlier stay valid when later meshes are added.
    static std::map<std::uint32_t, std::vector<std::uint8_t>> built;
    for (const MeshEntry& e : kMeshes) {
        // Only the low 16 bits of id are compared, so 0x10044 finds mesh 68.
        if (e.id.id != (id & 0xFFFF))
            continue;
        // The lock is held while building, so two threads asking for the same id build it only
        // once.
        std::lock_guard lock(mutex);
        auto [it, added] = built.try_emplace(e.id.id);
        if (added)
            it->second = EncodeXFile(e.build());
        return it->second;
    }
    return {};
}

std::span<const BuiltInMeshId> BuiltInMeshes() {
    static const std::vector<BuiltInMeshId> ids = [] {
        std::vector<BuiltInMeshId> out;
        for (const MeshEntry& e : kMeshes)
            out.push_back(e.id);
        return out;
    }();
    return ids;
}

}  // namespace vellumo::assets
