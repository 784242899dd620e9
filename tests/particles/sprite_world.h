#pragma once

// A slide in miniature for sprite tests: a device (recording or headless) and a resource
// manager made current, the image size published for the items' areas, and the render
// objects that items make, updated and drawn as a slide does it.

#include <memory>
#include <vector>

#include "lights/image_layer.h"
#include "lights/layer_fixture.h"
#include "params/random.h"
#include "particles/register_particles.h"
#include "particles/sprite_array_obj.h"
#include "scene/image_metrics.h"

namespace vellumo::testing {

// RandomRange for one given rand() value, as a reference draws it.
inline float Range(int r, float a, float b) {
    return a + static_cast<float>(r / 32767.0 * (b - a));
}

inline VL_ImageFileLink SpriteLink() {
    return VL_ImageFileLink(VL_LinkKey{u"sprite.png", 3});
}

// The item covers the whole picture unless a test says otherwise.
template <typename Family>
void CoverImage(Family& item) {
    item.fraction_left = 0;
    item.fraction_right = 1;
    item.fraction_top = 0;
    item.fraction_bottom = 1;
}

class SpriteWorld {
public:
    // The layer fills a target of the picture's size, so picture pixels are target pixels.
    SpriteWorld(std::uint32_t width, std::uint32_t height, bool headless,
                std::uint32_t picture_argb = 0xFF000000u)
        : world(width, height, headless) {
        RegisterParticleClasses();
        Srand(1);
        world.AddSolidImage(PictureLink(), width, height, picture_argb);
        layer.image = PictureLink();
        layer.CreateDeviceObjects();
        layer.Resize(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
        layer.RestoreDeviceObjects();
    }
    ~SpriteWorld() { Srand(1); }

    // The item's render object, as a slide makes it.
    VL_SpriteArrayObj& Add(const VL_ParticleSystemCtrl& item) {
        std::unique_ptr<VL_ABObj> object = item.CreateRenderObject();
        auto* sprites = dynamic_cast<VL_SpriteArrayObj*>(object.get());
        EXPECT_NE(sprites, nullptr) << "not drawn by a sprite array";
        objects.insert(objects.begin(), std::shared_ptr<VL_ABObj>(std::move(object)));
        return *sprites;
    }

    // The item's render object of another kind (a glow, an effect sprite), as a slide makes
    // it.
    template <typename Object>
    Object& AddAs(const VL_ABObj_Constructor& item) {
        std::unique_ptr<VL_ABObj> made = item.CreateRenderObject();
        auto* object = dynamic_cast<Object*>(made.get());
        EXPECT_NE(object, nullptr) << "not drawn by the expected render object";
        objects.insert(objects.begin(), std::shared_ptr<VL_ABObj>(std::move(made)));
        return *object;
    }

    void Advance(float time) {
        for (const auto& object : objects)
            object->Update(object->Item().timeline.AdvanceLocalTime(time));
    }

    void Draw() {
        world.device->BeginScene();
        if (layer.BeginFrame()) {
            // Objects that read everything drawn before them (glows) draw over the picture
            // so far, as the slide show runs them.
            int readers = 0;
            for (const auto& object : objects)
                readers += object->NeedsBackground() ? 1 : 0;
            if (readers > 0)
                layer.BeginOffscreen();
            layer.RenderBackground(false);
            layer.RenderItems(objects, readers);
            layer.RenderOverlay(false);
            layer.EndFrame();
        }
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
};

// The vertices of the first mesh of a sprite array, as written.
inline std::span<const SpriteVertex> WrittenVertices(const VL_SpriteArrayObj& object) {
    if (object.Batches().empty())
        return {};
    const auto bytes = object.Batches()[0].vertices->data();
    return {reinterpret_cast<const SpriteVertex*>(bytes.data()),
            bytes.size() / sizeof(SpriteVertex)};
}

}  // namespace vellumo::testing
