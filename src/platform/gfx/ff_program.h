#pragma once

// The fixed-function stages as GLSL. A draw's state reduces to a compact key (what the
// stages compute, not the values they compute with); each key's program is generated and
// compiled once, the values go in as uniforms.

#include <cstdint>
#include <string>

#include "platform/gfx/state.h"

namespace vellumo::gfx {

struct FfKey {
    uint64_t bits = 0;
    friend bool operator==(const FfKey&, const FfKey&) = default;
};

FfKey MakeFfKey(const DeviceState& state);

struct FfSource {
    std::string vertex;
    std::string fragment;
};

// Bodies without the version line and the shared helpers the back end puts in front.
FfSource GenerateFfProgram(FfKey key);

// Whether the key's program lights vertices (and so needs the light uniforms).
bool FfLit(FfKey key);

}  // namespace vellumo::gfx
