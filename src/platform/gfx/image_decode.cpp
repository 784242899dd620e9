// Image files to texels. Every size a file states is checked against the bytes it has and
// against our limits before anything is allocated, so damaged files fail cleanly.

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <png.h>
#include <squish.h>

#include "platform/files/atomic_file.h"
#include "platform/gfx/image.h"

namespace vellumo::gfx {

namespace {

// A side may be at most 16384, and an image at most 67,108,864 pixels, which is 256 MiB as 4-byte
// texels. A square image therefore tops out at 8192 x 8192.
constexpr uint32_t kMaxSide = 16384;
constexpr uint64_t kMaxPixels = uint64_t(64) << 20;

// The sides are checked before the product, so w * h never exceeds 16384 squared and cannot
// overflow. The error pointer must not be null.
bool SizeOk(uint64_t w, uint64_t h, std::string* error) {
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide || w * h > kMaxPixels) {
        *error = "image size " + std::to_string(w) + "x" + std::to_string(h) + " out of range";
        return false;
    }
    return true;
}

// Little-endian reads. Callers first make sure the bytes exist.
uint32_t Le16(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t Le32(const uint8_t* p) {
    return Le16(p) | Le16(p + 2) << 16;
}

// --- JPEG ---

struct JpegError {
    // Must stay the first member: cinfo->err points at it, and JpegExit casts that pointer back to
    // the whole JpegError.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's exit-on-error. It keeps the message and jumps back to the setjmp in
// DecodeJpegInto instead of returning into the library.
void JpegExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings and trace messages are dropped; only fatal errors reach JpegExit.
void JpegSilence(j_common_ptr, int) {}

// Kept apart from C++ objects with destructors: longjmp must not skip any. With
// `header_only`, stops after the header: the size and format, no texels.
bool DecodeJpegInto(std::span<const uint8_t> bytes, DecodedImage* out, std::string* error,
                    bool header_only = false) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegExit;
    err.mgr.emit_message = JpegSilence;
    // Returns nonzero when JpegExit jumps back. Destroying the decompressor there frees whatever
    // libjpeg had allocated so far.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        *error = std::string("JPEG: ") + err.message;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    // The stated size is checked before any texels are allocated, so a header claiming a huge
    // image allocates nothing.
    if (!SizeOk(cinfo.image_width, cinfo.image_height, error)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    out->format = Format::X8R8G8B8;
    if (header_only) {
        // Without scaling the output is the image's size.
        out->width = cinfo.image_width;
        out->height = cinfo.image_height;
        jpeg_destroy_decompress(&cinfo);
        return true;
    }
    cinfo.out_color_space = JCS_EXT_BGRA;  // the memory order of A8R8G8B8 words
    jpeg_start_decompress(&cinfo);
    out->width = cinfo.output_width;
    out->height = cinfo.output_height;
    out->texels.resize(size_t(out->width) * out->height * 4);
    // Decodes one scanline at a time straight into its row of out->texels, top row first.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = &out->texels[size_t(cinfo.output_scanline) * out->width * 4];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// --- PNG ---

bool DecodePng(std::span<const uint8_t> bytes, DecodedImage* out, std::string* error) {
    // The simplified libpng API needs a zeroed png_image with the version set before the first
    // call.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        *error = std::string("PNG: ") + image.message;
        return false;
    }
    if (!SizeOk(image.width, image.height, error)) {
        png_image_free(&image);
        return false;
    }
    // Requesting BGRA makes the bytes land in A8R8G8B8 memory order, and PNG_IMAGE_SIZE then comes
    // to width x height x 4.
    image.format = PNG_FORMAT_BGRA;
    out->format = Format::A8R8G8B8;
    out->width = image.width;
    out->height = image.height;
    out->texels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows. No background colour or colour map is passed.
    if (!png_image_finish_read(&image, nullptr, out->texels.data(), 0, nullptr)) {
        *error = std::string("PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

// --- channel masks, shared by BMP and DDS ---

struct Mask {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    // Finds the lowest set bit and the run of set bits above it: 0x7C00 gives shift 10 and bits 5.
    // A zero mask leaves the channel absent.
    explicit Mask(uint32_t m) : mask(m) {
        if (m) {
            while (!((m >> shift) & 1)) {
                ++shift;
            }
            while (bits + shift < 32 && ((m >> (shift + bits)) & 1)) {
                ++bits;
            }
        }
    }
    // Masks of 8 or more bits keep their top 8 bits. Narrower ones scale with rounding: with 5
    // bits, 31 gives 255 and 16 gives (4080 + 15) / 31 = 132.
    uint32_t Take(uint32_t v, uint32_t absent) const {
        if (!mask) {
            return absent;
        }
        const uint32_t x = (v & mask) >> shift;
        if (bits >= 8)
            return x >> (bits - 8);  // a mask of all 32 bits included
        const uint32_t top = (1u << bits) - 1;
        return (x * 255 + top / 2) / top;
    }
};

// Converts packed pixels of 16, 24 or 32 bits with channel masks to A8R8G8B8 words.
void MaskedToArgb(const uint8_t* src, uint32_t bytes_per_pixel, uint32_t count, uint32_t r,
                  uint32_t g, uint32_t b, uint32_t a, uint8_t* dst) {
    const Mask mr(r), mg(g), mb(b), ma(a);
    for (uint32_t i = 0; i < count; ++i, src += bytes_per_pixel, dst += 4) {
        // Assembles each pixel as a little-endian value from its 2, 3 or 4 bytes.
        uint32_t v = 0;
        for (uint32_t k = 0; k < bytes_per_pixel; ++k) {
            v |= uint32_t(src[k]) << (8 * k);
        }
        // Written as B, G, R, A, the memory order of an A8R8G8B8 word. An absent colour channel
        // gives 0 and an absent alpha gives opaque 255.
        dst[0] = uint8_t(mb.Take(v, 0));
        dst[1] = uint8_t(mg.Take(v, 0));
        dst[2] = uint8_t(mr.Take(v, 0));
        dst[3] = uint8_t(ma.Take(v, 255));
    }
}

// --- BMP ---

// Everything a BMP file says before its pixels, checked against the file's length.
struct BmpHeader {
    uint32_t data_offset = 0;
    uint32_t info_size = 0;
    int64_t width = 0;
    int64_t height = 0;
    bool top_down = false;
    uint32_t bpp = 0;
    uint32_t colors = 0;
    uint32_t rmask = 0, gmask = 0, bmask = 0, amask = 0;
    uint64_t stride = 0;
};

// Reading at least 26 bytes covers the 14-byte file header and the smallest, 12-byte info header.
// Every later read is checked against n before it happens.
bool ReadBmpHeader(std::span<const uint8_t> bytes, BmpHeader* h, std::string* error) {
    const uint8_t* p = bytes.data();
    const size_t n = bytes.size();
    if (n < 26) {
        *error = "BMP: truncated header";
        return false;
    }
    const uint32_t data_offset = Le32(p + 10);
    const uint32_t info_size = Le32(p + 14);
    if (info_size < 12 || 14 + uint64_t(info_size) > n) {
        *error = "BMP: truncated header";
        return false;
    }
    int64_t width, height;
    uint32_t bpp, compression = 0, colors = 0;
    // The 12-byte header has 16-bit fields, with the height signed, so its files can be stored
    // top-down too.
    if (info_size == 12) {
        width = Le16(p + 18);
        height = int16_t(Le16(p + 20));
        bpp = Le16(p + 24);
    } else {
        if (info_size < 40) {
            *error = "BMP: unknown header";
            return false;
        }
        width = int32_t(Le32(p + 18));
        height = int32_t(Le32(p + 22));
        bpp = Le16(p + 28);
        compression = Le32(p + 30);
        colors = Le32(p + 46);
    }
    // A negative height means rows are stored top first; its magnitude is the real height.
    const bool top_down = height < 0;
    height = top_down ? -height : height;
    // SizeOk writes its own message. A width of zero or less stops before SizeOk runs, leaving the
    // error empty, so "bad width" fills it; this relies on the error being empty on entry.
    if (width <= 0 || !SizeOk(uint64_t(width), uint64_t(height), error)) {
        if (error->empty()) {
            *error = "BMP: bad width";
        }
        return false;
    }
    // Only uncompressed (0) and bit-field (3) files are read.
    if (compression != 0 && compression != 3) {
        *error = "BMP: compression " + std::to_string(compression) + " not supported";
        return false;
    }
    // Default masks give 8 bits per channel for 24 and 32 bits, and 5 bits per channel for 16.
    // With no alpha mask the result is X8R8G8B8.
    uint32_t rmask = 0x00FF0000, gmask = 0x0000FF00, bmask = 0x000000FF, amask = 0;
    if (bpp == 16) {
        rmask = 0x7C00, gmask = 0x03E0, bmask = 0x001F;
    }
    if (compression == 3) {
        // The masks follow a 40-byte header or sit inside a larger one.
        if (14 + 40 + 12 > n || (bpp != 16 && bpp != 32)) {
            *error = "BMP: bad bit fields";
            return false;
        }
        rmask = Le32(p + 54), gmask = Le32(p + 58), bmask = Le32(p + 62);
        if (info_size >= 56) {
            amask = Le32(p + 66);
        }
    }
    // Rows are padded to 4 bytes: width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12 bytes, and
    // width 5 at 1 bit gives 4.
    const uint64_t stride = (uint64_t(width) * bpp + 31) / 32 * 4;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
        *error = "BMP: " + std::to_string(bpp) + " bits per pixel not supported";
        return false;
    }
    // data_offset is compared with n first, so n - data_offset cannot wrap. All rows must then fit
    // in what follows.
    if (data_offset > n || stride * uint64_t(height) > n - data_offset) {
        *error = "BMP: pixel data truncated";
        return false;
    }
    *h = {data_offset, info_size, width, height, top_down, bpp,
          colors,      rmask,     gmask, bmask,  amask,    stride};
    return true;
}

bool DecodeBmp(std::span<const uint8_t> bytes, DecodedImage* out, std::string* error) {
    BmpHeader h;
    if (!ReadBmpHeader(bytes, &h, error)) {
        return false;
    }
    const uint8_t* p = bytes.data();
    const auto [data_offset, info_size, width, height, top_down, bpp, colors, rmask, gmask, bmask,
                amask, stride] = h;
    // Palette entries are B, G, R, x (three bytes in the old 12-byte header's files).
    std::array<uint32_t, 256> palette{};
    if (bpp <= 8) {
        const uint32_t entry = info_size == 12 ? 3 : 4;
        // Uses the file's colour count, capped at 256, or 2^bpp when the count is zero; 8 bits
        // gives 256.
        uint32_t count = colors ? std::min<uint32_t>(colors, 256) : (1u << bpp);
        const uint64_t pal_at = 14 + uint64_t(info_size);
        // The palette is clipped to the bytes between the header and the pixel data. Entries that
        // are not read stay zero.
        if (pal_at + uint64_t(count) * entry > data_offset) {
            count = uint32_t(data_offset > pal_at ? (data_offset - pal_at) / entry : 0);
        }
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* e = p + pal_at + i * entry;
            palette[i] = 0xFF000000u | uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
        }
    }
    out->format = amask ? Format::A8R8G8B8 : Format::X8R8G8B8;
    out->width = uint32_t(width);
    out->height = uint32_t(height);
    out->texels.resize(size_t(width) * size_t(height) * 4);
    // Output rows run top first. For bottom-up files, output row y comes from stored row height -
    // 1 - y.
    for (int64_t y = 0; y < height; ++y) {
        const uint8_t* row = p + data_offset + stride * uint64_t(top_down ? y : height - 1 - y);
        uint8_t* dst = &out->texels[size_t(y) * size_t(width) * 4];
        if (bpp <= 8) {
            for (int64_t x = 0; x < width; ++x) {
                const uint64_t bit = uint64_t(x) * bpp;
                // Pixels are packed from the high bits of each byte: at 4 bits, x = 0 shifts by 4
                // and x = 1 by 0. The index is at most 2^bpp - 1, at most 255, so it always falls
                // inside the palette.
                const uint32_t index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                const uint32_t c = palette[index];
                std::memcpy(dst + x * 4, &c, 4);
            }
        } else {
            MaskedToArgb(row, bpp / 8, uint32_t(width), rmask, gmask, bmask, amask, dst);
        }
    }
    return true;
}

// --- DDS ---

constexpr uint32_t FourCc(char a, char b, char c, char d) {
    // Packs the characters little-endian, so it equals Le32 read over the same four characters in
    // a file.
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
           uint32_t(uint8_t(d)) << 24;
}

// With `header_only`, stops once the format and size are known and the file is long enough
// for their texels: such a file always decodes.
bool DecodeDds(std::span<const uint8_t> bytes, DecodedImage* out, std::string* error,
               bool header_only = false) {
    const uint8_t* p = bytes.data();
    const size_t n = bytes.size();
    // The header and pixel-format size fields must hold the fixed values 124 and 32, and the whole
    // 128-byte header must be present.
    if (n < 128 || Le32(p + 4) != 124 || Le32(p + 76) != 32) {
        *error = "DDS: truncated or unknown header";
        return false;
    }
    const uint32_t height = Le32(p + 12), width = Le32(p + 16);
    if (!SizeOk(width, height, error)) {
        return false;
    }
    const uint32_t pf_flags = Le32(p + 80), fourcc = Le32(p + 84), bits = Le32(p + 88);
    const uint32_t rmask = Le32(p + 92), gmask = Le32(p + 96), bmask = Le32(p + 100),
                   amask = Le32(p + 104);
    constexpr uint32_t kAlphaPixels = 0x1, kAlpha = 0x2, kFourCc = 0x4, kRgb = 0x40,
                       kLuminance = 0x20000, kBumpDuDv = 0x80000;
    // Texels follow the 128 bytes of signature and header.
    const std::span<const uint8_t> data = bytes.subspan(128);
    out->width = width;
    out->height = height;
    // Only level 0 is read: the device builds its own chain where one is asked for.
    auto take = [&](Format f) {
        // The level-0 size comes from the format's own row pitch and row count, and it must fit in
        // the bytes present before anything is copied.
        const uint64_t size = uint64_t(RowPitch(f, width)) * RowCount(f, height);
        if (size > data.size()) {
            *error = "DDS: texel data truncated";
            return false;
        }
        out->format = f;
        if (!header_only) {
            out->texels.assign(data.begin(), data.begin() + ptrdiff_t(size));
        }
        return true;
    };
    // The checks run in order: FourCC compression first, then bump formats, then alpha-only, then
    // masked RGB or luminance. The first match decides the format.
    if (pf_flags & kFourCc) {
        switch (fourcc) {
            case FourCc('D', 'X', 'T', '1'):
                return take(Format::Dxt1);
            case FourCc('D', 'X', 'T', '3'):
                return take(Format::Dxt3);
            case FourCc('D', 'X', 'T', '5'):
                return take(Format::Dxt5);
            default:
                *error = "DDS: compression not supported";
                return false;
        }
    }
    if (pf_flags & kBumpDuDv) {
        if (bits == 16) {
            return take(Format::V8U8);
        }
        if (bits == 32) {
            return take(Format::V16U16);
        }
    }
    if ((pf_flags & kAlpha) && !(pf_flags & kRgb) && bits == 8) {
        return take(Format::A8);
    }
    const bool rgb = (pf_flags & kRgb) != 0, lum = (pf_flags & kLuminance) != 0;
    if ((rgb && (bits == 16 || bits == 24 || bits == 32)) || (lum && (bits == 8 || bits == 16))) {
        const uint32_t bpp = bits / 8;
        // Rows here are tightly packed with no padding, unlike BMP rows.
        const uint64_t pitch = uint64_t(width) * bpp;
        if (pitch * height > data.size()) {
            *error = "DDS: texel data truncated";
            return false;
        }
        // The alpha mask counts only when the alpha-pixels flag is set; otherwise the result is
        // X8R8G8B8.
        const uint32_t a = (pf_flags & kAlphaPixels) ? amask : 0;
        // Luminance repeats one mask in all three colour channels.
        const uint32_t r = lum ? rmask : rmask, g = lum ? rmask : gmask, b = lum ? rmask : bmask;
        out->format = a ? Format::A8R8G8B8 : Format::X8R8G8B8;
        // The length check above has already run, so a header-only pass that succeeds means a full
        // decode of the same bytes would succeed too.
        if (header_only) {
            return true;
        }
        out->texels.resize(size_t(width) * height * 4);
        for (uint32_t y = 0; y < height; ++y) {
            MaskedToArgb(data.data() + pitch * y, bpp, width, r, g, b, a,
                         &out->texels[size_t(y) * width * 4]);
        }
        return true;
    }
    *error = "DDS: pixel format not supported";
    return false;
}

}  // namespace

std::optional<DecodedImage> DecodeImage(std::span<const uint8_t> bytes, std::string* error) {
    std::string ignored;
    // The helpers can write errors without checking for null. Clearing the error first also gives
    // ReadBmpHeader the empty message it checks for.
    std::string& err = error ? *error : ignored;
    err.clear();
    DecodedImage out;
    bool ok = false;
    auto starts = [&](std::string_view magic) {
        return bytes.size() >= magic.size() &&
               std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
    };
    // The file type is chosen from its leading signature bytes alone, not from any file name.
    if (starts("\xFF\xD8\xFF")) {
        ok = DecodeJpegInto(bytes, &out, &err);
    } else if (starts("\x89PNG\r\n\x1A\n")) {
        ok = DecodePng(bytes, &out, &err);
    } else if (starts("BM")) {
        ok = DecodeBmp(bytes, &out, &err);
    } else if (starts("DDS ")) {
        ok = DecodeDds(bytes, &out, &err);
    } else {
        err = bytes.empty() ? "empty image file" : "not a JPEG, PNG, BMP or DDS file";
    }
    if (!ok) {
        return std::nullopt;
    }
    return out;
}

// PeekImage uses the same signatures as DecodeImage. For PNG only the header is read, so the
// format stays the default A8R8G8B8, which is what DecodePng produces.
std::optional<ImageHeader> PeekImage(std::span<const uint8_t> bytes) {
    auto starts = [&](std::string_view magic) {
        return bytes.size() >= magic.size() &&
               std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
    };
    std::string error;
    ImageHeader header;
    if (starts("\xFF\xD8\xFF")) {
        DecodedImage jpeg;
        if (!DecodeJpegInto(bytes, &jpeg, &error, true)) {
            return std::nullopt;
        }
        header = {jpeg.format, jpeg.width, jpeg.height};
    } else if (starts("\x89PNG\r\n\x1A\n")) {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
            return std::nullopt;
        }
        header.width = image.width;
        header.height = image.height;
        png_image_free(&image);
    } else if (starts("BM")) {
        BmpHeader bmp;
        if (!ReadBmpHeader(bytes, &bmp, &error)) {
            return std::nullopt;
        }
        header.format = bmp.amask ? Format::A8R8G8B8 : Format::X8R8G8B8;
        header.width = uint32_t(bmp.width);
        header.height = uint32_t(bmp.height);
    } else if (starts("DDS ")) {
        DecodedImage dds;
        if (!DecodeDds(bytes, &dds, &error, true)) {
            return std::nullopt;
        }
        header = {dds.format, dds.width, dds.height};
    } else {
        return std::nullopt;
    }
    // Applies the decoders' size limits here too; the PNG branch has not checked them.
    if (!SizeOk(header.width, header.height, &error)) {
        return std::nullopt;
    }
    return header;
}

// Returns width x height x 4 zero bytes when the format is not compressed or the blocks are too
// short for it.
std::vector<uint8_t> DecompressDxt(Format format, uint32_t width, uint32_t height,
                                   std::span<const uint8_t> blocks) {
    std::vector<uint8_t> texels(size_t(width) * height * 4);
    const size_t need = size_t(RowPitch(format, width)) * RowCount(format, height);
    if (!IsCompressed(format) || blocks.size() < need) {
        return texels;
    }
    const int flags = format == Format::Dxt1   ? squish::kDxt1
                      : format == Format::Dxt3 ? squish::kDxt3
                                               : squish::kDxt5;
    squish::DecompressImage(texels.data(), int(width), int(height), blocks.data(), flags);
    for (size_t i = 0; i < texels.size(); i += 4) {
        // squish writes R, G, B, A; swapping bytes 0 and 2 gives B, G, R, A.
        std::swap(texels[i], texels[i + 2]);  // RGBA to the B, G, R, A of ARGB words
    }
    return texels;
}

// expanded keeps the decompressed texels alive while src points into them.
Image ToImage(const DecodedImage& d) {
    Image image{d.width, d.height, {}};
    const size_t count = size_t(d.width) * d.height;
    image.rgba.resize(count * 4);
    std::vector<uint8_t> expanded;
    const uint8_t* src = d.texels.data();
    Format f = d.format;
    if (IsCompressed(f)) {
        expanded = DecompressDxt(f, d.width, d.height, d.texels);
        src = expanded.data();
        f = Format::A8R8G8B8;
    }
    for (size_t i = 0; i < count; ++i) {
        uint8_t* o = &image.rgba[i * 4];
        switch (f) {
            case Format::A8R8G8B8:
            case Format::X8R8G8B8:
                o[0] = src[i * 4 + 2], o[1] = src[i * 4 + 1], o[2] = src[i * 4];
                o[3] = f == Format::X8R8G8B8 ? 255 : src[i * 4 + 3];
                break;
            case Format::A8:
                o[0] = o[1] = o[2] = 0, o[3] = src[i];
                break;
            case Format::V8U8:
                // Flipping the top bit maps signed -128..127 to 0..255, so a zero offset becomes
                // 128.
                o[0] = uint8_t(src[i * 2] ^ 0x80), o[1] = uint8_t(src[i * 2 + 1] ^ 0x80);
                o[2] = 0, o[3] = 255;
                break;
            case Format::V16U16:
                // Takes the high byte of each little-endian 16-bit component, then flips its sign
                // bit.
                o[0] = uint8_t(src[i * 4 + 1] ^ 0x80), o[1] = uint8_t(src[i * 4 + 3] ^ 0x80);
                o[2] = 0, o[3] = 255;
                break;
            // Other formats leave their pixels at zero, which is transparent black.
            default:
                break;
        }
    }
    return image;
}

bool WritePng(const std::filesystem::path& path, const Image& image, std::string* error) {
    // The RGBA buffer must match the stated size exactly, so libpng never reads past its end.
    if (image.width == 0 || image.height == 0 ||
        image.rgba.size() != size_t(image.width) * image.height * 4) {
        if (error) {
            *error = "no image to write";
        }
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_RGBA;
    // Encoded in memory, then written whole: a full disk leaves no half picture behind.
    png_alloc_size_t size = 0;
    std::vector<std::uint8_t> bytes;
    // A sizing pass first, then encoding into a buffer of that size. A failure in either pass
    // leaves bytes empty, and png.message explains why.
    if (png_image_write_get_memory_size(png, size, 0, image.rgba.data(), 0, nullptr)) {
        bytes.resize(size);
        if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.rgba.data(), 0, nullptr))
            bytes.clear();
    }
    if (bytes.empty()) {
        if (error)
            *error = path.string() + ": " + png.message;
        return false;
    }
    // Trims the buffer to the length the encoder actually wrote.
    bytes.resize(size);
    std::string why;
    if (WriteFileAtomically(path, bytes, &why))
        return true;
    if (error)
        *error = "cannot write " + path.string() + ": " + why;
    return false;
}

}  // namespace vellumo::gfx
