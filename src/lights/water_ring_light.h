#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "lights/image_layer.h"
#include "lights/water_surface.h"
#include "params/media_param.h"
#include "params/scaled_param.h"

namespace vellumo {

// An image layer that shows its picture, or in slide mode the whole slide, as the bottom of
// a pool under a rippling water surface with falling drops.
class VL_WaterRingLight : public VL_2D_Light {
public:
    static constexpr std::u16string_view kClassName = u"VL_WaterRingLight";
    static constexpr std::uint32_t kVersion = 2;
    // Where the viewer stands: straight above the middle of the pool.
    static constexpr Vec3 kEye{0, 120, 0};

    VL_WaterRingLight() = default;

    // Version 1 stores only the slide mode; version 2 puts the water settings before it.
    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    void CreateDeviceObjects() override;
    void RestoreDeviceObjects() override;
    void InvalidateDeviceObjects() override;
    void Resize(std::int32_t width, std::int32_t height) override;
    void SetPicturePosition(std::int32_t position) override;
    void FrameMove(float time) override;
    void RenderBackground(bool flag) override;
    void RenderOverlay(bool flag) override;
    bool NeedsOffscreen() const override { return slide_mode.Value() == 1; }
    void WriteState(StateWriter& out) const override;

    // The surface's settings from the stored values.
    WaterSettings Settings() const;
    const WaterSurface& Water() const { return water_; }
    WaterSurface& Water() { return water_; }
    const Mat4& Projection() const { return projection_; }
    // The view of the pool from above: x to the right, the far edge (z = b/2) at the top.
    static Mat4 PoolView();

    MediaParamT<std::int32_t> slide_mode{0};  // 1: the whole slide is under the water
    MediaParamT<std::uint32_t> wave_speed{0};
    MediaParamT<std::uint32_t> row_density{0};
    MediaParamT<std::uint32_t> column_resolution{0};
    MediaParamT<std::uint32_t> drop_strength{50};
    MediaParamT<std::uint32_t> damping{50};
    MediaParamT<std::uint32_t> bottom_depth{20};
    UINTSclaleTo<float> drop_rate{0.016666668f, 0.0f, 30};  // drops per second
    UINTSclaleTo<float> specular{0.01f, 0.0f, 90};
    UINTSclaleTo<float> specular_power{0.79999995f, 0.0f, 50};

private:
    // A fresh grid with one drop, and the buffers for it.
    void SetupGrid();
    void WriteVertices();
    void WaterPass(const std::shared_ptr<gfx::Texture>& texture);

    WaterSurface water_;
    std::shared_ptr<gfx::VertexBuffer> vertices_;
    std::shared_ptr<gfx::IndexBuffer> indices_;
    Mat4 projection_ = Mat4::Identity();
    float last_drop_time_ = 0;
    float last_time_ = 0;
    std::int32_t stored_width_ = 0;
    std::int32_t stored_height_ = 0;
};

}  // namespace vellumo
