// What sound costs while a scene plays: background music decoded from an MP3 in memory and
// two WAV voices (one resampled from 22.05 kHz, one stereo at 44.1 kHz) mixed at 48 kHz.
// Each iteration makes one second of audio; the CPU time counted is the whole process's,
// so the decoding thread is included.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "../tests/platform/audio/audio_fixtures.h"
#include "platform/audio/music.h"

namespace vellumo {
namespace {

using testing::MakeWav;
using testing::Pcm16;

std::vector<std::uint8_t> SineWav(std::uint32_t rate, std::uint16_t channels, double seconds) {
    std::vector<std::int16_t> samples;
    const auto frames = static_cast<std::size_t>(rate * seconds);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        for (int c = 0; c < channels; ++c)
            samples.push_back(
                static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * 330 * t)));
    }
    return MakeWav({.channels = channels, .rate = rate}, Pcm16(samples));
}

void BM_MixMusicAndTwoVoices(benchmark::State& state) {
    constexpr std::uint32_t kRate = 48000;
    constexpr std::size_t kChunk = 1024;
    Mixer mixer(kRate);
    const auto mp3 = std::make_shared<const std::vector<std::uint8_t>>(
        testing::EncodeSine("mp3", "libmp3lame", 44100, 44100 * 10, 440.0, 0.3, 2));
    if (mp3->empty()) {
        state.SkipWithError("no MP3 encoder for the fixture");
        return;
    }
    MusicPlayer music(mixer);
    music.Play(MusicSource::FromBytes(mp3));
    auto voice_a = mixer.CreateBufferFromWav(SineWav(22050, 1, 1.3));
    auto voice_b = mixer.CreateBufferFromWav(SineWav(44100, 2, 0.7));
    voice_a->SetVolume(-600);
    voice_a->SetPan(-1500);
    voice_b->SetPan(2000);
    voice_a->Play(true);
    voice_b->Play(true);
    std::vector<std::int16_t> out(kChunk * 2);
    for (auto _ : state) {
        for (std::size_t made = 0; made < kRate; made += kChunk) {
            music.WaitUntilBuffered();
            mixer.Render(out);
            if (music.TakeEvent() == kMediaEventComplete)
                music.Restart();
        }
        benchmark::DoNotOptimize(out.data());
    }
}
// The CPU time per iteration is the CPU time per second of audio: 10 ms is 1% of a core.
BENCHMARK(BM_MixMusicAndTwoVoices)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellumo

BENCHMARK_MAIN();
