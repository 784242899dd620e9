#pragma once

// The built-in demo's sounds, synthesised by our own code on every machine alike: a short
// piece of background music and a soft chime, both as mono 16-bit WAV files at 22050 Hz.

#include <cstdint>
#include <vector>

namespace vellumo {

inline constexpr std::uint32_t kDemoSoundRate = 22050;

// Eight bars at 80 beats a minute (24 seconds): a plucked melody over a soft pad and a
// sine bass, through a I-vi-IV-V progression in C, ending on the tonic so that it loops.
std::vector<std::uint8_t> DemoMusicWav();

// A glass-like chime of 1.5 seconds: a few harmonic partials, each decaying on its own.
std::vector<std::uint8_t> DemoChimeWav();

}  // namespace vellumo
