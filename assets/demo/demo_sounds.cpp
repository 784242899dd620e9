#include "assets/demo/demo_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace vellumo {

namespace {

constexpr double kRate = kDemoSoundRate;
constexpr double kTwoPi = 2 * std::numbers::pi;

double MidiToHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// A mono 16-bit PCM WAV file from samples in -1..1.
std::vector<std::uint8_t> Wav(const std::vector<float>& samples) {
    const std::uint32_t data_size = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + data_size);
    auto tag = [&](const char* text) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(text[i]));
    };
    auto u16 = [&](std::uint32_t v) {
        out.push_back(std::uint8_t(v));
        out.push_back(std::uint8_t(v >> 8));
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    tag("RIFF");
    u32(36 + data_size);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // integer PCM
    u16(1);  // mono
    u32(kDemoSoundRate);
    u32(kDemoSoundRate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(data_size);
    for (float s : samples) {
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        u16(static_cast<std::uint32_t>(v) & 0xFFFF);
    }
    return out;
}

// Adds a note of `hz` from `start` for `length` seconds: sine partials with the given
// weights under an envelope of `attack` seconds up, exponential decay with time constant
// `decay`, and a short release at the end so that nothing clicks.
void AddNote(std::vector<float>& out, double start, double length, double hz, double gain,
             std::initializer_list<double> partials, double attack, double decay) {
    const double release = 0.08;
    const auto first = static_cast<std::size_t>(start * kRate);
    const auto count = static_cast<std::size_t>((length + release) * kRate);
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = i / kRate;
        double envelope = std::min(1.0, t / attack) * std::exp(-t / decay);
        if (t > length)
            envelope *= 1.0 - (t - length) / release;
        double value = 0;
        int harmonic = 1;
        for (double weight : partials) {
            value += weight * std::sin(kTwoPi * hz * harmonic * t);
            ++harmonic;
        }
        out[first + i] += static_cast<float>(gain * envelope * value);
    }
}

struct Note {
    int midi;
    double beats;
};

}  // namespace

std::vector<std::uint8_t> DemoMusicWav() {
    constexpr double kBeat = 0.75;  // 80 beats a minute
    constexpr int kBars = 8;
    constexpr double kLength = kBars * 4 * kBeat;
    std::vector<float> mix(static_cast<std::size_t>(kLength * kRate), 0.0f);

    // Chords per half bar (root first): C, Am, F, G, C, Am, F G, C.
    const int chords[16][3] = {{60, 64, 67}, {60, 64, 67}, {57, 60, 64}, {57, 60, 64},
                               {53, 57, 60}, {53, 57, 60}, {55, 59, 62}, {55, 59, 62},
                               {60, 64, 67}, {60, 64, 67}, {57, 60, 64}, {57, 60, 64},
                               {53, 57, 60}, {55, 59, 62}, {60, 64, 67}, {60, 64, 67}};
    for (int half = 0; half < 16; ++half) {
        const double start = half * 2 * kBeat;
        // The pad: soft, slowly swelling triangle-like tones (odd partials falling away).
        for (int note : chords[half])
            AddNote(mix, start, 2 * kBeat, MidiToHz(note), 0.045, {1.0, 0.0, 0.11, 0.0, 0.04}, 0.35,
                    4.0);
        // The bass: the root two octaves down, on each half bar.
        AddNote(mix, start, 2 * kBeat - 0.05, MidiToHz(chords[half][0] - 24), 0.16, {1.0, 0.25},
                0.02, 1.2);
    }

    const Note melody[] = {
        {76, 1},   {79, 1},   {84, 1},   {79, 1},             // C
        {81, 1.5}, {79, 0.5}, {76, 1},   {72, 1},             // Am
        {77, 1},   {81, 1},   {84, 1},   {81, 1},             // F
        {79, 2},   {74, 1},   {71, 1},                        // G
        {72, 1},   {76, 1},   {79, 1},   {76, 1},             // C
        {81, 1},   {84, 1},   {83, 0.5}, {81, 0.5}, {76, 1},  // Am
        {77, 1},   {81, 1},   {79, 1},   {74, 1},             // F G
        {72, 4},                                              // C
    };
    double beat = 0;
    for (const Note& note : melody) {
        AddNote(mix, beat * kBeat, note.beats * kBeat - 0.03, MidiToHz(note.midi), 0.22,
                {1.0, 0.3, 0.08}, 0.008, 0.55);
        beat += note.beats;
    }

    // A soft echo a dotted eighth later, then a fade at both ends.
    const auto delay = static_cast<std::size_t>(0.375 * kRate);
    for (std::size_t i = delay; i < mix.size(); ++i)
        mix[i] += 0.22f * mix[i - delay];
    const double fade_out = 1.5;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const double t = i / kRate;
        const double edge = std::min({1.0, t / 0.02, (kLength - t) / fade_out});
        mix[i] = static_cast<float>(mix[i] * std::max(0.0, edge));
    }
    const float peak = *std::max_element(
        mix.begin(), mix.end(), [](float a, float b) { return std::abs(a) < std::abs(b); });
    const float scale = 0.6f / std::max(std::abs(peak), 1e-6f);
    for (float& s : mix)
        s *= scale;
    return Wav(mix);
}

std::vector<std::uint8_t> DemoChimeWav() {
    constexpr double kLength = 1.5;
    std::vector<float> mix(static_cast<std::size_t>(kLength * kRate), 0.0f);
    // Two struck tones a fifth apart (E6 and B6), each with a faint octave, dying away.
    AddNote(mix, 0.0, kLength - 0.1, MidiToHz(88), 0.35, {1.0, 0.2, 0.05}, 0.004, 0.45);
    AddNote(mix, 0.06, kLength - 0.2, MidiToHz(95), 0.2, {1.0, 0.15}, 0.004, 0.35);
    return Wav(mix);
}

}  // namespace vellumo
