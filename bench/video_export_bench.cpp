// What exporting costs besides drawing: encoding a frame (RGBA to the encoder's pixels, then
// H.264 or MPEG-4 on one thread) at the sizes clips are made at, and checking the scene a
// single-file screensaver carries when it starts.
//
//   build/bench/bench_video_export
//
// BM_EncodeFrame reports frames/s per size (the drawing of a real scene comes on top);
// BM_CheckCarriedScene reports bytes/s of the checksum over a 64 MiB document.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/modules/carried_scene.h"
#include "platform/video/video_encoder.h"

namespace vellumo {
namespace {

// A picture that moves each frame, so the encoder cannot skip its work.
void PaintFrame(std::vector<std::uint8_t>& rgba, std::uint32_t w, std::uint32_t h, int frame) {
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            std::uint8_t* p = &rgba[(std::size_t(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(x + frame * 3);
            p[1] = static_cast<std::uint8_t>(y * 2 + frame);
            p[2] = static_cast<std::uint8_t>((x ^ y) + frame * 5);
            p[3] = 255;
        }
    }
}

void BM_EncodeFrame(benchmark::State& state) {
    const auto w = static_cast<std::uint32_t>(state.range(0));
    const auto h = static_cast<std::uint32_t>(state.range(1));
    const auto path = std::filesystem::temp_directory_path() /
                      ("vellumo-bench-" + std::to_string(::getpid()) + ".mp4");
    constexpr int kFrames = 30;
    std::vector<std::vector<std::uint8_t>> frames(
        kFrames, std::vector<std::uint8_t>(std::size_t(w) * h * 4));
    for (int i = 0; i < kFrames; ++i)
        PaintFrame(frames[i], w, h, i);
    for (auto _ : state) {
        VideoEncoder encoder(path, VideoSpec{w, h, 30, false});
        for (const auto& frame : frames)
            encoder.AddFrame(frame);
        encoder.Finish();
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.counters["frames/s"] =
        benchmark::Counter(double(state.iterations() * kFrames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EncodeFrame)->Args({320, 180})->Args({1280, 720})->Unit(benchmark::kMillisecond);

void BM_CheckCarriedScene(benchmark::State& state) {
    std::vector<std::uint8_t> file(64u << 20);
    for (std::size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<std::uint8_t>(i * 131);
    const auto trailer = MakeCarriedSceneTrailer(file);
    file.insert(file.end(), trailer.begin(), trailer.end());
    for (auto _ : state)
        benchmark::DoNotOptimize(FindCarriedScene(file));
    state.SetBytesProcessed(state.iterations() * std::int64_t(file.size()));
}
BENCHMARK(BM_CheckCarriedScene)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellumo

BENCHMARK_MAIN();
