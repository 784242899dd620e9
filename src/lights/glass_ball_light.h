#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "lights/image_layer.h"
#include "params/media_color.h"
#include "params/media_param.h"
#include "params/scaled_param.h"
#include "resources/file_link.h"

namespace vellumo {

// The ball's depth and texture scale from its size and zoom and the placement factors.
struct BallDepth {
    float zc = -600;   // the camera's distance, negative
    float m = 1;       // texture scale of the slide inside the ball
    float c = 0.125f;  // sway amplitude
};
BallDepth ComputeBallDepth(std::uint32_t size, std::uint32_t zoom, float sx, float ky);

// The slide's magnification inside the ball for a zoom value.
float BallMagnification(std::uint32_t zoom);

// The sway value, 1 at f = 0 and -1 at f = 0.5, for an accumulator value.
float SwayValue(float accumulator);

// A pre-transformed vertex with a colour and one texture coordinate pair.
struct ScreenVertex {
    float x, y, z, rhw;
    std::uint32_t argb;
    float u, v;
};
using ScreenStrip = std::array<ScreenVertex, 4>;

// The two scroll quads for a scroll value v on a W × H target: the first from a = W·frac(v)
// to a + W, the second just left of it.
std::array<ScreenStrip, 2> ScrollQuads(float v, float width, float height);

// The ball's bump map: 256 × 256 pairs of signed 16-bit slopes of a hemisphere, row by row.
std::vector<std::int16_t> BallBumpTexels();

// An image layer that shows its whole slide inside a glass ball over a gradient or a second
// picture, with highlights, an optional stand, and a still, scrolling or swaying view.
class VL_GlassBallLight : public VL_2D_Light {
public:
    static constexpr std::u16string_view kClassName = u"VL_GlassBallLight";
    static constexpr std::uint32_t kVersion = 1;

    enum Motion : std::int32_t { kStill = 0, kScroll = 1, kScrollBack = 2, kSway = 3 };

    VL_GlassBallLight() = default;

    // The only version there is; the reader does not look at it.
    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    void CreateDeviceObjects() override;
    void Resize(std::int32_t width, std::int32_t height) override;
    void SetPicturePosition(std::int32_t position) override;
    void FrameMove(float time) override;
    void RenderBackground(bool flag) override;
    void RenderOverlay(bool flag) override;
    bool NeedsOffscreen() const override { return true; }
    // The shared scroll, the sway and the ball's placement, for `--dump-state`.
    void WriteState(StateWriter& out) const override;

    // The picture position the background is placed with: the user's when the background
    // is a picture, else Fill.
    std::int32_t OwnPicturePosition() const { return own_position_; }
    const BallDepth& Depth() const { return depth_; }
    float Sway() const { return sway_; }
    // Resets the scroll shared by every glass ball (tests, and a new show).
    static void ResetScroll();

    VL_ImageFileLink highlight1{58, u"common_res.dll"};
    VL_ImageFileLink highlight2{59, u"common_res.dll"};
    VL_ImageFileLink stand{60, u"common_res.dll"};
    VL_ImageFileLink background{5, u"common_res.dll"};
    UINTSclaleTo<float> speed{0.02f, 1.0f, 0};
    MediaParamTB<Point> position;
    MediaParamT<std::uint32_t> size{100};  // percent
    MediaParamT<std::uint32_t> zoom{0};
    MediaParamT<std::int32_t> highlight1_on{1};
    MediaParamT<std::int32_t> highlight2_on{1};
    MediaParamT<std::int32_t> stand_on{0};
    MediaParamT<std::int32_t> picture_background{0};  // 1: the background link's picture
    MediaParamT<std::int32_t> motion{kSway};
    MediaColor colour1{0};  // gradient top
    MediaColor colour2{0};  // gradient bottom

private:
    enum class Pass { kBall, kPlain };
    // Sets the transforms of the ball quad and returns the texture transform of stage 1.
    Mat4 BallTransforms(gfx::Device& device, Pass pass) const;
    void WriteBackground(std::int32_t width, std::int32_t height);
    void DrawScreenStrip(gfx::Device& device, const std::shared_ptr<gfx::VertexBuffer>& strip,
                         const std::shared_ptr<gfx::Texture>& texture, std::uint32_t first);

    std::shared_ptr<gfx::Texture> bump_texture_;
    std::shared_ptr<gfx::Texture> ball_mask_;
    std::shared_ptr<gfx::Texture> gradient_;
    std::shared_ptr<gfx::Texture> background_picture_;
    float background_width_ = 1;
    float background_height_ = 1;
    std::shared_ptr<gfx::Texture> highlight1_texture_;
    std::shared_ptr<gfx::Texture> highlight2_texture_;
    std::shared_ptr<gfx::Texture> stand_texture_;
    std::shared_ptr<gfx::Texture> background_texture_;
    std::shared_ptr<gfx::VertexBuffer> ball_quad_;
    std::shared_ptr<gfx::VertexBuffer> stand_quad_;
    std::shared_ptr<gfx::VertexBuffer> screen_strips_;  // background, two scroll, four bands
    bool bands_ = false;
    float sway_ = 0;
    std::int32_t own_position_ = 1;
    BallDepth depth_;
    float sx_ = 1, sy_ = 1, ox_ = 0, oy_ = 0, kx_ = 1, ky_ = 1;
};

}  // namespace vellumo
