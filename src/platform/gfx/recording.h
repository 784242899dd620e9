#pragma once

// A device back end that draws nothing and keeps every call in order, with the full state
// at each draw and clear, for tests of what scene code asks of the device.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/device.h"

namespace vellumo::gfx {

// An effect parameter as a draw saw it: its floats (as many as it declares) or whether a
// texture was bound.
struct RecordedParam {
    std::string name;
    std::vector<float> floats;
    std::shared_ptr<Texture> texture;
};

struct RecordedCall {
    std::string text;                  // e.g. "SetRenderState AlphaBlendEnable 1"
    std::optional<DeviceState> state;  // at draws and clears
    std::string effect;                // "Tint/Tint/0" when a draw ran through an effect pass
    std::vector<RecordedParam> params;  // every parameter of that effect, at the draw

    // The parameter of that name, or null.
    const RecordedParam* Param(std::string_view name) const;
};

struct Recording {
    std::vector<RecordedCall> calls;

    std::vector<std::string> Texts() const;
    // Texts of the calls whose text starts with `prefix`.
    std::vector<std::string> Texts(std::string_view prefix) const;
    void Clear() { calls.clear(); }
};

// The recording is shared with the caller and outlives nothing it does not own.
std::unique_ptr<Device> CreateRecordingDevice(uint32_t width, uint32_t height,
                                              std::shared_ptr<Recording> recording);

}  // namespace vellumo::gfx
