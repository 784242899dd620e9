/*
 * Runs a falling-glyph layer over its picture. Device setup sizes a cell grid from the picture and
 * the cell size, builds a MatrixCodeSimulation over it and a batch of quad buffers, and in
 * brightness mode reads the picture back into a 256 x 256 luminance map. Each drawn frame,
 * RenderBackground advances the camera and steps the simulation, then StepAndEmit writes one quad
 * per emitted glyph. It then draws the chosen background and blends the quads as texture times
 * diffuse. devices_made_ gates the rebuilds that reloads and position changes ask for, so nothing
 * rebuilds before CreateDeviceObjects.
 */
#include "lights/matrix_code_light.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "params/count_limits.h"
#include "platform/log/warn.h"
#include "resources/doc_res_manager.h"
#include "scene/screen_quad.h"

namespace vellumo {

// Fields are read in the order WriteRecord writes them. The glyph link exists only from version 2,
// so older records keep the member's default link. The base layer's record follows last.
void VL_MatrixCodeLight::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    cell_size.ReadValue(ar, "cell size");
    density.ReadValue(ar, "density");
    spinner_count.ReadValue(ar, "spinner count");
    sparkle.ReadValue(ar, "sparkle");
    background_mode.ReadValue(ar, "background mode");
    column_start_mode.ReadValue(ar, "column start mode");
    colour1.ReadValue(ar, "colour 1");
    colour2.ReadValue(ar, "colour 2");
    brightness.ReadValue(ar, "brightness");
    if (version >= 2)
        glyphs.ReadValue(ar, "glyphs");
    ReadKnownRecord(ar, static_cast<VL_2D_Light&>(*this));
}

// Always writes the current version, so the glyph link is always present; the field order must
// match ReadFields.
void VL_MatrixCodeLight::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    cell_size.WriteValue(ar, "cell size");
    density.WriteValue(ar, "density");
    spinner_count.WriteValue(ar, "spinner count");
    sparkle.WriteValue(ar, "sparkle");
    background_mode.WriteValue(ar, "background mode");
    column_start_mode.WriteValue(ar, "column start mode");
    colour1.WriteValue(ar, "colour 1");
    colour2.WriteValue(ar, "colour 2");
    brightness.WriteValue(ar, "brightness");
    glyphs.WriteValue(ar, "glyphs");
    VL_2D_Light::WriteRecord(ar);
}

// ---- Run time ----

namespace {

using gfx::StageState;
using gfx::TextureArg;
using gfx::TextureOp;

// Pre-transformed position, diffuse colour and one texture coordinate pair (28 bytes).
struct GlyphVertex {
    float x, y, z, rhw;
    std::uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(GlyphVertex) == 28);

constexpr std::uint32_t kLuminanceSize = 256;

// Picture pixels to pixels of the current target: an origin and the images of the two unit
// axes, from the layer's transform chain (camera, picture position, fit, projection).
struct PixelMapping {
    float ox, oy, xx, xy, yx, yy;
};

// Maps three picture points through the whole chain and takes differences, so picture point p
// lands at origin plus p.x times the x image plus p.y times the y image. Clip x from -1 to 1 spans
// 0 to width and clip y is flipped; with an 800-pixel target, clip x 0 lands at 400. Without a
// render target the size is taken as 1 x 1.
PixelMapping MappingOf(const gfx::Device& device) {
    const ScreenContext& context = CurrentScreenContext();
    const Mat4 chain = context.WorldChain() * context.view * context.projection;
    const auto& target = device.GetRenderTarget();
    const float tw = target != nullptr ? static_cast<float>(target->width()) : 1.0f;
    const float th = target != nullptr ? static_cast<float>(target->height()) : 1.0f;
    auto pixel = [&](float x, float y) {
        const Vec3 clip = TransformCoord({x, y, 0}, chain);
        return std::array<float, 2>{(clip.x + 1.0f) * 0.5f * tw, (1.0f - clip.y) * 0.5f * th};
    };
    const auto o = pixel(0, 0);
    const auto x = pixel(1, 0);
    const auto y = pixel(0, 1);
    return {o[0], o[1], x[0] - o[0], x[1] - o[1], y[0] - o[0], y[1] - o[1]};
}

// Alpha that is NaN or infinite becomes 0; other values clamp to 0..1 and truncate. For example,
// 0.5 gives 127, so the top byte is 0x7F over the colour's RGB.
std::uint32_t Diffuse(float alpha, const MediaColor& colour) {
    const float a = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 0.0f;
    return static_cast<std::uint32_t>(a * 255.0f) << 24 | std::uint32_t{colour.Red()} << 16 |
           std::uint32_t{colour.Green()} << 8 | std::uint32_t{colour.Blue()};
}

}  // namespace

// Density is clamped to 1..100 before it picks the simulation's drop chance; the spinner count
// goes through the shared spinner ceiling.
MatrixCodeSimulation::Settings VL_MatrixCodeLight::SettingsFromParameters() const {
    return {
        .density = static_cast<std::int32_t>(std::clamp(density.Value(), 1u, 100u)),
        .spinner_count = BoundedCount(spinner_count.Value(), limits::kSpinners,
                                      "spinner cells of the matrix code"),
        .sparkle = sparkle.Value() != 0,
        .column_start_mode = column_start_mode.Value(),
        .glyph_slots = glyph_slots_,
    };
}

// Each axis counts one partial cell, so a 1920 x 1080 picture at cell 16 gives 121 x 68 = 8228
// cells. Past the ceiling, BoundedCount is called once for its report and its return is ignored.
// The loop then grows the cell one pixel at a time until the grid fits.
std::uint32_t VL_MatrixCodeLight::EffectiveCellSize() const {
    const std::uint64_t w = ImageWidth();
    const std::uint64_t h = ImageHeight();
    std::uint64_t cell = std::max(cell_size.Value(), 1u);
    auto cells = [&] { return (w / cell + 1) * (h / cell + 1); };
    if (cells() > limits::kGlyphCells) {
        BoundedCount(cells(), limits::kGlyphCells, "glyph cells of the matrix code");
        while (cells() > limits::kGlyphCells)
            ++cell;
    }
    return static_cast<std::uint32_t>(cell);
}

void VL_MatrixCodeLight::CreateDeviceObjects() {
    VL_2D_Light::CreateDeviceObjects();
    glyph_texture_ = nullptr;
    glyph_slots_ = 1;
    if (VL_DocResManager* manager = CurrentDocResManager()) {
        const VL_TextureSet& set = manager->GetTextureSet(glyphs);
        // A sheet that did not load leaves the glyphs untextured, in one slot.
        if (!set.Empty() && set.width > 0) {
            glyph_texture_ = set.textures.front();
            // A sheet w wide holds height/w glyphs, and two slots are added, capped at the
            // simulation's mask. A 32 x 320 sheet gives 10 + 2 = 12.
            glyph_slots_ = std::min(set.height / set.width + 2, MatrixCodeSimulation::kGlyphMask);
        }
    }
    // Set after glyph_slots_, which Rebuild hands to the simulation, and before Rebuild; from here
    // on, ReloadImage and SetPicturePosition rebuild too.
    devices_made_ = true;
    Rebuild();
    BuildLuminanceMap();
}

void VL_MatrixCodeLight::RestoreDeviceObjects() {
    VL_2D_Light::RestoreDeviceObjects();
    if (gfx::Device* device = gfx::CurrentDevice()) {
        device->SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
        device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
    }
}

// A reload may change the picture size, so the grid and the luminance map are rebuilt, but only
// once device objects exist.
void VL_MatrixCodeLight::ReloadImage() {
    VL_2D_Light::ReloadImage();
    if (!devices_made_)
        return;
    Rebuild();
    BuildLuminanceMap();
}

// Only the grid is rebuilt; the luminance map is kept.
void VL_MatrixCodeLight::SetPicturePosition(std::int32_t position) {
    VL_2D_Light::SetPicturePosition(position);
    if (devices_made_)
        Rebuild();
}

// Replaces the simulation, so every cell and column restarts blank; full_ clears because the new
// batch holds nothing yet.
void VL_MatrixCodeLight::Rebuild() {
    cell_ = EffectiveCellSize();
    const std::uint32_t columns = ImageWidth() / cell_ + 1;
    const std::uint32_t rows = ImageHeight() / cell_ + 1;
    simulation_ = MatrixCodeSimulation(columns, rows, SettingsFromParameters());
    full_ = false;
    SizeBatch(columns * rows);
}

// Keeps the buffers when the size is unchanged and some exist. Without a device, capacity_ is
// still recorded but the batch stays empty, so the next call with the same size tries again.
void VL_MatrixCodeLight::SizeBatch(std::uint32_t quads) {
    if (quads == capacity_ && !batch_.empty())
        return;
    batch_.clear();
    capacity_ = quads;
    gfx::Device* device = gfx::CurrentDevice();
    if (device == nullptr)
        return;
    // At most 16383 quads, or 65532 vertices, per sub-batch, so every index fits 16 bits. For
    // example, 20000 quads give sub-batches of 16383 and 3617.
    for (std::uint32_t first = 0; first < quads; first += kQuadsPerSubBatch) {
        SubBatch sub;
        sub.capacity = std::min(kQuadsPerSubBatch, quads - first);
        sub.vertices = device->CreateVertexBuffer(sub.capacity * 4 * sizeof(GlyphVertex));
        sub.indices = device->CreateIndexBuffer(sub.capacity * 6);
        if (sub.indices != nullptr) {
            auto indices = sub.indices->Lock();
            for (std::uint32_t k = 0; k < sub.capacity; ++k) {
                const auto v = static_cast<std::uint16_t>(4 * k);
                // Two triangles per quad, v v+1 v+2 and v+2 v+1 v+3, over the bottom-left,
                // top-left, bottom-right, top-right order that StepAndEmit writes.
                const std::uint16_t quad[6] = {v,
                                               static_cast<std::uint16_t>(v + 1),
                                               static_cast<std::uint16_t>(v + 2),
                                               static_cast<std::uint16_t>(v + 2),
                                               static_cast<std::uint16_t>(v + 1),
                                               static_cast<std::uint16_t>(v + 3)};
                std::copy(std::begin(quad), std::end(quad), indices.begin() + 6 * k);
            }
            sub.indices->Unlock();
        }
        // A sub-batch whose buffers failed is still kept; RenderBackground skips it.
        batch_.push_back(std::move(sub));
    }
}

// Freed first, so modes other than 1, or no device, leave an empty map, which StepAndEmit reads as
// picture brightness being off.
void VL_MatrixCodeLight::BuildLuminanceMap() {
    luminance_.clear();
    luminance_.shrink_to_fit();
    gfx::Device* device = gfx::CurrentDevice();
    if (background_mode.Value() != kPictureAsBrightness || device == nullptr)
        return;
    // The picture drawn into a 256 x 256 target and read back: a filtered copy of any
    // format, compressed ones included. Without a picture the map stays black.
    luminance_.assign(kLuminanceSize * kLuminanceSize, 0.0f);
    const auto copy = device->CreateRenderTarget(kLuminanceSize, kLuminanceSize);
    ScreenQuad quad;
    if (copy == nullptr || PictureTexture() == nullptr ||
        !MakeTexturedScreenQuad(*device, 0, 0, kLuminanceSize, kLuminanceSize, 0xFFFFFFFFu,
                                PictureTexture(), quad))
        return;
    // The caller's render target and blend state are saved and put back after the read; the colour
    // op is reset to Modulate rather than to its earlier value.
    const std::shared_ptr<gfx::Texture> saved = device->GetRenderTarget();
    const std::uint32_t blend = device->GetRenderState(gfx::RenderState::AlphaBlendEnable);
    device->SetRenderTarget(copy);
    device->Clear(gfx::ClearFlags::Target, 0xFF000000u, 1.0f, 0);
    device->SetRenderState(gfx::RenderState::AlphaBlendEnable, 0);
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    device->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    device->SetTexture(0, quad.texture);
    device->SetVertexFormat(gfx::VertexFormat::RhwColorTex);
    device->SetStreamSource(quad.vertices);
    device->DrawPrimitive(gfx::Primitive::TriangleStrip, 0, 2);
    const gfx::Image image = device->ReadPixels(copy);
    device->SetRenderTarget(saved);
    device->SetRenderState(gfx::RenderState::AlphaBlendEnable, blend);
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
    // A readback of another size leaves the map all black but 256 x 256, so picture mode still
    // applies and non-glowing glyphs get alpha 0.
    if (image.width != kLuminanceSize || image.height != kLuminanceSize)
        return;
    for (std::uint32_t y = 0; y < kLuminanceSize; ++y) {
        for (std::uint32_t x = 0; x < kLuminanceSize; ++x) {
            const std::uint8_t* p = image.At(x, y);
            // Weights 0.299, 0.587 and 0.114 on the first three bytes give a brightness in 0..1.
            luminance_[y * kLuminanceSize + x] =
                0.299f * p[0] / 255.0f + 0.587f * p[1] / 255.0f + 0.114f * p[2] / 255.0f;
        }
    }
}

void VL_MatrixCodeLight::FrameMove(float time) {
    time_ = time;
}

// full_ from the previous emission makes Step write only blank glyphs once the batch could not
// hold every glyph.
std::uint32_t VL_MatrixCodeLight::StepAndEmit() {
    simulation_.Step(full_);
    const gfx::Device* device = gfx::CurrentDevice();
    const PixelMapping m = device != nullptr ? MappingOf(*device) : PixelMapping{0, 0, 1, 0, 0, 1};
    const float cell = static_cast<float>(cell_);
    const float columns = static_cast<float>(simulation_.Columns());
    const float rows = static_cast<float>(simulation_.Rows());
    const float a = brightness.Result();
    const float slots = static_cast<float>(glyph_slots_);
    const bool by_picture =
        background_mode.Value() == kPictureAsBrightness && luminance_.size() == 256 * 256;

    // Locks only what the batch holds; quads past the emitted glyphs are not drawn.
    std::size_t sub_index = 0;
    std::uint32_t in_sub = 0;
    GlyphVertex* out = nullptr;
    auto open = [&](std::size_t index) -> GlyphVertex* {
        if (index >= batch_.size() || batch_[index].vertices == nullptr)
            return nullptr;
        auto bytes = batch_[index].vertices->Lock();
        return reinterpret_cast<GlyphVertex*>(bytes.data());
    };
    // Counts are reset so that sub-batches getting no glyph this frame are skipped when drawn.
    for (SubBatch& sub : batch_)
        sub.used = 0;
    out = open(0);
    const std::uint32_t emitted = simulation_.Scan([&](std::uint32_t c, std::uint32_t r,
                                                       std::uint32_t glyph,
                                                       MatrixCodeSimulation::GlyphClass kind) {
        // When the current sub-batch is full, it is unlocked and the next is opened. Past the last
        // one, out becomes null and later glyphs are dropped, though the simulation still counts
        // them.
        if (sub_index < batch_.size() && in_sub == batch_[sub_index].capacity) {
            if (out != nullptr)
                batch_[sub_index].vertices->Unlock();
            ++sub_index;
            in_sub = 0;
            out = open(sub_index);
        }
        if (out == nullptr)
            return;
        // Fading glyphs get half the brightness. In picture mode, every non-glowing glyph instead
        // takes the map's value at its cell's share of the grid, times the brightness. For
        // example, column 60 of 121 samples x = 60 / 121 * 256 = 126.9, truncated to 126.
        float alpha = kind == MatrixCodeSimulation::kFading ? a * 0.5f : a;
        if (by_picture && kind != MatrixCodeSimulation::kGlowing) {
            const auto ly = static_cast<std::uint32_t>(static_cast<float>(r) / rows * 256.0f);
            const auto lx = static_cast<std::uint32_t>(static_cast<float>(c) / columns * 256.0f);
            alpha = luminance_[std::min(ly, 255u) * 256 + std::min(lx, 255u)] * a;
        }
        const std::uint32_t diffuse =
            Diffuse(alpha, kind == MatrixCodeSimulation::kGlowing ? colour2 : colour1);
        const float x0 = static_cast<float>(c) * cell;
        const float y0 = static_cast<float>(r) * cell;
        // Glyph g takes the g-th band of the sheet, from (g-1)/slots to g/slots; with 12 slots,
        // glyph 3 spans 2/12 to 3/12.
        const float v0 = (static_cast<float>(glyph) - 1.0f) / slots;
        const float v1 = static_cast<float>(glyph) / slots;
        auto at = [&](float x, float y, float u, float v) {
            return GlyphVertex{
                m.ox + x * m.xx + y * m.yx, m.oy + x * m.xy + y * m.yy, 0, 1, diffuse, u, v};
        };
        GlyphVertex* q = out + 4 * in_sub;
        q[0] = at(x0, y0 + cell, 0, v1);
        q[1] = at(x0, y0, 0, v0);
        q[2] = at(x0 + cell, y0 + cell, 1, v1);
        q[3] = at(x0 + cell, y0, 1, v0);
        ++in_sub;
        batch_[sub_index].used = in_sub;
    });
    if (out != nullptr)
        batch_[sub_index].vertices->Unlock();
    // Reaching the capacity counts as full, so the next step writes blanks instead of new glyphs.
    full_ = emitted >= capacity_;
    return emitted;
}

// The camera moves here, with the time FrameMove stored, so it moves only for drawn frames. The
// step runs before the background so the quads are ready to draw over it.
void VL_MatrixCodeLight::RenderBackground(bool flag) {
    camera.Advance(time_);
    gfx::Device* device = FrameDevice();
    StepAndEmit();
    switch (background_mode.Value()) {
        case kPicture:
            VL_2D_Light::RenderBackground(flag);
            break;
        case kPictureAsBrightness:
            // Opaque: a transparent clear would leave the frame itself see-through where no
            // glyph falls.
            device->Clear(gfx::ClearFlags::Target, 0xFF000000u, 1.0f, 0);
            break;
        default:
            break;
    }
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
    device->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    device->SetTextureStageState(0, StageState::ColorArg2, TextureArg::Diffuse);
    device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
    device->SetTextureStageState(0, StageState::AlphaArg1, TextureArg::Texture);
    device->SetTextureStageState(0, StageState::AlphaArg2, TextureArg::Diffuse);
    device->SetRenderState(gfx::RenderState::AlphaBlendEnable, 1);
    device->SetRenderState(gfx::RenderState::SrcBlend, gfx::Blend::SrcAlpha);
    device->SetRenderState(gfx::RenderState::DestBlend, gfx::Blend::InvSrcAlpha);
    device->SetVertexFormat(gfx::VertexFormat::RhwColorTex);
    // The glyph texture is set for each sub-batch, which draws 4 vertices and 2 triangles per used
    // quad.
    for (const SubBatch& sub : batch_) {
        if (sub.used == 0 || sub.vertices == nullptr || sub.indices == nullptr)
            continue;
        device->SetTexture(0, glyph_texture_);
        device->SetIndices(sub.indices);
        device->SetStreamSource(sub.vertices);
        device->DrawIndexedPrimitive(gfx::Primitive::TriangleList, 0, 0, 4 * sub.used, 0,
                                     2 * sub.used);
    }
    device->SetRenderState(gfx::RenderState::AlphaBlendEnable, 0);
}

void VL_MatrixCodeLight::DrawScreenSprite(const ScreenQuad& quad) {
    VL_2D_Light::DrawScreenSprite(quad);
    if (gfx::Device* device = FrameDevice())
        device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
}

// Cell words are written as signed 32-bit integers, followed by three values per column in the
// order remaining, pause, row.
void VL_MatrixCodeLight::WriteState(StateWriter& out) const {
    out.BeginObject("matrix_code");
    out.Integer("columns", simulation_.Columns());
    out.Integer("rows", simulation_.Rows());
    out.Integer("cell_size", cell_);
    out.Integer("glyph_slots", glyph_slots_);
    std::vector<std::int32_t> values(simulation_.Cells().begin(), simulation_.Cells().end());
    out.Integers("cells", values);
    values.clear();
    for (const MatrixCodeSimulation::Column& column : simulation_.ColumnStates()) {
        values.push_back(column.remaining);
        values.push_back(column.pause);
        values.push_back(column.row);
    }
    out.Integers("columns_remaining_pause_row", values);
    out.EndObject();
}

}  // namespace vellumo
