#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "archive/guid.h"
#include "lights/image_layer.h"
#include "params/media_color.h"
#include "params/media_param.h"
#include "params/scaled_param.h"

namespace vellumo {

// A lake plane's vertex: position, bump-map coordinates, picture coordinates.
struct LakeVertex {
    float x, y, z;
    float bump_u, bump_v;
    float u, v;
};

// A vertex of the tint and haze overlays.
struct TintVertex {
    float x, y, z;
    std::uint32_t argb;
};

// The lake in picture pixels: the mirrored plane as two triangles, the tint over the whole
// lake and the haze band above its shoreline, both as strips.
struct LakeGeometry {
    std::array<LakeVertex, 6> plane{};
    std::array<TintVertex, 4> tint{};
    std::array<TintVertex, 4> haze{};
    float shoreline = 0;    // y of the shoreline
    float haze_height = 0;  // pixels
};

// An image layer that turns the lower part of its picture into a lake mirroring the band
// above the shoreline, rippled by a bump map kept among the resource manager's GUID images.
class FakeLake2D : public VL_2D_Light {
public:
    static constexpr std::u16string_view kClassName = u"FakeLake2D";
    static constexpr std::uint32_t kVersion = 2;

    // The bump key starts as a fresh random GUID, as a new lake gets its own bump map.
    FakeLake2D();

    // Version 1 stores only the bump key, name and flag.
    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    void CreateDeviceObjects() override;
    void RestoreDeviceObjects() override;
    void ReloadImage() override;
    void FrameMove(float time) override;
    void RenderBackground(bool flag) override;
    void DrawTextured(TexturedMesh& mesh, int argument) override;

    // The lake's share of the picture height, kept inside (0, 0.5].
    float LakeFraction() const;
    // The geometry for a picture of this size, in picture pixels.
    LakeGeometry Geometry(float width, float height) const;
    // The bump-environment matrix of the ripples this frame: m00, m01, m10, m11.
    const std::array<float, 4>& BumpMatrix() const { return bump_matrix_; }
    const std::shared_ptr<gfx::Texture>& BumpTexture() const { return bump_texture_; }

    MediaSpeedParam speed{0.02f, 0.0f, 50};
    UINTSclaleTo<float> bump_tiling{0.01f, 0.0f, 100};
    UINTSclaleTo<float> lake_size{-0.005f, 0.5f, 25};   // fraction of the picture height
    UINTSclaleTo<float> spare_scale{0.01f, 0.0f, 100};  // stored, no behaviour
    UINTSclaleTo<float> tint_strength{0.008f, 0.0f, 31};
    UINTSclaleTo<float> tint_fade{0.01f, 0.0f, 58};
    MediaParamT<std::uint32_t> bump_height{25};  // stored, used by the authoring side only
    MediaParamT<std::uint32_t> haze_height{7};
    MediaParamT<std::int32_t> copy_size{1};  // the picture copy is 128 << copy_size square
    MediaColor tint_colour{0x00408000};
    Guid bump_key;
    vl_string bump_name;
    bool bump_flag = true;

private:
    void WriteGeometry();
    void MakeBumpTexture();

    std::shared_ptr<gfx::VertexBuffer> lake_plane_;
    std::shared_ptr<gfx::VertexBuffer> tint_mesh_;
    std::shared_ptr<gfx::VertexBuffer> haze_mesh_;
    std::shared_ptr<gfx::Texture> bump_texture_;
    std::array<float, 4> bump_matrix_{};
};

}  // namespace vellumo
