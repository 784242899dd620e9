#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "archive/guid.h"
#include "params/media_param.h"
#include "params/media_rectangle.h"
#include "params/scaled_param.h"
#include "resources/file_link.h"
#include "scene/item_base.h"
#include "scene/render_services.h"
#include "scene/screen_context.h"

namespace vellumo {

// A fresh random key, as a newly made brush gives its mask: a version-4 GUID.
Guid NewMaskKey();

// Value noise of the brushes. NoiseValue is the hash of an integer to (-1, 1], computed in
// unsigned 32-bit arithmetic so that it wraps the same way for every input; Noise1D blends
// the values of the two integers around x with a cosine; FractalNoise sums octaves of it.
float NoiseValue(std::int32_t n);
float Noise1D(float x);
float FractalNoise(float x, float scale, float persistence, int octaves);

// A brush's grid of columns × rows cells over its four corners (0 top-left, 1 bottom-left,
// 2 top-right, 3 bottom-right), each vertex carrying its position in the picture
// normalised by the image size as its texture coordinate; vertex (i, j) at i + (columns+1)·j.
std::vector<PosTexVertex> BrushGridVertices(const std::array<Vec3, 4>& corners, float image_width,
                                            float image_height, std::uint32_t columns,
                                            std::uint32_t rows);
// The same between four corners that carry texture coordinates of their own.
std::vector<PosTexVertex> BrushGridVertices(const std::array<PosTexVertex, 4>& corners,
                                            std::uint32_t columns, std::uint32_t rows);
// Two triangles per cell, as a triangle list.
std::vector<std::uint16_t> BrushGridIndices(std::uint32_t columns, std::uint32_t rows);

// The base of every brush: a full-screen effect that redraws the picture inside a quad and a
// painted mask. Holds what all brushes share: the speed that drives the animation phase, the
// plain or FX mode, the effect, the texture-lookup scale, the region and the mask's key.
class VL_FX_Constructor : public VL_ABObj_Constructor {
public:
    static constexpr std::u16string_view kClassName = u"VL_FX_Constructor";
    static constexpr std::uint32_t kVersion = 3;

    VL_FX_Constructor();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // A new random mask key, no mask name, mask flag set: the brush forgets its painted mask.
    void ResetMask();

    // --- Run time: a render object's private copy loads, animates and draws itself ---

    // A VL_BrushObj around a copy of this item.
    std::unique_ptr<VL_ABObj> CreateRenderObject() const override;
    // Loads the effect and takes the mask (none when null). Families that need more extend it.
    virtual void CreateDeviceObjects(const std::shared_ptr<gfx::Texture>& mask);
    // Lays the grid (when the family made one) over the quad at the current image size.
    void UpdateGeometry();
    // The grid's four corners: the quad's, with their places in the picture as texture
    // coordinates. Families whose texture runs over the region itself replace them.
    virtual std::array<PosTexVertex, 4> GridCorners() const;
    void SetMask(std::shared_ptr<gfx::Texture> mask) { mask_texture_ = std::move(mask); }
    const std::shared_ptr<gfx::Texture>& MaskTexture() const { return mask_texture_; }
    // Advances the phase by the time since the last call (at most 0.2 s) times the speed;
    // a time earlier than the last gives no step. Families extend it.
    virtual void FrameMove(float time);
    // Sets the family's parameters and draws through the renderer. Families that draw
    // nothing yet keep this one.
    virtual void Render(VL_ABRender& renderer);
    // Whether the family draws; one that does not must not take part in the offscreen chain.
    virtual bool Draws() const { return false; }

    float Phase() const { return speed.Clock(); }
    // The timeline's opacity, 1 when the timeline is off.
    float Intensity() const { return timeline.Opacity(); }
    gfx::Effect* BrushEffect() const { return effect_.get(); }
    const RenderMesh& Grid() const { return grid_; }

    MediaSpeedParam speed{1.0f, 0.0f, 0};
    MediaParamT<std::int32_t> fx_mode{0};  // 0: technique "Main"; otherwise "MainFX"
    VL_HLSLEffectFile effect_link;
    UINTSclaleTo<float> scale{0.02f, 0.0f, 50};
    MediaQuad quad;
    MediaParamTB<std::int32_t> spare_integer{0};  // kept and written back; no behaviour
    Guid mask_key;
    vl_string mask_name;
    bool mask_flag = true;

protected:
    // "Scale" = (aspect ÷ s, 1 ÷ s, s ÷ aspect, s), "Mask", "Background" and the technique of
    // the mode; draws nothing.
    void BindCommonParameters(VL_ABRender& renderer);
    // Redraws the whole picture area through the effect, placed like the picture.
    void DrawOverImage(VL_ABRender& renderer);
    // Plain mode: the brush's grid through "Main"; FX mode: the picture area through "MainFX".
    void DrawByMode(VL_ABRender& renderer);
    // The grid through the effect's current technique, placed by the brush itself: the
    // indexed service keeps whatever world transform the device holds.
    void DrawGrid(VL_ABRender& renderer);
    // A grid of columns × rows cells, laid over the quad at once.
    void CreateGrid(std::uint32_t columns, std::uint32_t rows);
    std::string_view ModeTechnique() const { return fx_mode.Value() != 0 ? "MainFX" : "Main"; }
    static float Aspect(const VL_ABRender& renderer);

private:
    std::shared_ptr<gfx::Texture> mask_texture_;
    std::shared_ptr<gfx::Effect> effect_;
    RenderMesh grid_;
    std::uint32_t grid_columns_ = 0;
    std::uint32_t grid_rows_ = 0;
};

}  // namespace vellumo
