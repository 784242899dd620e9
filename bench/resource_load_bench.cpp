// Loading a document whose manager carries a 4000x3000 JPEG and ten 1024x1024 PNGs: the
// document is read and every picture becomes a texture on the headless device. Against it,
// decoding the same files alone with libjpeg-turbo and libpng on one thread, in the same
// run; the ratio shows what loading adds to the decoding itself. The argument is the
// number of decoding workers besides the loading thread: 0 shows the cost of loading
// itself, the default (one fewer than the processors) what a user waits.
//
//   build/bench/bench_resource_load

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <jpeglib.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/document.h"
#include "platform/gfx/device.h"
#include "resources/doc_res_manager.h"
#include "scene/slide_show.h"

namespace {

using namespace vellumo;
using Clock = std::chrono::steady_clock;

// A picture with smooth areas and detail, so the encoders produce realistic sizes.
std::vector<std::uint8_t> Pixels(std::uint32_t width, std::uint32_t height, int channels,
                                 std::uint32_t seed) {
    // The size is computed in std::size_t, so the product of width, height and channels is not
    // formed in 32-bit arithmetic.
    std::vector<std::uint8_t> pixels(std::size_t{width} * height * channels);
    std::uint32_t noise = seed;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            // This is a linear congruential step, advanced once per pixel, so each seed gives a
            // different but repeatable picture; the ten PNGs use seeds 100 to 109.
            noise = noise * 1664525u + 1013904223u;
            std::uint8_t* p = &pixels[(std::size_t{y} * width + x) * channels];
            // Red and green are gradients across and down with up to 7 of noise from the top bits,
            // and blue is the x ^ y pattern for fine detail; at x = 2000 of 4000, red is 127 plus
            // 0 to 7.
            p[0] = static_cast<std::uint8_t>(x * 255 / width + (noise >> 29));
            p[1] = static_cast<std::uint8_t>(y * 255 / height + (noise >> 28 & 7));
            p[2] = static_cast<std::uint8_t>((x ^ y) >> 3);
            // Only the RGBA layout gets an alpha byte, and it is always opaque.
            if (channels == 4)
                p[3] = 255;
        }
    }
    return pixels;
}

std::vector<std::uint8_t> EncodeJpeg(std::uint32_t width, std::uint32_t height) {
    const auto pixels = Pixels(width, height, 3, 7);
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // jpeg_mem_dest allocates the output buffer itself and fills out and size once compression
    // finishes; the buffer is released with free after copying.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults must follow setting in_color_space, because it picks its defaults from the
    // input colour space.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < height) {
        // libjpeg takes non-const rows, but compression only reads them.
        JSAMPROW row = const_cast<JSAMPROW>(&pixels[std::size_t{info.next_scanline} * width * 3]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

std::vector<std::uint8_t> EncodePng(std::uint32_t side, std::uint32_t seed) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = side;
    image.height = side;
    image.format = PNG_FORMAT_RGBA;
    const auto pixels = Pixels(side, side, 4, seed);
    png_alloc_size_t size = 0;
    // With no buffer, libpng only reports an upper bound for the size; the second call writes the
    // file and stores the real size, which the resize trims to.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::vector<std::uint8_t> bytes(size);
    png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr);
    bytes.resize(size);
    return bytes;
}

struct Files {
    std::vector<std::uint8_t> jpeg;
    std::vector<std::vector<std::uint8_t>> pngs;
    std::vector<std::uint8_t> document;
};

// The files and the document are built once, on first use, outside any timed region, and are
// shared by both arguments.
const Files& Shared() {
    static const Files files = [] {
        Files f;
        f.jpeg = EncodeJpeg(4000, 3000);
        for (std::uint32_t i = 0; i < 10; ++i)
            f.pngs.push_back(EncodePng(1024, 100 + i));

        SceneDocument document;
        document.header = u"VMK v 4.0.0";
        document.slide_show = std::make_unique<VL_SlideShow_Light>();
        document.resources = std::make_unique<VL_DocResManager>();
        auto add = [&](const std::vector<std::uint8_t>& bytes, std::u16string name) {
            VL_ResourceFile file;
            file.name = name;
            file.data = bytes;
            // Every file is stored under its own name with time 1 as its key.
            document.resources->AddImageFiles(VL_LinkKey{name, 1}, {file});
        };
        add(f.jpeg, u"C:\\Pictures\\large.jpg");
        for (std::size_t i = 0; i < f.pngs.size(); ++i) {
            // u'0' + i gives tile0 to tile9; the names hold only for single digits.
            add(f.pngs[i], u"C:\\Pictures\\tile" + std::u16string(1, u'0' + i) + u".png");
        }
        // Each iteration parses these serialized bytes back, so reading the document is part of
        // the measured load.
        f.document = WriteDocument(document);
        return f;
    }();
    return files;
}

// A single small device serves all runs; without it nothing can be measured, so the process exits.
gfx::Device& SharedDevice() {
    static const auto device = [] {
        std::string error;
        auto d = gfx::CreateHeadlessDevice(64, 64, &error);
        if (!d) {
            std::fprintf(stderr, "no headless device: %s\n", error.c_str());
            std::exit(1);
        }
        return d;
    }();
    return *device;
}

// Decoding runs on this thread to the same BGRA layout, and the function returns the elapsed
// wall-clock seconds.
double DecodeAlone(const Files& files) {
    const auto start = Clock::now();
    {
        jpeg_decompress_struct info{};
        jpeg_error_mgr error{};
        info.err = jpeg_std_error(&error);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, files.jpeg.data(), files.jpeg.size());
        jpeg_read_header(&info, TRUE);
        // JCS_EXT_BGRA is a libjpeg-turbo extension that yields 4 bytes a pixel, matching the
        // buffer.
        info.out_color_space = JCS_EXT_BGRA;
        jpeg_start_decompress(&info);
        std::vector<std::uint8_t> pixels(std::size_t{info.output_width} * info.output_height * 4);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = &pixels[std::size_t{info.output_scanline} * info.output_width * 4];
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        // DoNotOptimize keeps the decoded pixels from being discarded as unused.
        benchmark::DoNotOptimize(pixels.data());
    }
    for (const auto& png : files.pngs) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, png.data(), png.size());
        // The format is set after the header is read and before the size is taken, so
        // PNG_IMAGE_SIZE counts 4 bytes a pixel.
        image.format = PNG_FORMAT_BGRA;
        std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_LoadDocumentWithPictures(benchmark::State& state) {
    const Files& files = Shared();
    gfx::Device& device = SharedDevice();
    double load_seconds = 0, decode_seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        // The timed span covers parsing, texture creation and glFinish, so the GPU uploads are
        // counted.
        SceneDocument document = ReadDocument(files.document);
        // With the argument -1 the call is skipped and the manager keeps its own worker count.
        if (state.range(0) >= 0)
            document.resources->SetDecodeWorkers(static_cast<unsigned>(state.range(0)));
        document.resources->LoadDeviceObjects(&device);
        glFinish();
        const double load = std::chrono::duration<double>(Clock::now() - start).count();
        // Under manual time only the load is recorded; DecodeAlone runs inside the loop but
        // outside that span.
        state.SetIterationTime(load);
        load_seconds += load;
        decode_seconds += DecodeAlone(files);
    }
    // A ratio above 1 means loading costs more than decoding; for example, 300 ms of loading
    // against 200 ms of decoding gives 1.5.
    state.counters["vs_decoding_alone"] = load_seconds / decode_seconds;
    state.counters["decode_alone_ms"] =
        decode_seconds * 1e3 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LoadDocumentWithPictures)
    ->ArgName("decode_workers")
    ->Arg(0)
    ->Arg(-1)  // the default
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
