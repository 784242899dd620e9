/*
 * Holds the state all brushes share and the helpers they build on. ReadFields and WriteRecord keep
 * the shared fields ahead of the item base record, and newer versions add the scale, quad and
 * spare integer. At run time CreateRenderObject wraps a copy in a VL_BrushObj, and
 * CreateDeviceObjects loads the effect and mask. A family's CreateGrid sizes the grid buffers, and
 * UpdateGeometry fills them from the virtual GridCorners. FrameMove advances the speed, and a
 * family's Render draws through DrawOverImage, DrawByMode or DrawGrid. Value noise and grid
 * builders are free functions that the families and this class call.
 */
#include "brushes/fx_constructor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <stdexcept>

#include "brushes/brush_object.h"
#include "platform/gfx/device.h"
#include "resources/doc_res_manager.h"
#include "scene/image_metrics.h"

namespace vellumo {

Guid NewMaskKey() {
    // Not the scene's generator: a new brush must not shift the random sequence items play.
    std::random_device device;
    Guid key;
    // Each 32-bit draw gives four key bytes, lowest byte first; the version and variant bits are
    // then forced over the random ones.
    for (std::size_t i = 0; i < key.bytes.size(); i += 4) {
        const std::uint32_t word = device();
        for (std::size_t k = 0; k < 4; ++k)
            key.bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
    }
    key.bytes[7] = static_cast<std::uint8_t>((key.bytes[7] & 0x0F) | 0x40);  // version 4
    key.bytes[8] = static_cast<std::uint8_t>((key.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return key;
}

VL_FX_Constructor::VL_FX_Constructor() : mask_key(NewMaskKey()) {}

void VL_FX_Constructor::ResetMask() {
    mask_key = NewMaskKey();
    mask_name.clear();
    mask_flag = true;
    // Dropping the texture leaves the brush without a mask until SetMask or CreateDeviceObjects
    // supplies one.
    mask_texture_.reset();
}

void VL_FX_Constructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    speed.ReadValue(ar, "speed");
    fx_mode.ReadValue(ar, "FX mode");
    ReadGuid(ar, mask_key, "mask key");
    ar.Read(mask_name, "mask name");
    ar.Read(mask_flag, "mask flag");
    effect_link.ReadValue(ar, "effect");
    // Version 1 records end after the effect link and version 2 records after the scale, so older
    // files keep the defaults for the rest. The fields are read in the order WriteRecord writes
    // them.
    if (version > 1)
        scale.ReadValue(ar, "scale");
    if (version > 2) {
        quad.ReadValue(ar, "quad");
        spare_integer.ReadValue(ar, "spare integer");
    }
    ReadKnownRecord(ar, static_cast<VL_ABObj_Constructor&>(*this));
}

void VL_FX_Constructor::WriteRecord(VL_IOF_Virtual& ar) const {
    // Always writes every field: the version-3 layout that ReadFields reads in full.
    WriteRecordHeader(ar, kClassName, kVersion);
    speed.WriteValue(ar, "speed");
    fx_mode.WriteValue(ar, "FX mode");
    WriteGuid(ar, mask_key, "mask key");
    ar.Write(mask_name, "mask name");
    ar.Write(mask_flag, "mask flag");
    effect_link.WriteValue(ar, "effect");
    scale.WriteValue(ar, "scale");
    quad.WriteValue(ar, "quad");
    spare_integer.WriteValue(ar, "spare integer");
    VL_ABObj_Constructor::WriteRecord(ar);
}

}  // namespace vellumo

// ---- Run time ----

namespace vellumo {

float NoiseValue(std::int32_t n) {
    // Unsigned arithmetic wraps where the signed original overflowed.
    std::uint32_t m = static_cast<std::uint32_t>(n);
    // The mask keeps 31 bits, 0 to 2147483647, and dividing by 2^30 and subtracting from 1 puts
    // the result in (-1, 1]. For n = 0 the hash is 1376312589 and the value is about -0.282.
    m = (m << 13) ^ m;
    const std::uint32_t hashed = (m * (m * m * 15731u + 789221u) - 771171059u) & 0x7FFFFFFFu;
    return static_cast<float>(1.0 - static_cast<double>(hashed) / 1073741824.0);
}

float Noise1D(float x) {
    // Beyond the integers a float can tell apart the noise has nothing left to blend.
    if (!std::isfinite(x) || std::fabs(x) >= 2147483520.0f)
        return 0.0f;
    const std::int32_t i = static_cast<std::int32_t>(x);  // toward zero
    const float f = x - static_cast<float>(i);
    // The cosine weight runs from 0 at f = 0 to 1 at f = ±1, easing in and out. For x = 2.5: i =
    // 2, f = 0.5, w = 0.5, which gives the plain average of NoiseValue(2) and NoiseValue(3).
    const float w = (1.0f - std::cos(f * 3.1415927f)) / 2.0f;
    // i + 1 is taken in unsigned arithmetic, so an i at the top of the int range wraps instead of
    // overflowing.
    const std::int32_t next = static_cast<std::int32_t>(static_cast<std::uint32_t>(i) + 1u);
    return NoiseValue(i) * (1.0f - w) + NoiseValue(next) * w;
}

float FractalNoise(float x, float scale, float persistence, int octaves) {
    float sum = 0.0f;
    float weight = 1.0f;
    float frequency = 1.0f;
    // Octave o samples at 2^o times the frequency with weight persistence^o. With persistence 0.5
    // and two octaves the sum is Noise1D(x/scale) + 0.5·Noise1D(2x/scale). Zero or negative
    // octaves give 0.
    for (int o = 0; o < octaves; ++o) {
        sum += weight * Noise1D(frequency * x / scale);
        weight *= persistence;
        frequency *= 2.0f;
    }
    return sum;
}

std::vector<PosTexVertex> BrushGridVertices(const std::array<Vec3, 4>& corners, float image_width,
                                            float image_height, std::uint32_t columns,
                                            std::uint32_t rows) {
    std::array<PosTexVertex, 4> q;
    for (std::size_t k = 0; k < 4; ++k)
        q[k] = {corners[k].x, corners[k].y, corners[k].z, corners[k].x / image_width,
                corners[k].y / image_height};
    return BrushGridVertices(q, columns, rows);
}

std::vector<PosTexVertex> BrushGridVertices(const std::array<PosTexVertex, 4>& q,
                                            std::uint32_t columns, std::uint32_t rows) {
    const auto lerp = [](const PosTexVertex& a, const PosTexVertex& b, float t) {
        return PosTexVertex{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z),
                            a.u + t * (b.u - a.u), a.v + t * (b.v - a.v)};
    };
    // Columns and rows must both be nonzero, since the row and column fractions divide by them.
    // CreateGrid leaves no vertex buffer when either is 0, so UpdateGeometry never calls this
    // then.
    std::vector<PosTexVertex> out(std::size_t(columns + 1) * (rows + 1));
    for (std::uint32_t j = 0; j <= rows; ++j) {
        const float tj = static_cast<float>(j) / static_cast<float>(rows);
        // Each row interpolates down the left edge (corners 0 to 1) and the right edge (2 to 3),
        // then across between them, so the quad need not be a rectangle.
        const PosTexVertex left = lerp(q[0], q[1], tj);
        const PosTexVertex right = lerp(q[2], q[3], tj);
        for (std::uint32_t i = 0; i <= columns; ++i)
            out[i + (columns + 1) * j] =
                lerp(left, right, static_cast<float>(i) / static_cast<float>(columns));
    }
    return out;
}

std::vector<std::uint16_t> BrushGridIndices(std::uint32_t columns, std::uint32_t rows) {
    std::vector<std::uint16_t> out;
    // Indices are 16-bit, so (columns+1)·(rows+1) must stay within 65536. For the 8 × 8 fire grid
    // this gives 81 vertices and 384 indices; cell (0, 0) gives the triangles 0, 1, 9 and 9, 1,
    // 10.
    out.reserve(std::size_t(6) * columns * rows);
    for (std::uint32_t j = 0; j < rows; ++j) {
        for (std::uint32_t k = 0; k < columns; ++k) {
            const auto i0 = static_cast<std::uint16_t>(j * (columns + 1) + k);
            const auto i1 = static_cast<std::uint16_t>((j + 1) * (columns + 1) + k);
            for (std::uint16_t index :
                 {i0, std::uint16_t(i0 + 1), i1, i1, std::uint16_t(i0 + 1), std::uint16_t(i1 + 1)})
                out.push_back(index);
        }
    }
    return out;
}

std::unique_ptr<VL_ABObj> VL_FX_Constructor::CreateRenderObject() const {
    // The cast is checked before release, so a wrong copy is still freed by its unique_ptr when
    // the exception leaves.
    std::unique_ptr<VL_ABObj_Constructor> copy = Clone();
    auto* brush = dynamic_cast<VL_FX_Constructor*>(copy.get());
    if (brush == nullptr)
        throw std::logic_error("a brush's copy is not a brush");
    copy.release();
    return std::make_unique<VL_BrushObj>(std::unique_ptr<VL_FX_Constructor>(brush));
}

void VL_FX_Constructor::CreateDeviceObjects(const std::shared_ptr<gfx::Texture>& mask) {
    // Without a resource manager the effect stays as it was; the mask is taken either way.
    if (VL_DocResManager* manager = CurrentDocResManager())
        effect_ = manager->GetEffect(effect_link);
    SetMask(mask);
}

void VL_FX_Constructor::CreateGrid(std::uint32_t columns, std::uint32_t rows) {
    // The mesh is reset and the size stored before any early return. With no device or a zero size
    // the grid then has no vertex buffer, so UpdateGeometry and DrawGrid do nothing.
    grid_ = RenderMesh{};
    grid_columns_ = columns;
    grid_rows_ = rows;
    gfx::Device* device = gfx::CurrentDevice();
    if (device == nullptr || columns == 0 || rows == 0)
        return;
    const std::uint32_t vertices = (columns + 1) * (rows + 1);
    grid_.vertices = device->CreateVertexBuffer(vertices * sizeof(PosTexVertex));
    const std::vector<std::uint16_t> indices = BrushGridIndices(columns, rows);
    grid_.indices = device->CreateIndexBuffer(static_cast<std::uint32_t>(indices.size()));
    // The index buffer is filled once here; the vertex buffer stays unfilled until UpdateGeometry
    // lays it over the quad.
    if (grid_.indices) {
        std::span<std::uint16_t> locked = grid_.indices->Lock();
        std::copy(indices.begin(), indices.end(), locked.begin());
        grid_.indices->Unlock();
    }
    grid_.primitive = gfx::Primitive::TriangleList;
    // Two triangles per cell: 128 primitives for an 8 × 8 grid.
    grid_.primitive_count = 2 * columns * rows;
    grid_.vertex_count = vertices;
    UpdateGeometry();
}

std::array<PosTexVertex, 4> VL_FX_Constructor::GridCorners() const {
    const ImageMetrics& metrics = CurrentImageMetrics();
    std::array<PosTexVertex, 4> corners;
    for (std::size_t k = 0; k < 4; ++k) {
        const Vec3 p = quad.corners[k].Value();
        // A corner at (200, 600) in an 800 × 600 image maps to (0.25, 1).
        corners[k] = {p.x, p.y, p.z, p.x / metrics.image_width, p.y / metrics.image_height};
    }
    return corners;
}

void VL_FX_Constructor::UpdateGeometry() {
    if (grid_.vertices == nullptr)
        return;
    const std::vector<PosTexVertex> vertices =
        BrushGridVertices(GridCorners(), grid_columns_, grid_rows_);
    std::span<std::uint8_t> locked = grid_.vertices->Lock();
    // Copies no more than the locked buffer holds, even when it is smaller than the vertex data.
    std::memcpy(locked.data(), vertices.data(),
                std::min(locked.size(), vertices.size() * sizeof(PosTexVertex)));
    grid_.vertices->Unlock();
}

void VL_FX_Constructor::FrameMove(float time) {
    speed.Advance(time);
}

void VL_FX_Constructor::Render(VL_ABRender& /*renderer*/) {}

float VL_FX_Constructor::Aspect(const VL_ABRender& renderer) {
    // For a 1920 × 1080 image this is about 1.778; the effect parameters below divide and multiply
    // by it.
    return static_cast<float>(renderer.ImageWidth()) / static_cast<float>(renderer.ImageHeight());
}

void VL_FX_Constructor::BindCommonParameters(VL_ABRender& renderer) {
    gfx::Effect* effect = effect_.get();
    if (effect == nullptr)
        return;
    const float aspect = Aspect(renderer);
    const float s = scale.Result();
    // With an aspect of 1.778 and s = 1, "Scale" is (1.778, 1, 0.5625, 1).
    const std::array<float, 4> scale_values = {aspect / s, 1.0f / s, s / aspect, s};
    effect->SetFloatArray("Scale", scale_values);
    effect->SetTexture("Mask", mask_texture_);
    effect->SetTexture("Background", renderer.BackgroundTexture());
    effect->SetTechnique(ModeTechnique());
}

void VL_FX_Constructor::DrawOverImage(VL_ABRender& renderer) {
    gfx::Effect* effect = effect_.get();
    if (effect == nullptr)
        return;
    const float aspect = Aspect(renderer);
    const float s = scale.Result();
    // Only the first two components, unlike BindCommonParameters; the picture quad goes through
    // the unindexed draw.
    const std::array<float, 2> scale_values = {aspect / s, 1.0f / s};
    effect->SetTechnique(ModeTechnique());
    effect->SetFloatArray("Scale", scale_values);
    effect->SetTexture("Mask", mask_texture_);
    effect->SetTexture("Background", renderer.BackgroundTexture());
    renderer.DrawWithEffect(renderer.ImageQuad(), effect);
}

void VL_FX_Constructor::DrawByMode(VL_ABRender& renderer) {
    gfx::Effect* effect = effect_.get();
    if (effect == nullptr)
        return;
    if (fx_mode.Value() == 0) {
        effect->SetTechnique("Main");
        DrawGrid(renderer);
    } else {
        effect->SetTechnique("MainFX");
        renderer.DrawWithEffect(renderer.ImageQuad(), effect);
    }
}

void VL_FX_Constructor::DrawGrid(VL_ABRender& renderer) {
    gfx::Device* device = gfx::CurrentDevice();
    if (device == nullptr || effect_ == nullptr || grid_.vertices == nullptr)
        return;
    const ScreenContext& context = CurrentScreenContext();
    // The indexed draw keeps the device's transforms, so the view, the projection and the grid's
    // world (its local transform times the item's world chain) are set first.
    device->SetTransform(gfx::TransformKind::View, context.view);
    device->SetTransform(gfx::TransformKind::Projection, context.projection);
    device->SetTransform(gfx::TransformKind::World, grid_.local * context.WorldChain());
    renderer.DrawIndexedWithEffect(grid_, effect_.get());
}

}  // namespace vellumo
