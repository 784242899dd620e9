#include "lights/water_surface.h"

#include <algorithm>
#include <cmath>

#include "params/random.h"

namespace vellumo {

const std::array<RefractionEntry, 256>& RefractionTable() {
    static const std::array<RefractionEntry, 256> table = [] {
        std::array<RefractionEntry, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            const float c = static_cast<float>(i) / 256.0f;
            const float s = std::sin(std::acos(c));
            const float s_refracted = s / 1.333f;
            const float c_refracted = std::cos(std::asin(s_refracted));
            const std::uint32_t dark = (255 - i) * (255 - i) * (255 - i);
            t[i] = {(s / s_refracted) * c_refracted - c, -s_refracted / s,
                    (dark & 0xFFFF0000u) << 8};
        }
        return t;
    }();
    return table;
}

namespace {

std::uint32_t EvenSide(double cells) {
    const double side = std::clamp(std::trunc(cells), double(WaterSurface::kMinSide),
                                   double(WaterSurface::kMaxCells / WaterSurface::kMinSide));
    return static_cast<std::uint32_t>(side) & ~1u;
}

}  // namespace

void WaterSurface::Setup(float picture_aspect, float row_factor, float column_factor) {
    // A picture without a sane size counts as square rather than giving an endless plane.
    const float aspect =
        std::isfinite(picture_aspect) && picture_aspect > 1e-3f && picture_aspect < 1e3f
            ? picture_aspect
            : 1.0f;
    a_ = kDepth / aspect;
    b_ = kDepth;
    // The sides are kept between 4 (so that a drop has an interior to fall in) and a
    // quarter of the cell cap, whatever factors a document gives.
    const double columns = std::isfinite(column_factor) ? double(column_factor) * 128 : 0;
    columns_ = EvenSide(columns);
    const double rows = std::isfinite(row_factor)
                            ? double(columns_) * (double(b_) / double(a_)) * double(row_factor)
                            : 0;
    rows_ = EvenSide(rows);
    if (columns_ * rows_ > kMaxCells)
        columns_ = std::max(kMinSide, (kMaxCells / rows_) & ~1u);
    heights_.assign(Cells(), 0.0f);
    velocities_.assign(Cells(), 0.0f);
}

void WaterSurface::Drop() {
    if (Cells() == 0)
        return;
    const std::uint32_t i = static_cast<std::uint32_t>(Rand()) % (columns_ - 2) + 1;
    const std::uint32_t j = static_cast<std::uint32_t>(Rand()) % (rows_ - 2) + 1;
    const float p = settings.impulse;
    auto push = [this, i, j](int dx, int dy, float amount) {
        velocities_[(j + dy) * columns_ + (i + dx)] -= amount;
    };
    push(0, 0, p * 0.25f);
    push(-1, 0, p * 0.125f);
    push(1, 0, p * 0.125f);
    push(0, -1, p * 0.125f);
    push(0, 1, p * 0.125f);
    push(-1, -1, p * 0.0625f);
    push(1, -1, p * 0.0625f);
    push(-1, 1, p * 0.0625f);
    push(1, 1, p * 0.0625f);
}

void WaterSurface::Step() {
    const std::uint32_t n = Cells();
    if (n == 0)
        return;
    const std::uint32_t C = columns_;
    const std::uint32_t R = rows_;
    float* h = heights_.data();
    float* v = velocities_.data();
    for (int sub = 0; sub < 4; ++sub) {
        // In place, row by row: the edge cells go to rest as they are reached, so a cell
        // reads the edge above it already at rest and the edge below it not yet.
        float sum = 0;
        for (std::uint32_t r = 0; r < R; ++r) {
            for (std::uint32_t c = 0; c < C; ++c) {
                const std::uint32_t at = r * C + c;
                float laplace = 0;
                if (r == 0 || c == 0 || r == R - 1 || c == C - 1) {
                    h[at] = 0;
                    v[at] = 0;
                } else {
                    const float diagonal =
                        h[at - C - 1] + h[at - C + 1] + h[at + C - 1] + h[at + C + 1];
                    const float orthogonal = h[at - C] + h[at + C] + h[at - 1] + h[at + 1];
                    laplace = diagonal * 0.083333336f + orthogonal * 0.16666667f;
                }
                v[at] = (laplace - h[at]) * 0.25f + v[at] * settings.damping;
                sum += h[at] + v[at];
            }
        }
        const float mean = sum / static_cast<float>(n);
        for (std::uint32_t at = 0; at < n; ++at)
            h[at] = h[at] + v[at] * settings.speed - mean;
    }
}

void WaterSurface::WriteVertices(Vec3 eye, std::span<WaterVertex> out) const {
    const std::uint32_t C = columns_;
    const std::uint32_t R = rows_;
    if (out.size() < Cells())
        return;
    const auto& table = RefractionTable();
    const float f = settings.depth;
    const float w = 1 - 0.05f * f;
    const float step_x = a_ / static_cast<float>(C - 1);
    const float step_z = b_ / static_cast<float>(R - 1);
    for (std::uint32_t r = 0; r < R; ++r) {
        // Neighbours wrap around at the edges.
        const std::uint32_t pr = r == 0 ? R - 1 : r - 1;
        const std::uint32_t nr = r == R - 1 ? 0 : r + 1;
        const float z = -b_ / 2 + static_cast<float>(r) * step_z;
        for (std::uint32_t c = 0; c < C; ++c) {
            const std::uint32_t pc = c == 0 ? C - 1 : c - 1;
            const std::uint32_t nc = c == C - 1 ? 0 : c + 1;
            const float x = -a_ / 2 + static_cast<float>(c) * step_x;
            const float h = Height(c, r);
            const float A = Height(pc, pr) - Height(nc, nr);
            const float B = Height(c, pr) - Height(c, nr);
            const float Cd = Height(nc, pr) - Height(pc, nr);
            const float D = Height(pc, r) - Height(nc, r);
            const Vec3 normal = Normalize(Vec3{A - Cd + D, 1, A + B + Cd});
            const Vec3 position{x, h, z};
            const Vec3 view = Normalize(eye - position);
            // A surface tilted away from the eye, or a damaged height, reads the table's
            // ends instead of memory beside it.
            const float cosine = Dot(view, normal);
            const int index = std::isfinite(cosine)
                                  ? static_cast<int>(std::clamp(255 * cosine, 0.0f, 255.0f))
                                  : 255;
            const RefractionEntry& entry = table[static_cast<std::size_t>(index)];
            const Vec3 ray = (view + normal * entry.k0) * entry.k1;
            // The ray leaving P meets a sphere of radius 35 round the origin: the bottom.
            const Vec3 p{x, h - 20, z};
            const float bq = Dot(ray, p);
            const float radicand = bq * bq - (Dot(p, p) - 1225);
            const float t = std::max(0.0f, std::sqrt(std::max(0.0f, radicand)) - bq);
            WaterVertex& out_vertex = out[r * C + c];
            out_vertex = {x,
                          h,
                          z,
                          normal.x,
                          normal.y,
                          normal.z,
                          entry.colour,
                          w * (x + ray.x * t * f) / a_ + 0.5f,
                          w * (z + ray.z * t * f) / b_ + 0.5f};
        }
    }
}

void WaterSurface::WriteIndices(std::span<std::uint16_t> out) const {
    // Bands of two rows, walked left to right and right to left in turn, so that every band
    // starts where the last one ended; the indices left over repeat the last one.
    const std::uint32_t C = columns_;
    std::size_t at = 0;
    auto put = [&](std::uint32_t column, std::uint32_t row) {
        if (at < out.size())
            out[at++] = static_cast<std::uint16_t>(row * C + column);
    };
    for (std::uint32_t r = 0; r + 1 < rows_; ++r) {
        for (std::uint32_t k = 0; k < C; ++k) {
            const std::uint32_t c = r % 2 == 0 ? k : C - 1 - k;
            put(c, r);
            put(c, r + 1);
        }
    }
    const std::uint16_t last = at > 0 ? out[at - 1] : 0;
    while (at < out.size())
        out[at++] = last;
}

}  // namespace vellumo
