#pragma once

// A slide in miniature for brush tests: a picture of ARGB words on an image layer that fills
// a target of the picture's size exactly, brush render objects made from items, and frames
// drawn in the slide's order (the offscreen chain when a brush reads the picture so far).

#include <memory>
#include <vector>

#include "brushes/brush_object.h"
#include "brushes/register_brushes.h"
#include "lights/image_layer.h"
#include "lights/layer_fixture.h"

namespace vellumo::testing {

class BrushWorld {
public:
    BrushWorld(std::uint32_t width, std::uint32_t height, bool headless,
               const std::vector<std::uint32_t>& picture)
        : world(width, height, headless), width_(width), height_(height) {
        RegisterBrushClasses();
        world.AddImage(PictureLink(), width, height, picture);
        layer.image = PictureLink();
        layer.CreateDeviceObjects();
        layer.Resize(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
        layer.RestoreDeviceObjects();
    }

    // The brush's render object, made as a slide makes it, drawn in front of those added before.
    VL_BrushObj& Add(const VL_FX_Constructor& brush) {
        objects.insert(objects.begin(), std::shared_ptr<VL_ABObj>(brush.CreateRenderObject()));
        return static_cast<VL_BrushObj&>(*objects.front());
    }

    // A brush no slide holds as an item (the underwater light's own, which is never copied),
    // drawn as one.
    VL_BrushObj& AddHeld(std::unique_ptr<VL_FX_Constructor> brush) {
        objects.insert(objects.begin(), std::make_shared<VL_BrushObj>(std::move(brush)));
        return static_cast<VL_BrushObj&>(*objects.front());
    }

    void Advance(float time) {
        for (const auto& object : objects)
            object->Update(object->Item().timeline.AdvanceLocalTime(time));
    }

    void Draw() {
        int readers = 0;
        for (const auto& object : objects)
            readers += object->NeedsBackground() ? 1 : 0;
        world.device->BeginScene();
        if (!layer.BeginFrame())
            return;
        if (readers > 0)
            layer.BeginOffscreen();
        layer.RenderBackground(false);
        layer.RenderItems(objects, readers);
        layer.RenderOverlay(false);
        layer.EndFrame();
        world.device->EndScene();
    }

    gfx::Image Frame(float time) {
        Advance(time);
        Draw();
        return world.device->ReadPixels(nullptr);
    }

    SceneWorld world;
    VL_2D_Light layer;
    std::vector<std::shared_ptr<VL_ABObj>> objects;

private:
    std::uint32_t width_;
    std::uint32_t height_;
};

// A quad over the whole picture.
template <typename Brush>
void CoverPicture(Brush& brush, float width, float height) {
    brush.quad.corners[0].Set(Vec3{0, 0, 0});
    brush.quad.corners[1].Set(Vec3{0, height, 0});
    brush.quad.corners[2].Set(Vec3{width, 0, 0});
    brush.quad.corners[3].Set(Vec3{width, height, 0});
}

}  // namespace vellumo::testing
