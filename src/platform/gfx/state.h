#pragma once

// Everything a draw depends on, as the scene code set it. The device keeps one of these;
// back ends translate it when a draw or clear happens.

#include <array>
#include <cstdint>
#include <memory>

#include "platform/gfx/resources.h"
#include "platform/gfx/types.h"
#include "platform/math/matrix.h"

namespace vellumo::gfx {

struct Color {
    float r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Color&, const Color&) = default;
};

// One directional light, in world space.
struct Light {
    Color diffuse{1, 1, 1, 1};
    Color specular{0, 0, 0, 0};
    Color ambient{0, 0, 0, 0};
    Vec3 direction{0, 0, 1};
};

struct Material {
    Color diffuse{1, 1, 1, 1};
    Color ambient{0, 0, 0, 0};
    Color specular{0, 0, 0, 0};
    Color emissive{0, 0, 0, 0};
    float power = 0;
};

inline constexpr int kStages = 2;

// Objects a back end has made so far: steady frames must not add to them.
struct BackendStats {
    uint64_t programs = 0;
    uint64_t samplers = 0;
    uint64_t buffers = 0;
    uint64_t textures = 0;
    friend bool operator==(const BackendStats&, const BackendStats&) = default;
};

struct DeviceState {
    std::array<uint32_t, size_t(RenderState::Count)> render{};
    std::array<std::array<uint32_t, size_t(SamplerState::Count)>, kStages> sampler{};
    std::array<std::array<uint32_t, size_t(StageState::Count)>, kStages> stage{};
    std::array<Mat4, size_t(TransformKind::Count)> transform{};
    Light light;
    bool light_enabled = false;
    Material material;
    VertexFormat format = VertexFormat::PosTex;
    std::shared_ptr<VertexBuffer> stream;
    uint32_t stream_offset = 0;
    std::shared_ptr<IndexBuffer> indices;
    std::array<std::shared_ptr<Texture>, kStages> textures;
    std::shared_ptr<Texture> target;

    uint32_t Get(RenderState s) const { return render[size_t(s)]; }
    uint32_t Get(int sampler_index, SamplerState s) const {
        return sampler[size_t(sampler_index)][size_t(s)];
    }
    uint32_t Get(int stage_index, StageState s) const {
        return stage[size_t(stage_index)][size_t(s)];
    }
    float GetFloat(int stage_index, StageState s) const;
    const Mat4& Get(TransformKind k) const { return transform[size_t(k)]; }

    // The original platform's defaults.
    static DeviceState Defaults();
};

}  // namespace vellumo::gfx
