#pragma once

#include <cstdint>
#include <string_view>

#include "brushes/fx_constructor.h"
#include "resources/doc_res_manager.h"

namespace vellumo {

// Lays a tiled, rotatable, mirrorable and scrollable pattern (an image or an image
// sequence) over the picture inside the mask. Drives the pattern program
// (effects/overlay_brush_effects.cpp, "common_res.dll" 78, techniques "Main" and "MainFX").
class VL_PatternBrush : public VL_FX_Constructor {
public:
    static constexpr std::u16string_view kClassName = u"VL_PatternBrush";
    static constexpr std::uint32_t kVersion = 1;

    VL_PatternBrush();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    VL_ImageFileLink pattern_link;
    MediaParamT<std::int32_t> mirror_y{0};
    MediaParamT<std::int32_t> mirror_x{0};
    MediaParamT<std::uint32_t> angle{0};  // degrees
    UINTSclaleTo<float> size{0.01f, 0.0f, 100};
    UINTSclaleTo<float> offset_x{-0.01f, 0.0f, 0};
    UINTSclaleTo<float> offset_y{0.01f, 0.0f, 0};

    // Takes its own copy of the pattern's textures and frame times: a sequence kept as one
    // resource of a module when the link names a ".dll" (or the module's plain picture when
    // it holds no sequence there), otherwise the link's images.
    void CreateDeviceObjects(const std::shared_ptr<gfx::Texture>& mask) override;
    // Shows frame k of a sequence for (frame time k) units of phase, then the next.
    void FrameMove(float time) override;
    // "mix_color"; with a pattern, "Pattern", "scale", "offset" and "coord_transf", then the
    // picture area through the program.
    void Render(VL_ABRender& renderer) override;
    // Only with a pattern of some height and a size above 0 (no tiles to draw otherwise).
    bool Draws() const override;

    std::uint32_t FrameIndex() const { return frame_index_; }
    const VL_TextureSet& PatternSet() const { return pattern_set_; }
    // The 2 × 2 tiling matrix, row by row, for a picture of the given size: the tiles
    // across and down (negative when mirrored), turned by the angle.
    std::array<float, 4> CoordTransform(float image_width, float image_height) const;

private:
    VL_TextureSet pattern_set_;
    std::uint32_t frame_index_ = 0;
    float last_switch_ = 0;
};

// The same brush under a second class name: its record wraps a complete pattern-brush
// record.
class VL_PatternBrushC : public VL_PatternBrush {
public:
    static constexpr std::u16string_view kClassName = u"VL_PatternBrushC";
    static constexpr std::uint32_t kVersion = 1;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;
};

}  // namespace vellumo
