#pragma once

// The state of a scene's simulations as JSON, for `--dump-state`: what a water surface, a
// cell array or a particle system holds at the frame that was drawn, so a test or a user's
// report can say more than the picture does. Writers stream members into nested objects;
// the writer places the commas and the indentation.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellumo {

class StateWriter {
public:
    StateWriter();

    // A member holding an object, closed by the matching EndObject.
    void BeginObject(std::string_view key);
    void EndObject();

    void Number(std::string_view key, double value);
    void Integer(std::string_view key, std::int64_t value);
    void Bool(std::string_view key, bool value);
    void String(std::string_view key, std::string_view utf8);
    // Long arrays go on one line each; a float array of a million heights stays readable.
    void Numbers(std::string_view key, std::span<const float> values);
    void Integers(std::string_view key, std::span<const std::int32_t> values);

    // The whole document, with every object still open closed; the writer is done then.
    std::string Finish();

private:
    void Key(std::string_view key);

    std::string text_;
    std::vector<bool> first_;  // per open object: no member written yet
};

}  // namespace vellumo
