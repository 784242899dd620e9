// One thumbnail of the built-in demo as a file manager asks for it, `vellumo-doc thumbnail
// IN OUT.png --size N` without the process start: the document read, the headless device
// made, the first slide loaded and played for a second, the PNG written. Sizes 128 (normal)
// and 256 (large), after a warm-up that fills Mesa's shader cache as earlier thumbnails would.
// Reported: wall time per thumbnail, and the peak memory.
//
//   build/bench/bench_thumbnail

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "assets/demo/embedded_demo.h"
#include "doc/thumbnail.h"

namespace {

namespace fs = std::filesystem;

double PeakResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

void BM_Thumbnail(benchmark::State& state) {
    const fs::path dir =
        fs::temp_directory_path() / ("vellumo_thumbnail_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir / "config");
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    const auto demo = vellumo::EmbeddedDemoScene();
    std::ofstream(dir / "demo.vlx", std::ios::binary)
        .write(reinterpret_cast<const char*>(demo.data()),
               static_cast<std::streamsize>(demo.size()));
    const auto size = static_cast<std::uint32_t>(state.range(0));
    for (auto _ : state) {
        if (vellumo::WriteThumbnail(dir / "demo.vlx", dir / "thumbnail.png", size) != 0) {
            state.SkipWithError("the thumbnail was not written");
            break;
        }
    }
    state.counters["peak_MB"] = PeakResidentMegabytes();
    fs::remove_all(dir);
}
BENCHMARK(BM_Thumbnail)
    ->Arg(128)
    ->Arg(256)
    ->MinWarmUpTime(1.0)
    ->MinTime(3.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
