// Index: [SECTION] Record, [SECTION] Numbers of the ball, [SECTION] Device objects and
// placement, [SECTION] Per frame, [SECTION] Drawing.
#include "lights/glass_ball_light.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <utility>

#include "lights/placement.h"
#include "scene/screen_context.h"

namespace vellumo {

// [SECTION] Record

void VL_GlassBallLight::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    // Fields are read in the same order and under the same labels that WriteRecord writes them.
    // The version argument is ignored, so every stored version is read with this one layout.
    highlight1.ReadValue(ar, "highlight 1");
    highlight2.ReadValue(ar, "highlight 2");
    stand.ReadValue(ar, "stand");
    background.ReadValue(ar, "background");
    speed.ReadValue(ar, "speed");
    position.ReadValue(ar, "position");
    size.ReadValue(ar, "size");
    zoom.ReadValue(ar, "zoom");
    highlight1_on.ReadValue(ar, "highlight 1 on");
    highlight2_on.ReadValue(ar, "highlight 2 on");
    stand_on.ReadValue(ar, "stand on");
    picture_background.ReadValue(ar, "picture background");
    motion.ReadValue(ar, "motion");
    colour1.ReadValue(ar, "colour 1");
    colour2.ReadValue(ar, "colour 2");
    // The plain layer's part comes after the ball's fields, matching the VL_2D_Light::WriteRecord
    // call that ends WriteRecord.
    ReadKnownRecord(ar, static_cast<VL_2D_Light&>(*this));
}

void VL_GlassBallLight::WriteRecord(VL_IOF_Virtual& ar) const {
    // The field order below must stay in step with ReadFields, which reads the same fields in the
    // same order.
    WriteRecordHeader(ar, kClassName, kVersion);
    highlight1.WriteValue(ar, "highlight 1");
    highlight2.WriteValue(ar, "highlight 2");
    stand.WriteValue(ar, "stand");
    background.WriteValue(ar, "background");
    speed.WriteValue(ar, "speed");
    position.WriteValue(ar, "position");
    size.WriteValue(ar, "size");
    zoom.WriteValue(ar, "zoom");
    highlight1_on.WriteValue(ar, "highlight 1 on");
    highlight2_on.WriteValue(ar, "highlight 2 on");
    stand_on.WriteValue(ar, "stand on");
    picture_background.WriteValue(ar, "picture background");
    motion.WriteValue(ar, "motion");
    colour1.WriteValue(ar, "colour 1");
    colour2.WriteValue(ar, "colour 2");
    VL_2D_Light::WriteRecord(ar);
}

namespace {

using gfx::RenderState;
using gfx::SamplerState;
using gfx::StageState;
using gfx::TextureArg;
using gfx::TextureOp;

constexpr float kQuarterPi = 0.7853982f;
// BallBumpTexels centres its hemisphere at texel 128 with radius 128, so it depends on this being
// 256.
constexpr std::uint32_t kBumpSize = 256;
// The mask's circle is centred at 512, half of this size.
constexpr std::uint32_t kMaskSize = 1024;
constexpr std::uint32_t kGradientSize = 256;

// Offsets into the screen strips' buffer, in vertices.
constexpr std::uint32_t kBackgroundStrip = 0;
// The scroll pair fills vertices 4 to 11 and the four border bands fill 12 to 27. With the
// background strip at 0, that makes seven strips of four vertices, 28 in all.
constexpr std::uint32_t kScrollStrips = 4;
constexpr std::uint32_t kBandStrips = 12;
constexpr std::uint32_t kScreenVertices = 28;

// The second texture coordinates are left at zero. Stage 1 instead generates its coordinates from
// camera-space position.
struct BallVertex {
    float x, y, z;
    float u0, v0;
    float u1, v1;
};
using BallQuad = std::array<BallVertex, 4>;

// The vertex order is left-bottom, left-top, right-bottom, right-top, for a two-triangle strip. v
// is 1 at the bottom edge.
BallQuad MakeBallQuad(float left, float bottom, float right, float top) {
    return {BallVertex{left, bottom, 0, 0, 1, 0, 0}, BallVertex{left, top, 0, 0, 0, 0, 0},
            BallVertex{right, bottom, 0, 1, 1, 0, 0}, BallVertex{right, top, 0, 1, 0, 0, 0}};
}

// Unlike MakeBallQuad, this takes top before bottom but emits the same corner order. Vertices are
// pre-transformed: z 0.5, rhw 1, one colour on all four corners.
ScreenStrip Strip(float left, float top, float right, float bottom, std::uint32_t argb) {
    return {ScreenVertex{left, bottom, 0.5f, 1, argb, 0, 1},
            ScreenVertex{left, top, 0.5f, 1, argb, 0, 0},
            ScreenVertex{right, bottom, 0.5f, 1, argb, 1, 1},
            ScreenVertex{right, top, 0.5f, 1, argb, 1, 0}};
}

template <typename T>
void WriteVertices(gfx::VertexBuffer* buffer, std::uint32_t first, std::span<const T> vertices) {
    // A buffer that failed to create is skipped quietly, so its strips are never written and
    // nothing is drawn from it.
    if (buffer == nullptr)
        return;
    // first counts vertices of type T, not bytes.
    const auto bytes = buffer->Lock(first * sizeof(T), std::uint32_t(vertices.size_bytes()));
    // Copies no more than the locked span holds, even if the lock returns fewer bytes than asked.
    std::memcpy(bytes.data(), vertices.data(), std::min(bytes.size(), vertices.size_bytes()));
    buffer->Unlock();
}

// The scroll shared by every glass ball: they turn and sway in step.
struct SharedScroll {
    // Scroll progress: elapsed time × speed ÷ 16, summed over frames. Sway reads it as a phase;
    // scrolling uses half of it as a screen fraction.
    float accumulator = 0;
    float last_time = 0;
    bool started = false;
};

// A function-local static, so every ball reads and advances the same accumulator. ResetScroll
// replaces it whole.
SharedScroll& Scroll() {
    static SharedScroll scroll;
    return scroll;
}

std::shared_ptr<gfx::Texture> FirstTexture(const VL_FileLink3& link, float* width = nullptr,
                                           float* height = nullptr) {
    // Returns null when there is no resource manager or the link's set is empty; callers treat
    // null as "don't draw".
    VL_DocResManager* manager = CurrentDocResManager();
    if (manager == nullptr)
        return nullptr;
    const VL_TextureSet& set = manager->GetTextureSet(link);
    if (set.Empty())
        return nullptr;
    // The size is written only when both pointers are given and the set has a positive size;
    // otherwise the caller's values stay as they were.
    if (width != nullptr && height != nullptr && set.width > 0 && set.height > 0) {
        *width = static_cast<float>(set.width);
        *height = static_cast<float>(set.height);
    }
    return set.textures.front();
}

// The gradient's texel for a row: colour 1 at the top to colour 2 at the bottom, red in
// the colours' low byte. Opaque: the background is the frame's bottom layer, and a target
// that keeps alpha (a written frame) must not show it as transparent.
std::uint32_t GradientTexel(std::uint32_t top, std::uint32_t bottom, std::uint32_t row) {
    // Row 0 gives t = 0 (colour 1) and row 255, the last of kGradientSize rows, gives t = 1
    // (colour 2). Each channel is interpolated and truncated.
    const float t = static_cast<float>(row) / 255.0f;
    auto channel = [&](int shift) {
        const float a = static_cast<float>(top >> shift & 0xFF);
        const float b = static_cast<float>(bottom >> shift & 0xFF);
        return static_cast<std::uint32_t>(t * (b - a) + a);
    };
    // Swaps the outer bytes into A8R8G8B8 order. For example, top 0x0000FF (red in the low byte)
    // gives texel 0xFFFF0000 on row 0.
    return 0xFF000000u | channel(0) << 16 | channel(8) << 8 | channel(16);
}

}  // namespace

// [SECTION] Numbers of the ball

BallDepth ComputeBallDepth(std::uint32_t size, std::uint32_t zoom, float sx, float ky) {
    // size and zoom act as percentages. With size 100, zoom 0 and sx = ky = 1: zc =
    // -600/(0.75+0.25) = -600; m = (1.105+0.385)×1.05 = 1.5645; c = 0.125. Zoom 100 raises c to
    // 0.1875 and m by half.
    const float d = static_cast<float>(size);
    const float e = static_cast<float>(zoom);
    BallDepth depth;
    depth.zc = -600.0f / (0.75f * d / 100.0f + 0.25f) / (sx * ky);
    depth.m = ((d * ky * sx / 100.0f) * 1.105f + 0.385f) * 1.05f * (0.5f * e / 100.0f + 1);
    depth.c = 0.0625f * e / 100.0f + 0.125f;
    return depth;
}

float BallMagnification(std::uint32_t zoom) {
    // zoom is halved in integer arithmetic. Zoom 0 gives 1.5, zoom 100 gives 1.0, and zoom 101
    // also gives 1.0.
    return 1.5f - 0.01f * static_cast<float>(zoom >> 1);
}

float SwayValue(float accumulator) {
    // A triangle wave in [-1, 1] with period 2 in the accumulator: 0 gives 1, 1 gives -1, 2 gives
    // 1 again.
    const float g = accumulator * 0.5f;
    const float f = g - std::floor(g);
    return 2 * std::fabs(2 * f - 1) - 1;
}

std::array<ScreenStrip, 2> ScrollQuads(float v, float width, float height) {
    // Only the fractional part of v matters. With v = 0.25 and width 800, a = 200, giving strips
    // over [200, 1000] and [-600, 200]; together they cover the screen with the seam at x = 200.
    const float f = v - std::floor(v);
    const float a = width * f;
    return {Strip(a, 0, a + width, height, 0xFFFFFFFFu),
            Strip(a - width, 0, a, height, 0xFFFFFFFFu)};
}

std::vector<std::int16_t> BallBumpTexels() {
    // h is the height of a hemisphere of radius 128 (128² = 16384) centred on texel (128, 128),
    // and zero outside it.
    auto h = [](int a, int b) {
        const int d = (a - 128) * (a - 128) + (b - 128) * (b - 128);
        return d > 16384 ? 0.0f : std::sqrt(static_cast<float>(16384 - d));
    };
    std::vector<std::int16_t> texels(2 * kBumpSize * kBumpSize);
    for (int y = 0; y < int(kBumpSize); ++y) {
        for (int x = 0; x < int(kBumpSize); ++x) {
            // In the last column both neighbours fall back to the texel itself, so both slopes
            // there are 0. Other columns use y + 1 even on the last row, where h is still given by
            // the formula.
            const bool last = x == int(kBumpSize) - 1;
            const int x1 = last ? 255 : x + 1;
            const int y1 = last ? y : y + 1;
            // Two int16 slopes per texel, row by row, matching the four bytes of a V16U16 texel.
            const std::size_t at = 2 * (std::size_t(y) * kBumpSize + std::size_t(x));
            // atan keeps each slope below π/2 in magnitude, so the product stays within about
            // ±25600, inside int16 range.
            texels[at] =
                static_cast<std::int16_t>(std::atan(h(x, y) - h(x1, y)) * 16297.4658203125f);
            texels[at + 1] =
                static_cast<std::int16_t>(std::atan(h(x, y) - h(x, y1)) * 16297.4658203125f);
        }
    }
    return texels;
}

// [SECTION] Device objects and placement

void VL_GlassBallLight::ResetScroll() {
    // Resets the scroll for every ball at once. The next moving FrameMove restarts timing from its
    // own time.
    Scroll() = SharedScroll{};
}

void VL_GlassBallLight::CreateDeviceObjects() {
    VL_2D_Light::CreateDeviceObjects();
    gfx::Device* device = gfx::CurrentDevice();
    // Without a device none of the textures or buffers below are made, and Resize is not called.
    if (device == nullptr)
        return;
    // Each of these is the first texture of its link, or null. RenderOverlay skips a null
    // highlight or stand.
    highlight1_texture_ = FirstTexture(highlight1);
    highlight2_texture_ = FirstTexture(highlight2);
    stand_texture_ = FirstTexture(stand);

    bump_texture_ = device->CreateTexture(kBumpSize, kBumpSize, 1, gfx::Format::V16U16);
    if (bump_texture_ != nullptr) {
        const std::vector<std::int16_t> texels = BallBumpTexels();
        const gfx::Texture::Locked out = bump_texture_->Lock();
        // The pitch can exceed a row's bytes, so rows are copied one at a time, kBumpSize × 4
        // bytes each.
        for (std::uint32_t y = 0; y < kBumpSize; ++y)
            std::memcpy(out.bits + std::size_t(y) * out.pitch, &texels[2 * y * kBumpSize],
                        kBumpSize * 4);
        bump_texture_->Unlock();
    }
    gradient_ = device->CreateTexture(kGradientSize, kGradientSize, 1, gfx::Format::A8R8G8B8);
    if (gradient_ != nullptr) {
        const gfx::Texture::Locked out = gradient_->Lock();
        for (std::uint32_t y = 0; y < kGradientSize; ++y) {
            // The colours are read only here, when the texture is built. Every row is a single
            // colour, so the gradient varies only vertically.
            const std::uint32_t texel = GradientTexel(colour1.Value(), colour2.Value(), y);
            auto* row = reinterpret_cast<std::uint32_t*>(out.bits + std::size_t(y) * out.pitch);
            std::fill(row, row + kGradientSize, texel);
        }
        gradient_->Unlock();
    }
    // Alpha is 255 outside a circle of radius 508 (508² = 258064) around the centre and 0 inside.
    // The background pass therefore covers the quad's corners and leaves the ball.
    ball_mask_ = device->CreateTexture(kMaskSize, kMaskSize, 1, gfx::Format::A8);
    if (ball_mask_ != nullptr) {
        const gfx::Texture::Locked out = ball_mask_->Lock();
        for (int y = 0; y < int(kMaskSize); ++y) {
            std::uint8_t* row = out.bits + std::size_t(y) * out.pitch;
            for (int x = 0; x < int(kMaskSize); ++x)
                row[x] = (x - 512) * (x - 512) + (y - 512) * (y - 512) > 258064 ? 255 : 0;
        }
        ball_mask_->Unlock();
    }
    screen_strips_ = device->CreateVertexBuffer(kScreenVertices * sizeof(ScreenVertex));
    ball_quad_ = device->CreateVertexBuffer(sizeof(BallQuad));
    stand_quad_ = device->CreateVertexBuffer(sizeof(BallQuad));
    // The ball spans 512 × 512 world units around the origin; the stand quad lies below it.
    const BallQuad ball = MakeBallQuad(-256, -256, 256, 256);
    const BallQuad stand_quad = MakeBallQuad(-230.4f, -372.19293f, 232.9f, -185.61412f);
    WriteVertices<BallVertex>(ball_quad_.get(), 0, ball);
    WriteVertices<BallVertex>(stand_quad_.get(), 0, stand_quad);

    // background_width_ and background_height_ change only when the picture loads with a positive
    // size. Placement and the plain lens aspect read them.
    background_picture_ = FirstTexture(background, &background_width_, &background_height_);
    const bool picture = picture_background.Value() == 1 && background_picture_ != nullptr;
    // The gradient stands in when the picture background is off or its picture is missing.
    background_texture_ = picture ? background_picture_ : gradient_;
    // A gradient always fills. Only a picture follows the screen's picture position.
    own_position_ =
        picture_background.Value() == 1 ? CurrentScreenContext().picture_position : kPictureFill;
    // Resize needs the strip buffer and own_position_ set above, since it writes the strips and
    // the depth.
    Resize(RenderWidth(), RenderHeight());
}

void VL_GlassBallLight::SetPicturePosition(std::int32_t position) {
    // Kept ahead of the base call and Resize so that WriteBackground places the background with
    // the new position.
    own_position_ = picture_background.Value() == 1 ? position : kPictureFill;
    VL_2D_Light::SetPicturePosition(position);
    Resize(RenderWidth(), RenderHeight());
}

void VL_GlassBallLight::Resize(std::int32_t width, std::int32_t height) {
    VL_2D_Light::Resize(width, height);
    WriteBackground(RenderWidth(), RenderHeight());
}

void VL_GlassBallLight::WriteBackground(std::int32_t width, std::int32_t height) {
    const gfx::Device* device = gfx::CurrentDevice();
    // Without a device the back buffer counts as 1 × 1.
    const float bb_width = device != nullptr ? static_cast<float>(device->BackBufferWidth()) : 1;
    const float bb_height = device != nullptr ? static_cast<float>(device->BackBufferHeight()) : 1;
    const PlacementInput input{.image_width = background_width_,
                               .image_height = background_height_,
                               .target_width = static_cast<float>(width),
                               .target_height = static_cast<float>(height),
                               .picture_position = own_position_,
                               .backbuffer_width = bb_width,
                               .backbuffer_height = bb_height,
                               .size_pushed = SizePushed()};
    const Placement placement = ComputePlacement(input);
    const Mat4 m = CurrentScreenContext().camera * placement.picture_position;
    const QuadVertices& quad = placement.published_quad;
    // Corners follow Strip's order: vertex 1 is left-top, vertex 2 right-bottom, vertex 0
    // left-bottom.
    const float left = quad[1].x, top = quad[1].y, right = quad[2].x, bottom = quad[0].y;
    // Scale and translation come from the camera × picture matrix. The translation is turned from
    // picture pixels into screen units by the quad's size over the picture's size.
    sx_ = m.m[0][0];
    sy_ = m.m[1][1];
    ox_ = m.m[3][0] * (right - left) / background_width_;
    oy_ = m.m[3][1] * (bottom - top) / background_height_;
    const float placed_left = left + ox_;
    const float placed_top = top + oy_;
    const float placed_width = (right - left) * sx_;
    const float placed_height = (bottom - top) * sy_;
    // Strip 0 is the background; strips 1 to 4 are the left, right, top and bottom black bands.
    std::array<ScreenStrip, 5> strips{};
    strips[0] = Strip(placed_left, placed_top, placed_left + placed_width,
                      placed_top + placed_height, 0xFFFFFFFFu);
    // Black bands between a fitted background and the screen's edges.
    const float screen_w = SizePushed() ? static_cast<float>(width) : bb_width;
    const float screen_h = SizePushed() ? static_cast<float>(height) : bb_height;
    // Margins are rounded and clamped at 0, so a background larger than the screen gets zero-width
    // bands. The right and bottom bands reuse the left and top widths.
    const float side = std::max(0.0f, std::round(placed_left));
    const float cap = std::max(0.0f, std::round(placed_top));
    strips[1] = Strip(0, 0, side, screen_h, 0xFF000000u);
    strips[2] = Strip(screen_w - side, 0, screen_w, screen_h, 0xFF000000u);
    strips[3] = Strip(0, 0, screen_w, cap, 0xFF000000u);
    strips[4] = Strip(0, screen_h - cap, screen_w, screen_h, 0xFF000000u);
    // The share of the framed width the picture covers. For example, a placed width of 600 with
    // 100-pixel sides gives 600/800 = 0.75.
    kx_ = placed_width > 0 ? placed_width / (placed_width + 2 * side) : 1;
    ky_ = placed_height > 0 ? placed_height / (placed_height + 2 * cap) : 1;
    // Only a nonzero margin lets RenderOverlay draw the bands.
    bands_ = side > 0 || cap > 0;
    WriteVertices<ScreenVertex>(screen_strips_.get(), kBackgroundStrip, strips[0]);
    for (std::uint32_t band = 0; band < 4; ++band)
        WriteVertices<ScreenVertex>(screen_strips_.get(), kBandStrips + 4 * band, strips[band + 1]);
    // The depth depends on sx_ and ky_, so it is recomputed on every resize.
    depth_ = ComputeBallDepth(size.Value(), zoom.Value(), sx_, ky_);
}

// [SECTION] Per frame

void VL_GlassBallLight::FrameMove(float time) {
    VL_2D_Light::FrameMove(time);
    // A moving camera can change the placement every frame, so the strips and depth are rewritten
    // each time.
    if (IsCameraActive())
        Resize(RenderWidth(), RenderHeight());
    const std::int32_t mode = motion.Value();
    // A still ball neither advances nor times the shared scroll.
    if (mode == kStill) {
        sway_ = 0;
        return;
    }
    SharedScroll& scroll = Scroll();
    // The first moving call only sets the start time, so its frame adds nothing.
    if (!scroll.started) {
        scroll.last_time = time;
        scroll.started = true;
    }
    // For example, 2 time units at speed 1 add 0.125. A non-finite sum, such as from an extreme
    // speed, starts over at 0.
    scroll.accumulator += (time - scroll.last_time) * speed.Result() * 0.0625f;
    if (!std::isfinite(scroll.accumulator))
        scroll.accumulator = 0;
    // kScroll moves by -0.5 × accumulator and kScrollBack by +0.5. Both strips are rewritten each
    // frame at back-buffer size into vertices 4 and 8.
    if (mode == kScroll || mode == kScrollBack) {
        sway_ = 0;
        const float v = (mode == kScroll ? -0.5f : 0.5f) * scroll.accumulator;
        const gfx::Device* device = gfx::CurrentDevice();
        if (device != nullptr) {
            const auto quads = ScrollQuads(v, static_cast<float>(device->BackBufferWidth()),
                                           static_cast<float>(device->BackBufferHeight()));
            WriteVertices<ScreenVertex>(screen_strips_.get(), kScrollStrips, quads[0]);
            WriteVertices<ScreenVertex>(screen_strips_.get(), kScrollStrips + 4, quads[1]);
        }
    } else if (mode == kSway) {
        sway_ = SwayValue(scroll.accumulator);
    }
    // Shared by all balls, so each call adds only the time since the last call from any ball. Two
    // balls moved at the same time add once between them.
    scroll.last_time = time;
}

void VL_GlassBallLight::WriteState(StateWriter& out) const {
    out.BeginObject("ball");
    out.Number("scroll", Scroll().accumulator);
    out.Number("sway", sway_);
    out.Number("depth", depth_.zc);
    out.Number("texture_scale", depth_.m);
    out.Numbers("placement", std::array<float, 6>{sx_, sy_, ox_, oy_, kx_, ky_});
    out.EndObject();
}

// [SECTION] Drawing

void VL_GlassBallLight::RenderBackground(bool /*flag*/) {
    // The flag is always passed as false; the ball itself is drawn in RenderOverlay.
    VL_2D_Light::RenderBackground(false);
}

// Sets the device's world, view and projection for the ball quad. It returns the stage 1 texture
// matrix that maps camera-space x and y to slide coordinates.
Mat4 VL_GlassBallLight::BallTransforms(gfx::Device& device, Pass pass) const {
    const float rw = static_cast<float>(RenderWidth());
    const float rh = static_cast<float>(RenderHeight());
    const float wt = SizePushed() ? rw : static_cast<float>(device.BackBufferWidth());
    const float ht = SizePushed() ? rh : static_cast<float>(device.BackBufferHeight());
    const float zc = depth_.zc;
    const Point p = position.Value();
    // Position is offset by 250 and scaled with the background, plus the placement offset over the
    // framed size. With sx_ = 1 and ox_ = 0, p.x = 250 gives a = 250. With zc = -600, x = a and y
    // = -b, so a larger p.y moves the ball down.
    const float a = ((static_cast<float>(p.x) + 250) * sx_ - 250) + 500 * ox_ / (wt * kx_);
    const float b = ((static_cast<float>(p.y) + 250) * sy_ - 250) + 500 * oy_ / (ht * ky_);
    float x = a * (-zc / 600);
    float y = b * (zc / 600);
    if (picture_background.Value() == 1) {
        y *= ky_;
        x *= (rw / rh) * kx_;
    }
    // The slide's own aspect, as a fraction: a portrait picture keeps its shape instead of
    // a whole-number ratio of 0.
    const float picture_aspect =
        static_cast<float>(ImageWidth()) / static_cast<float>(std::max(1u, ImageHeight()));
    float u = 0, v = 0, scale = ky_;
    // The ball pass shifts the slide against the ball's offset, magnified by q, plus the sway
    // times c. The plain pass only scales by ky_.
    if (pass == Pass::kBall) {
        const float q = BallMagnification(zoom.Value());
        u = depth_.c * sway_ - q * x / (wt * picture_aspect);
        v = q * y / ht;
        scale = depth_.m;
    }
    device.SetTransform(gfx::TransformKind::World, Translation(x, y, 0));
    // zc is negative, so the camera sits in front of the quad looking toward +z.
    device.SetTransform(gfx::TransformKind::View, LookAtLH({0, 0, zc}, {0, 0, 0}, {0, 1, 0}));
    device.SetTransform(gfx::TransformKind::Projection,
                        PerspectiveFovLH(kQuarterPi, rw / rh, 1, 3000));
    // Only the plain pass over a picture background takes the picture's aspect.
    const float lens_aspect = pass == Pass::kPlain && picture_background.Value() != 0
                                  ? background_width_ / background_height_
                                  : picture_aspect;
    const Mat4 lens = PerspectiveFovLH(kQuarterPi, lens_aspect, 1, 3000);
    // The lens's depth term at one fixed distance, standing in for a per-vertex divide: the
    // texture matrix divides the lens's x and y scale by it.
    const float d = std::fabs(zc) * scale;
    const float qd = d * lens.m[2][2] + lens.m[2][3];
    Mat4 t = Mat4::Identity();
    // Halving maps the -1..1 clip range onto a 0..1 texture span. y is negated because v grows
    // downward, and the +0.5 centres it; u keeps only its fractional part.
    t.m[0][0] = 0.5f * lens.m[0][0] / qd;
    t.m[1][1] = -0.5f * lens.m[1][1] / qd;
    t.m[3][0] = (u - std::floor(u)) + 0.5f;
    t.m[3][1] = v + 0.5f;
    return t;
}

// Draws the two triangles of one pre-transformed strip that starts at vertex first.
void VL_GlassBallLight::DrawScreenStrip(gfx::Device& device,
                                        const std::shared_ptr<gfx::VertexBuffer>& strip,
                                        const std::shared_ptr<gfx::Texture>& texture,
                                        std::uint32_t first) {
    device.SetTexture(0, texture);
    device.SetVertexFormat(gfx::VertexFormat::RhwColorTex);
    device.SetStreamSource(strip);
    device.DrawPrimitive(gfx::Primitive::TriangleStrip, first, 2);
}

void VL_GlassBallLight::RenderOverlay(bool /*flag*/) {
    gfx::Device* device = FrameDevice();
    // Baseline for the passes below: opaque, no culling, stage 0 passing texture colour and alpha,
    // stage 1 off.
    device->SetRenderState(RenderState::AlphaBlendEnable, 0);
    device->SetRenderState(RenderState::CullMode, gfx::Cull::None);
    device->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    device->SetTextureStageState(0, StageState::AlphaArg1, TextureArg::Texture);
    device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
    device->SetTextureStageState(1, StageState::ColorOp, TextureOp::Disable);
    const std::int32_t mode = motion.Value();
    if ((mode == kScroll || mode == kScrollBack) && screen_strips_ != nullptr) {
        // U is clamped so the two strips don't bleed across their seam, then set to Mirror
        // afterwards.
        const std::shared_ptr<gfx::Texture> slide = FlipOffscreen();
        device->SetSamplerState(0, SamplerState::AddressU, gfx::Address::Clamp);
        DrawScreenStrip(*device, screen_strips_, slide, kScrollStrips);
        DrawScreenStrip(*device, screen_strips_, slide, kScrollStrips + 4);
        device->SetSamplerState(0, SamplerState::AddressU, gfx::Address::Mirror);
    }
    // The offscreen chain ends even when the buffers are missing. The slide it returns is what the
    // ball refracts.
    const std::shared_ptr<gfx::Texture> slide = EndOffscreen(false).Current();
    if (screen_strips_ == nullptr || ball_quad_ == nullptr)
        return;
    // The background is the frame's bottom layer.
    DrawScreenStrip(*device, screen_strips_, background_texture_, kBackgroundStrip);

    // The ball: the slide seen through the hemisphere's slopes.
    Mat4 lens = BallTransforms(*device, Pass::kBall);
    // Stage 0's bump slopes, scaled by 0.2 and 0.25, offset stage 1's lookup into the slide.
    device->SetTexture(0, bump_texture_);
    device->SetTexture(1, slide);
    device->SetBumpEnvMatrix(0, 0.2f, 0, 0, 0.25f);
    device->SetTextureStageState(0, StageState::ColorArg2, TextureArg::Current);
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::BumpEnvMap);
    device->SetTextureStageState(0, StageState::TexCoordIndex, 0u);
    device->SetTextureStageState(1, StageState::ColorArg1, TextureArg::Texture);
    device->SetTextureStageState(1, StageState::ColorArg2, TextureArg::Current);
    device->SetTextureStageState(1, StageState::ColorOp, TextureOp::SelectArg1);
    device->SetTextureStageState(1, StageState::AlphaOp, TextureOp::Disable);
    // Stage 1's coordinates come from camera-space position through the two-component texture
    // transform, which is the lens matrix set below.
    device->SetTextureStageState(1, StageState::TexCoordIndex,
                                 1u | gfx::TexCoordGen::CameraSpacePosition);
    device->SetTextureStageState(1, StageState::TextureTransformFlags, gfx::TransformFlags::Count2);
    device->SetSamplerState(1, SamplerState::AddressU, gfx::Address::Wrap);
    device->SetSamplerState(1, SamplerState::AddressV, gfx::Address::Wrap);
    device->SetSamplerState(1, SamplerState::MinFilter, gfx::Filter::Linear);
    device->SetSamplerState(1, SamplerState::MagFilter, gfx::Filter::Linear);
    device->SetTransform(gfx::TransformKind::Texture1, lens);
    device->SetVertexFormat(gfx::VertexFormat::PosTex2);
    device->SetStreamSource(ball_quad_);
    device->DrawPrimitive(gfx::Primitive::TriangleStrip, 0, 2);

    // The highlights over it.
    lens = BallTransforms(*device, Pass::kPlain);
    // Blends by texture alpha, so highlights and the stand cover only where they are opaque.
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device->SetRenderState(RenderState::SrcBlend, gfx::Blend::SrcAlpha);
    device->SetRenderState(RenderState::DestBlend, gfx::Blend::InvSrcAlpha);
    device->SetTextureStageState(0, StageState::ColorArg2, TextureArg::Diffuse);
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
    device->SetTextureStageState(0, StageState::AlphaArg1, TextureArg::Texture);
    device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
    device->SetTextureStageState(1, StageState::ColorOp, TextureOp::Disable);
    device->SetTexture(1, nullptr);
    // Both highlights reuse the ball quad stream that is still bound.
    const std::pair<bool, const std::shared_ptr<gfx::Texture>*> highlights[] = {
        {highlight1_on.Value() != 0, &highlight1_texture_},
        {highlight2_on.Value() != 0, &highlight2_texture_}};
    for (const auto& [on, texture] : highlights) {
        if (!on || *texture == nullptr)
            continue;
        device->SetTexture(0, *texture);
        device->DrawPrimitive(gfx::Primitive::TriangleStrip, 0, 2);
    }

    // The background again round the ball, through the mask.
    const float wt = SizePushed() ? static_cast<float>(RenderWidth())
                                  : static_cast<float>(device->BackBufferWidth());
    const float ht = SizePushed() ? static_cast<float>(RenderHeight())
                                  : static_cast<float>(device->BackBufferHeight());
    // Divides out the background's placement scale and offset, so the background seen through
    // stage 1 lines up with strip 0 drawn in screen space.
    lens.m[0][0] /= sx_;
    lens.m[1][1] /= sy_;
    lens.m[3][0] = (lens.m[3][0] - ox_ / wt / kx_) / sx_;
    lens.m[3][1] = (lens.m[3][1] - oy_ / ht / ky_) / sy_;
    device->SetTransform(gfx::TransformKind::Texture1, lens);
    // The mask's alpha with the background's colour: the background is drawn only outside the
    // ball's circle.
    device->SetTexture(0, ball_mask_);
    device->SetTexture(1, background_texture_);
    device->SetTextureStageState(1, StageState::ColorOp, TextureOp::SelectArg1);
    device->DrawPrimitive(gfx::Primitive::TriangleStrip, 0, 2);
    device->SetTexture(1, nullptr);
    // Returns stage 1 to plain coordinates with no transform, for what draws next.
    device->SetTextureStageState(1, StageState::ColorOp, TextureOp::Disable);
    device->SetTextureStageState(1, StageState::TextureTransformFlags,
                                 gfx::TransformFlags::Disable);
    device->SetTextureStageState(1, StageState::TexCoordIndex, 1u);

    // Drawn with the same blending and transforms as the highlights, from its own quad below the
    // ball.
    if (stand_on.Value() != 0 && stand_texture_ != nullptr && stand_quad_ != nullptr) {
        device->SetTexture(0, stand_texture_);
        device->SetStreamSource(stand_quad_);
        device->DrawPrimitive(gfx::Primitive::TriangleStrip, 0, 2);
    }
    device->SetTexture(0, nullptr);
    device->SetTextureStageState(0, StageState::ColorArg2, TextureArg::Diffuse);
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    // Bands only frame a fitted picture with margins. They draw opaque in their black vertex
    // colour.
    if (picture_background.Value() == 1 && own_position_ == kPictureFit && bands_) {
        device->SetRenderState(RenderState::AlphaBlendEnable, 0);
        device->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Diffuse);
        device->SetVertexFormat(gfx::VertexFormat::RhwColorTex);
        device->SetStreamSource(screen_strips_);
        for (std::uint32_t band = 0; band < 4; ++band)
            device->DrawPrimitive(gfx::Primitive::TriangleStrip, kBandStrips + 4 * band, 2);
        device->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    }
    // Leaves blending off and the transforms at identity for later drawing.
    device->SetRenderState(RenderState::AlphaBlendEnable, 0);
    SetTransforms(*device, Mat4::Identity());
}

}  // namespace vellumo
