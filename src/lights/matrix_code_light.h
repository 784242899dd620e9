#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "lights/image_layer.h"
#include "lights/matrix_code_simulation.h"
#include "params/media_color.h"
#include "params/media_param.h"
#include "params/scaled_param.h"
#include "resources/file_link.h"

namespace vellumo {

// An image layer that covers its picture with columns of falling glyphs.
class VL_MatrixCodeLight : public VL_2D_Light {
public:
    static constexpr std::u16string_view kClassName = u"VL_MatrixCodeLight";
    static constexpr std::uint32_t kVersion = 2;

    enum BackgroundMode : std::int32_t {
        kPicture = 0,
        kPictureAsBrightness = 1,
        kNoBackground = 2
    };
    enum ColumnStartMode : std::int32_t { kScrollFromTop = 0, kRandomRow = 1, kEither = 2 };

    // The glyph batch draws in sub-batches whose vertices 16-bit indices reach.
    static constexpr std::uint32_t kQuadsPerSubBatch = 16383;

    VL_MatrixCodeLight() = default;

    // Version 2 adds the glyph link; version 1 keeps the default glyph sheet.
    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // --- Run time ---

    // The picture (its size published), the glyph sheet, the simulation, the batch and,
    // in background mode 1, the picture's brightness.
    void CreateDeviceObjects() override;
    // The plain layer's states, then texture times diffuse in colour and alpha.
    void RestoreDeviceObjects() override;
    void ReloadImage() override;
    void SetPicturePosition(std::int32_t position) override;
    // Keeps the time only: the camera moves when the frame is drawn.
    void FrameMove(float time) override;
    // One simulation step, then the picture (mode 0), black (mode 1) or nothing
    // (mode 2) under the glyphs.
    void RenderBackground(bool flag) override;
    void DrawScreenSprite(const ScreenQuad& quad) override;
    // The grid's size and every cell and column record.
    void WriteState(StateWriter& out) const override;

    // One simulation step and the glyphs into the batch, without drawing; the frame's
    // drawing calls it. Returns the number of glyphs emitted.
    std::uint32_t StepAndEmit();

    // The simulation's settings as the parameters give them now.
    MatrixCodeSimulation::Settings SettingsFromParameters() const;
    // The cell edge in picture pixels the grid uses: the parameter (0 as 1), grown until the
    // grid fits the ceiling of glyph cells.
    std::uint32_t EffectiveCellSize() const;

    MatrixCodeSimulation& Simulation() { return simulation_; }
    const std::vector<float>& LuminanceMap() const { return luminance_; }
    std::uint32_t BatchCapacity() const { return capacity_; }
    std::uint32_t GlyphSlots() const { return glyph_slots_; }

    MediaParamT<std::uint32_t> cell_size{16};  // image pixels; 0 counts as 1
    MediaParamT<std::uint32_t> density{20};
    MediaParamT<std::uint32_t> spinner_count{50};
    MediaParamT<std::int32_t> sparkle{0};
    MediaParamT<std::int32_t> background_mode{kPicture};
    MediaParamT<std::int32_t> column_start_mode{kEither};
    MediaColor colour1{0};  // ordinary glyphs
    MediaColor colour2{0};  // glowing glyphs and spinners
    UINTSclaleTo<float> brightness{-0.01f, 1.0f, 0};
    VL_ImageFileLink glyphs{40, u"common_res.dll"};

private:
    struct SubBatch {
        std::shared_ptr<gfx::VertexBuffer> vertices;
        std::shared_ptr<gfx::IndexBuffer> indices;
        std::uint32_t capacity = 0;
        std::uint32_t used = 0;
    };

    void Rebuild();
    void SizeBatch(std::uint32_t quads);
    void BuildLuminanceMap();

    std::shared_ptr<gfx::Texture> glyph_texture_;
    std::uint32_t glyph_slots_ = 1;
    std::vector<SubBatch> batch_;
    std::uint32_t capacity_ = 0;
    std::uint32_t cell_ = 16;
    MatrixCodeSimulation simulation_;
    bool full_ = false;
    std::vector<float> luminance_;  // 256 x 256, background mode 1 only
    float time_ = 0;
    bool devices_made_ = false;
};

}  // namespace vellumo
