#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

#include "archive/item.h"
#include "lights/placement.h"
#include "params/controllers.h"
#include "resources/doc_res_manager.h"
#include "resources/file_link.h"
#include "scene/camera.h"
#include "scene/render_object.h"
#include "scene/render_services.h"
#include "scene/state_writer.h"

namespace vellumo {

// A slide's image layer: the background picture and its camera. It is the base of the
// 2D-light family, whose variants add a light effect over the picture; each variant's record
// ends with this one.
//
// At run time it places the picture on the target by the user's picture position, draws it
// and the border quads around it, and is the renderer of its slide: every render object
// draws through its services, and brushes that read the picture so far get it through the
// layer's offscreen pair.
class VL_2D_Light : public VL_IOF_Item, public VL_ABRender {
public:
    static constexpr std::u16string_view kClassName = u"VL_2D_Light";
    static constexpr std::uint32_t kVersion = 3;

    VL_2D_Light();
    ~VL_2D_Light() override;
    VL_2D_Light(const VL_2D_Light&) = delete;
    VL_2D_Light& operator=(const VL_2D_Light&) = delete;

    // Version 1 stores nothing; 2 adds the picture link; 3 the nested camera record.
    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // --- Device objects ---

    // The image quad, the picture from the current manager and the border texture. A
    // picture that is not available stands in at the back buffer's size and is drawn with
    // the border texture, so the whole target shows the border colour.
    virtual void CreateDeviceObjects();
    // The default device states and the manager's restore step; the offscreen pair is let
    // go, to be made at the back buffer's size by the next BeginOffscreen.
    virtual void RestoreDeviceObjects();
    virtual void InvalidateDeviceObjects();
    // The picture again after its link changed, placed at the current render size.
    virtual void ReloadImage();

    // --- Placement ---

    // Places the picture for a target of this size (the back buffer's, when a slide starts)
    // and publishes ImageMetrics. Ignored for the size while a size is pushed.
    virtual void Resize(std::int32_t width, std::int32_t height);
    // The user's picture position: 0 Stretch, 1 Fit, 2 Fill.
    virtual void SetPicturePosition(std::int32_t position);
    void PushRenderSize(std::uint32_t width, std::uint32_t height,
                        std::int32_t picture_position) override;
    void PopRenderSize() override;

    // --- Per frame ---

    virtual void FrameMove(float time);
    // The door of a frame's drawing: finds the current device once, for the layer and every
    // service until EndFrame. Returns false, and nothing may be drawn, when there is none.
    bool BeginFrame();
    void EndFrame();
    // With flag false the target is first cleared to opaque white.
    virtual void RenderBackground(bool flag);
    // With flag false the four border quads; variants post-process here.
    virtual void RenderOverlay(bool flag);
    // Draws the render objects from the last to the first. `brush_count` objects (and the
    // layer itself when it needs the offscreen pair) read the picture so far: each but the
    // last gets it by a flip of the pair, the last ends the offscreen chain and draws into
    // the real target.
    virtual void RenderItems(std::span<const std::shared_ptr<VL_ABObj>> items, int brush_count);
    virtual void BeginOffscreen();
    virtual std::shared_ptr<gfx::Texture> FlipOffscreen();
    virtual VL_TargetPair& EndOffscreen(bool clear);
    virtual bool NeedsOffscreen() const { return false; }
    // The variant's simulation at the frame last drawn, for `--dump-state`; the plain
    // picture has none.
    virtual void WriteState(StateWriter& /*out*/) const {}

    // --- Render services (lights/render_services.cpp) ---

    void DrawIndexedWithEffect(const RenderMesh& mesh, gfx::Effect* effect) override;
    void DrawWithEffect(const RenderMesh& mesh, gfx::Effect* effect) override;
    void DrawIndexedMesh(const RenderMesh& mesh, gfx::Effect* effect,
                         std::uint32_t primitive_count) override;
    void DrawIndexedWithEffectAt(const RenderMesh& mesh, gfx::Effect* effect) override;
    void DrawFrameList(const FrameListMesh& mesh) override;
    void DrawSprites(const SpriteBatch& batch) override;
    void DrawTwoSided(const FrameListMesh& mesh) override;
    void DrawTextured(TexturedMesh& mesh, int argument) override;
    void DrawColouredQuad(const ScreenQuad* quad) override;
    void DrawScreenSprite(const ScreenQuad& quad) override;
    // The states DrawColouredQuad leaves behind, for a frame that skips its quad.
    void LeaveColouredQuadStates();

    const std::shared_ptr<gfx::Texture>& BackgroundTexture() const override {
        return background_texture_;
    }
    const RenderMesh& ImageQuad() const override { return image_quad_; }
    std::uint32_t ImageWidth() const override { return image_width_; }
    std::uint32_t ImageHeight() const override { return image_height_; }
    bool IsCameraActive() const override { return camera.motion_state.Value() == 1; }

    // --- State, for the slide and for tests ---

    const std::shared_ptr<gfx::Texture>& PictureTexture() const { return image_texture_; }
    const std::shared_ptr<gfx::Texture>& BorderTexture() const { return border_texture_; }
    bool PictureAvailable() const { return picture_available_; }
    std::int32_t RenderWidth() const { return render_width_; }
    std::int32_t RenderHeight() const { return render_height_; }
    bool SizePushed() const { return size_pushed_; }
    bool OffscreenActive() const { return offscreen_active_; }
    VL_TargetPair& OffscreenPair() { return pair_; }

    VL_ImageFileLink image{5, u"common_res.dll"};
    VLM_Camera camera;

protected:
    // Places the picture on the current render size with `position`.
    void Place(std::int32_t position);
    // Sets the context's view and projection and world = local × the placement chain.
    void SetTransforms(gfx::Device& device, const Mat4& local) const;
    // The device of the frame being drawn; only between BeginFrame and EndFrame.
    gfx::Device* FrameDevice() const;
    // What brushes that read the picture so far bind as "Background".
    void SetBackgroundTexture(std::shared_ptr<gfx::Texture> texture) {
        background_texture_ = std::move(texture);
    }

private:
    void LoadPicture();
    void WriteImageQuad();
    void WriteBorderQuads();

    RenderMesh image_quad_;
    std::shared_ptr<gfx::Texture> image_texture_;
    std::uint32_t image_width_ = 0;
    std::uint32_t image_height_ = 0;
    float image_aspect_ = 1.0f;
    bool picture_available_ = false;

    std::shared_ptr<gfx::Texture> background_texture_;
    std::int32_t saved_position_ = kPictureFit;
    std::int32_t saved_stack_position_ = kPictureFit;
    VL_TargetPair pair_;
    bool offscreen_active_ = false;

    std::shared_ptr<gfx::VertexBuffer> border_buffer_;  // the four border quads, 16 vertices
    std::shared_ptr<gfx::Texture> border_texture_;
    std::array<QuadVertices, 4> written_borders_{};
    QuadVertices placed_quad_{};  // the fitted quad of the last placement

    std::int32_t render_width_ = 0;
    std::int32_t render_height_ = 0;
    bool size_pushed_ = false;
    gfx::Device* frame_device_ = nullptr;  // between BeginFrame and EndFrame

    // Declared after the link it watches, so that it goes first.
    VL_ControlSet<VL_2D_Light> controllers_{*this};
};

// The sizes pushed by PushRenderSize, shared by every layer like the ScreenContext.
std::size_t PushedSizeCount();

}  // namespace vellumo
