#pragma once

// Generators in a slide in miniature (the sprite tests' world with the generator classes
// registered), and timelines held at a chosen opacity and phase.

#include <memory>
#include <span>

#include "generators/particles_obj.h"
#include "generators/register_generators.h"
#include "particles/sprite_world.h"

namespace vellumo::testing {

// The timeline in fixed windows, held where its opacity is `opacity` while fading in (or
// just visible at opacity 1).
inline void HoldFadingIn(VL_TimeLineControl& timeline, float opacity) {
    timeline.mode.Set(VL_TimeLineControl::kWindows);
    timeline.ClearWindows();
    timeline.AddWindow({0, 200, 100, 200});
    timeline.AdvanceLocalTime(100 * opacity);
}

// The same while fading out.
inline void HoldFadingOut(VL_TimeLineControl& timeline, float opacity) {
    timeline.mode.Set(VL_TimeLineControl::kWindows);
    timeline.ClearWindows();
    timeline.AddWindow({0, 100, 0, 0});
    timeline.AdvanceLocalTime(100 * (1 - opacity));
}

// Hidden: the only window starts long after the time it is held at.
inline void HoldHidden(VL_TimeLineControl& timeline) {
    timeline.mode.Set(VL_TimeLineControl::kWindows);
    timeline.ClearWindows();
    timeline.AddWindow({1000, 2000, 1000, 2000});
    timeline.AdvanceLocalTime(0);
}

class GeneratorWorld : public SpriteWorld {
public:
    GeneratorWorld(std::uint32_t width, std::uint32_t height, bool headless,
                   std::uint32_t picture_argb = 0xFF000000u)
        : SpriteWorld(width, height, headless, picture_argb) {
        RegisterGeneratorClasses();
    }

    // The generator's render object, as a slide makes it; the copy it plays is `Played`.
    template <typename Generator>
    VL_ParticlesObj& AddGenerator(const Generator& item) {
        return AddAs<VL_ParticlesObj>(item);
    }
    template <typename Generator>
    static Generator& Played(VL_ParticlesObj& object) {
        return dynamic_cast<Generator&>(object.Generator());
    }
};

// The vertices of mesh i of a generator's render object, as written, limited to its count.
inline std::span<const SpriteVertex> MeshVertices(const VL_ParticlesObj& object, std::size_t mesh) {
    const SpriteBatch* buffers = object.MeshBuffers(mesh);
    if (buffers == nullptr)
        return {};
    const auto bytes = buffers->vertices->data();
    const std::size_t written = std::min<std::size_t>(bytes.size() / sizeof(SpriteVertex),
                                                      4 * std::size_t{object.SpriteCount(mesh)});
    return {reinterpret_cast<const SpriteVertex*>(bytes.data()), written};
}

}  // namespace vellumo::testing
