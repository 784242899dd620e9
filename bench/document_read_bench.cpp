// Reading a whole 100 MB document that is mostly data blocks (a resource manager holding
// 160 embedded pictures of 640 KB), from a file mapped read-only, as vellumo-doc reads it.
//
//   build/bench/bench_document_read
//
// Counters: bytes_per_second (the document's size over the read time) and
// peak_over_file: the growth of the process's peak resident memory during one read,
// divided by the file size. Holding every block once costs 1.0; the mapped file's pages
// would add up to another 1.0 if they were kept resident, which the reader avoids by giving
// back the pages it has passed ("released" runs) — the "kept" run shows the difference.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "archive/archive_reader.h"
#include "archive/forwarding_archive.h"
#include "document/document.h"
#include "platform/modules/mapped_file.h"
#include "resources/doc_res_manager.h"

namespace vellumo {
namespace {

constexpr std::size_t kBlockBytes = 640u << 10;
constexpr std::size_t kBlockCount = 160;  // 100 MB of blocks

// Written once by our own writer; the in-memory copies are gone before anything is measured.
const std::filesystem::path& SyntheticDocumentFile() {
    static const std::filesystem::path path = [] {
        const auto file = std::filesystem::temp_directory_path() /
                          ("vellumo_bench_document_" + std::to_string(::getpid()) + ".vlx");
        std::vector<std::uint8_t> bytes;
        {
            SceneDocument document;
            for (std::size_t i = 0; i < kBlockCount; ++i) {
                VL_ResourceFile picture;
                picture.name = u"picture" + std::u16string(1, u'0' + i % 10) + u".jpg";
                std::vector<std::uint8_t> data(kBlockBytes);
                for (std::size_t b = 0; b < kBlockBytes; b += 61) {
                    data[b] = static_cast<std::uint8_t>(b + i);
                }
                picture.data = std::move(data);
                document.resources->AddImageFiles(
                    {u"C:\\Pictures\\picture.jpg", static_cast<std::int64_t>(i)},
                    {std::move(picture)});
            }
            bytes = WriteDocument(document);
        }
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        std::atexit([] { std::filesystem::remove(SyntheticDocumentFile()); });
        return file;
    }();
    return path;
}

// A value of /proc/self/status in bytes ("VmHWM", "VmRSS").
std::uint64_t StatusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0)
            return std::stoull(line.substr(key.size() + 1)) * 1024;
    }
    return 0;
}

// Starts a new peak: freed heap pages go back to the system first (or the blocks would reuse
// pages already counted), then writing 5 to clear_refs sets VmHWM back to the current VmRSS.
void ResetPeak() {
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

void ReadMappedDocument(benchmark::State& state, bool release_pages) {
    const auto& path = SyntheticDocumentFile();
    const auto file_size = std::filesystem::file_size(path);
    double worst_ratio = 0;
    for (auto _ : state) {
        ResetPeak();
        const std::uint64_t before = StatusBytes("VmRSS");
        const auto start = std::chrono::steady_clock::now();
        {
            const MappedFile file(path);
            ResourceBuffer buffer(file.Bytes());
            VL_IOF_R<ResourceBuffer> reader(buffer);
            VL_IOF_BlockProgress progress(reader, [&](std::uint64_t offset) {
                if (release_pages)
                    file.ReleaseBefore(static_cast<std::size_t>(offset));
            });
            SceneDocument document = ReadDocument(progress);
            benchmark::DoNotOptimize(document);
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            worst_ratio = std::max(worst_ratio,
                                   static_cast<double>(StatusBytes("VmHWM") - before) / file_size);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file_size));
    state.counters["file_MB"] = static_cast<double>(file_size) / (1 << 20);
    state.counters["peak_over_file"] = worst_ratio;
}

void BM_ReadDocument_MappedPagesReleased(benchmark::State& state) {
    ReadMappedDocument(state, true);
}
void BM_ReadDocument_MappedPagesKept(benchmark::State& state) {
    ReadMappedDocument(state, false);
}

BENCHMARK(BM_ReadDocument_MappedPagesReleased)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_ReadDocument_MappedPagesKept)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
}  // namespace vellumo

BENCHMARK_MAIN();
