#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>

namespace vellumo {

// The one process-wide pseudo-random generator of the scene: 15-bit results (0..32767) with
// the classic srand/rand recurrence, seed 1 at start. Tests can seed it, or script the next
// values it returns.
class RandomGenerator {
public:
    static constexpr int kMax = 32767;

    void Seed(std::uint32_t seed);
    int Next();

    // The next calls to Next() return these values in order, then the recurrence resumes.
    void Script(std::initializer_list<int> values);
    void ClearScript() { script_.clear(); }

private:
    std::uint32_t state_ = 1;
    std::deque<int> script_;
};

RandomGenerator& Random();

inline int Rand() {
    return Random().Next();
}
inline void Srand(std::uint32_t seed) {
    Random().Seed(seed);
}

// a + rand / 32767 × (b − a), in float arithmetic: lies in [a, b], both ends included.
float RandomRange(float a, float b);

// Tests: script the generator for the scope, and leave it seeded with 1 afterwards.
class ScopedRandomScript {
public:
    explicit ScopedRandomScript(std::initializer_list<int> values) { Random().Script(values); }
    ~ScopedRandomScript() {
        Random().ClearScript();
        Random().Seed(1);
    }
    ScopedRandomScript(const ScopedRandomScript&) = delete;
    ScopedRandomScript& operator=(const ScopedRandomScript&) = delete;
};

}  // namespace vellumo
