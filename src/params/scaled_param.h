#pragma once

#include <cmath>
#include <cstdint>

#include "params/media_param.h"

namespace vellumo {

// An unsigned stored value with a derived result = value × scale + offset. Scale and offset
// are not stored in documents: each owner's constructor sets them. The result follows every
// change of the value, of the scale and of the offset.
template <class R>
class UINTSclaleTo : public MediaParamT<std::uint32_t> {
public:
    explicit UINTSclaleTo(float scale = 1.0f, float offset = 0.0f, std::uint32_t value = 0)
        : MediaParamT<std::uint32_t>(value), scale_(scale), offset_(offset) {
        OnValueChanged();
    }
    UINTSclaleTo(const UINTSclaleTo&) = default;
    UINTSclaleTo& operator=(const UINTSclaleTo& other) {
        scale_ = other.scale_;
        offset_ = other.offset_;
        MediaParamT<std::uint32_t>::operator=(other);
        return *this;
    }

    R Result() const { return result_; }
    float Scale() const { return scale_; }
    float Offset() const { return offset_; }

    void SetScaling(float scale, float offset) {
        scale_ = scale;
        offset_ = offset;
        OnValueChanged();
    }

protected:
    void OnValueChanged() override {
        const float exact = static_cast<float>(Value()) * scale_ + offset_;
        if constexpr (std::is_same_v<R, std::uint8_t>) {
            // Truncated toward zero, low 8 bits kept: 260 gives 4, −1 gives 255.
            const bool representable = std::isfinite(exact) && std::fabs(exact) < 2147483648.0f;
            const auto whole = representable ? static_cast<std::int64_t>(exact) : 0;
            result_ = static_cast<std::uint8_t>(whole & 0xFF);
        } else {
            result_ = static_cast<R>(exact);
        }
    }

private:
    float scale_;
    float offset_;
    R result_{};
};

template <class T>
class MediaFloat : public UINTSclaleTo<float> {
public:
    using UINTSclaleTo<float>::UINTSclaleTo;
};

// Hundredths of a second; the result is seconds.
class TimeParam : public UINTSclaleTo<float> {
public:
    explicit TimeParam(std::uint32_t hundredths = 0)
        : UINTSclaleTo<float>(0.01f, 0.0f, hundredths) {}
};

// A speed whose result scales a clock. Advance integrates the clock: a frame step longer than
// 0.2 s counts as 0.2 s, and a time that goes backwards restarts the step from there, so the
// clock never runs backwards.
class MediaSpeedParam : public UINTSclaleTo<float> {
public:
    using UINTSclaleTo<float>::UINTSclaleTo;

    static constexpr float kMaxStep = 0.2f;

    float Advance(float time);
    void ResetClock();

    float Clock() const { return clock_; }
    float LastStep() const { return step_; }

private:
    float last_time_ = 0;
    float step_ = 0;
    float clock_ = 0;
};

}  // namespace vellumo
