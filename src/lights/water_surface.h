#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/vector.h"

namespace vellumo {

// One entry of the refraction table, indexed by trunc(255 × cos) of the angle between the
// view direction and the surface normal.
struct RefractionEntry {
    float k0 = 0;  // the refracted ray is k1 × (V + k0 × N)
    float k1 = 0;
    std::uint32_t colour = 0;  // alpha (255 − i)³ ÷ 65536, colour bytes 0
};

// Built once per process: water's refractive index 1.333.
const std::array<RefractionEntry, 256>& RefractionTable();

// The water surface's vertex: position, normal, diffuse colour, texture coordinates.
struct WaterVertex {
    float x, y, z;
    float nx, ny, nz;
    std::uint32_t colour;
    float u, v;
};
static_assert(sizeof(WaterVertex) == 36);

// The settings of a surface, from the layer's values.
struct WaterSettings {
    float speed = 1;        // simulation speed
    float impulse = 0.45f;  // drop impulse
    float damping = 0.99f;
    float depth = 0.2f;  // refraction depth f
};

// A height field on a grid of columns × rows over a plane of a × b world units: drops push
// the velocities down, each step spreads them as waves, and the vertex update turns the grid
// into a mesh whose texture coordinates follow the rays refracted onto a curved bottom.
class WaterSurface {
public:
    static constexpr float kDepth = 30;                // b, world units
    static constexpr std::uint32_t kMaxCells = 65536;  // 16-bit indices
    static constexpr std::uint32_t kMinSide = 4;       // an interior for the drops

    // The grid for a picture of aspect height ÷ width and the row and column factors; every
    // height and velocity 0.
    void Setup(float picture_aspect, float row_factor, float column_factor);

    // A drop at a random interior cell: the column is drawn first, then the row.
    void Drop();
    // Four sub-steps of the simulation.
    void Step();
    // Writes the mesh seen from `eye`: n vertices, row by row.
    void WriteVertices(Vec3 eye, std::span<WaterVertex> out) const;
    // One triangle strip of 2·n indices over the grid.
    void WriteIndices(std::span<std::uint16_t> out) const;

    WaterSettings settings;

    float Width() const { return a_; }
    float Depth() const { return b_; }
    std::uint32_t Columns() const { return columns_; }
    std::uint32_t Rows() const { return rows_; }
    std::uint32_t Cells() const { return columns_ * rows_; }
    std::span<const float> Heights() const { return heights_; }
    std::span<const float> Velocities() const { return velocities_; }
    // Tests set a surface by hand.
    std::span<float> Heights() { return heights_; }

private:
    float Height(std::uint32_t column, std::uint32_t row) const {
        return heights_[row * columns_ + column];
    }

    float a_ = 40;
    float b_ = kDepth;
    std::uint32_t columns_ = 0;
    std::uint32_t rows_ = 0;
    std::vector<float> heights_;
    std::vector<float> velocities_;
};

}  // namespace vellumo
