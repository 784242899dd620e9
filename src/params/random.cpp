/*
 * Supplies the scene's shared random numbers: scripted values first, then a linear congruential
 * recurrence.
 */
#include "params/random.h"

#include <algorithm>

namespace vellumo {

void RandomGenerator::Seed(std::uint32_t seed) {
    state_ = seed;
}

int RandomGenerator::Next() {
    if (!script_.empty()) {
        // A scripted 40000 comes back as 32767, and -5 as 0.
        const int value = std::clamp(script_.front(), 0, kMax);
        script_.pop_front();
        return value;
    }
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>(state_ >> 16 & 0x7FFF);
}

void RandomGenerator::Script(std::initializer_list<int> values) {
    script_.insert(script_.end(), values.begin(), values.end());
}

RandomGenerator& Random() {
    static RandomGenerator generator;
    return generator;
}

float RandomRange(float a, float b) {
    // A Rand() of 0 gives a, and one of 32767 gives b, up to float rounding.
    const double fraction = Rand() / 32767.0;
    const float span = b - a;
    const auto product = static_cast<float>(fraction * span);
    return a + product;
}

}  // namespace vellumo
