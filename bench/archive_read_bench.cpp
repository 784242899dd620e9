// Reading a document that is mostly data blocks: each block costs one copy out of the
// document's bytes, so reading should run close to a plain memcpy of the same bytes.
//
//   build/bench/bench_archive_read
//
// reports bytes/s for both; the "vs_memcpy" counter is the read time over the memcpy time.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

#include "archive/archive_reader.h"
#include "archive/archive_writer.h"

namespace vellumo {
namespace {

constexpr std::size_t kDocumentBytes = 100u << 20;
constexpr std::size_t kBlockBytes = 640u << 10;  // about the size of an embedded picture

// A synthetic document: a count, then blocks with a name each, then a few small values.
const std::vector<std::uint8_t>& SyntheticDocument() {
    static const std::vector<std::uint8_t> bytes = [] {
        VL_IOF_W writer;
        const std::uint32_t count = kDocumentBytes / kBlockBytes;
        writer.Write(count, "count");
        VL_DataBlock block;
        std::vector<std::uint8_t> data(kBlockBytes);
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<std::uint8_t>(i * 31);
        block.data = std::move(data);
        for (std::uint32_t i = 0; i < count; ++i) {
            block.name = u"C:\\Pictures\\picture" + std::u16string(1, u'0' + i % 10) + u".jpg";
            writer.Write(block, "block");
            writer.Write(static_cast<std::int32_t>(i), "index");
            writer.Write(1.5f, "scale");
        }
        return writer.TakeBytes();
    }();
    return bytes;
}

double ReadOnce(const std::vector<std::uint8_t>& document) {
    const auto start = std::chrono::steady_clock::now();
    ResourceBuffer buffer(document);
    VL_IOF_R<ResourceBuffer> reader(buffer);
    std::uint32_t count = 0;
    reader.Read(count, "count");
    std::size_t total = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        VL_DataBlock block;
        std::int32_t index = 0;
        float scale = 0;
        reader.Read(block, "block");
        reader.Read(index, "index");
        reader.Read(scale, "scale");
        total += block.Size();
        benchmark::DoNotOptimize(block.data.data());
    }
    benchmark::DoNotOptimize(total);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double CopyOnce(const std::vector<std::uint8_t>& document) {
    const auto start = std::chrono::steady_clock::now();
    // The same allocations as the reader makes: one array per block.
    const std::size_t count = kDocumentBytes / kBlockBytes;
    for (std::size_t i = 0; i < count; ++i) {
        std::vector<std::uint8_t> copy(document.data() + 4 + i * kBlockBytes,
                                       document.data() + 4 + (i + 1) * kBlockBytes);
        benchmark::DoNotOptimize(copy.data());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReadDocumentOfDataBlocks(benchmark::State& state) {
    const auto& document = SyntheticDocument();
    double read_seconds = 0, copy_seconds = 0;
    for (auto _ : state) {
        const double read = ReadOnce(document);
        state.SetIterationTime(read);
        read_seconds += read;
        copy_seconds += CopyOnce(document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
    state.counters["vs_memcpy"] = read_seconds / copy_seconds;
    state.counters["memcpy_MB/s"] =
        static_cast<double>(state.iterations() * document.size()) / copy_seconds / 1e6;
}
BENCHMARK(BM_ReadDocumentOfDataBlocks)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellumo

BENCHMARK_MAIN();
