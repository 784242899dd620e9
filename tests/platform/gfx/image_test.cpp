// Image files made here byte by byte (or with the codec libraries), decoded and checked
// texel by texel; damaged files must fail cleanly.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "platform/gfx/image.h"
#include "platform/gfx/recording.h"

namespace vellumo::gfx {
namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low 16 bits least significant byte first, and Put32 does the same for 32 bits, so
// Put32(b, 0x11223344) appends 44 33 22 11.
void Put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// BITMAPFILEHEADER + BITMAPINFOHEADER (40 bytes), then `palette` and the rows as given.
Bytes Bmp(int32_t width, int32_t height, uint16_t bpp, const Bytes& palette, const Bytes& rows,
          uint32_t compression = 0) {
    // Field offsets follow from the writes below: file size at 2, pixel offset at 10, header size
    // at 14, width at 18 and height at 22. The damage tests poke these bytes directly.
    Bytes b = {'B', 'M'};
    // Pixels start right after both headers and the palette, so a 12-byte palette gives 14 + 40 +
    // 12 = 66.
    const uint32_t offset = 14 + 40 + uint32_t(palette.size());
    Put32(b, offset + uint32_t(rows.size()));
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, 40);
    Put32(b, uint32_t(width));
    Put32(b, uint32_t(height));
    Put16(b, 1);
    Put16(b, bpp);
    Put32(b, compression);
    Put32(b, uint32_t(rows.size()));
    Put32(b, 2835);
    Put32(b, 2835);
    // Palette entries are four bytes each, so this counts entries; masks passed in the palette
    // slot are counted the same way.
    Put32(b, uint32_t(palette.size() / 4));
    Put32(b, 0);
    b.insert(b.end(), palette.begin(), palette.end());
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

// "DDS " + 124-byte header with the given pixel format, then the texels.
Bytes Dds(uint32_t width, uint32_t height, uint32_t pf_flags, uint32_t fourcc, uint32_t bits,
          std::array<uint32_t, 4> masks, const Bytes& texels) {
    // Height sits at byte 12 and width at 16, the pixel-format block starts at 76, and the texels
    // start at 128, which the texture-file test relies on.
    Bytes b = {'D', 'D', 'S', ' '};
    Put32(b, 124);
    Put32(b, 0x1007);  // caps, height, width, pixel format
    Put32(b, height);
    Put32(b, width);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 1);
    // Eleven zero words fill the header up to the 32-byte pixel-format block.
    for (int i = 0; i < 11; ++i) {
        Put32(b, 0);
    }
    Put32(b, 32);
    Put32(b, pf_flags);
    Put32(b, fourcc);
    Put32(b, bits);
    for (uint32_t m : masks) {
        Put32(b, m);
    }
    Put32(b, 0x1000);
    for (int i = 0; i < 4; ++i) {
        Put32(b, 0);
    }
    b.insert(b.end(), texels.begin(), texels.end());
    return b;
}

// FourCC codes for the two block formats, written as little-endian words into the pixel-format
// block.
constexpr uint32_t kDxt1 = 0x31545844, kDxt5 = 0x35545844;

// Lists texels row by row from the top, each as R, G, B, A, so index 4 of a 4-wide image is the
// first texel of the second row.
std::vector<std::array<int, 4>> Pixels(const Image& image) {
    std::vector<std::array<int, 4>> out;
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint8_t* p = image.At(x, y);
            out.push_back({p[0], p[1], p[2], p[3]});
        }
    }
    return out;
}

// The bytes of `image` written as a PNG file by our writer; empty (and a failure) when it
// cannot be written.
Bytes WrittenPng(const Image& image) {
    // The file has a fixed name in the temp directory and is removed once read back.
    const auto path = std::filesystem::temp_directory_path() / "vellumo_image_test.png";
    std::string error;
    if (!WritePng(path, image, &error)) {
        ADD_FAILURE() << error;
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(path);
    return bytes;
}

// A failed decode records a test failure with the decoder's message and yields an empty Image. The
// checks after it then fail instead of reading garbage.
Image Decode(const Bytes& bytes) {
    std::string error;
    auto decoded = DecodeImage(bytes, &error);
    EXPECT_TRUE(decoded.has_value()) << error;
    return decoded ? ToImage(*decoded) : Image{};
}

using P = std::array<int, 4>;
using ::testing::ElementsAre;

TEST(ImageDecodeTest, Bmp24BitBottomUpWithRowPadding) {
    // 2x2: rows of 6 bytes padded to 8, the bottom row first; texels are B, G, R.
    const Bytes rows = {0,   0, 255, 0,   255, 0,   0, 0,   // bottom: red, green
                        255, 0, 0,   255, 255, 255, 0, 0};  // top: blue, white
    // Pixels come out top row first, so the blue and white row, written last, leads.
    const Image image = Decode(Bmp(2, 2, 24, {}, rows));
    ASSERT_EQ(image.width, 2u);
    EXPECT_THAT(Pixels(image), ElementsAre(P{0, 0, 255, 255}, P{255, 255, 255, 255},
                                           P{255, 0, 0, 255}, P{0, 255, 0, 255}));
}

TEST(ImageDecodeTest, Bmp8BitPaletteTopDown) {
    const Bytes palette = {0, 0, 0, 0, 10, 20, 30, 0, 200, 100, 50, 0};
    const Bytes rows = {1, 2, 0, 0, 2, 0, 0, 0};  // 3 texels a row, padded to 4
    // A negative height marks rows stored top down. Index 1 maps to palette bytes 10, 20, 30 in B,
    // G, R order, hence the first texel (30, 20, 10).
    const Image image = Decode(Bmp(3, -2, 8, palette, rows));
    EXPECT_THAT(Pixels(image),
                ElementsAre(P{30, 20, 10, 255}, P{50, 100, 200, 255}, P{0, 0, 0, 255},
                            P{50, 100, 200, 255}, P{0, 0, 0, 255}, P{0, 0, 0, 255}));
}

TEST(ImageDecodeTest, Bmp1BitAnd16Bit) {
    const Bytes palette = {0, 0, 0, 0, 255, 255, 255, 0};
    // 0xA0 is 1010 0000. Bits are read from the top, palette entry 1 is white, and the five bits
    // past the width are ignored.
    const Image mono = Decode(Bmp(3, 1, 1, palette, {0xA0, 0, 0, 0}));  // bits 1 0 1
    EXPECT_THAT(Pixels(mono),
                ElementsAre(P{255, 255, 255, 255}, P{0, 0, 0, 255}, P{255, 255, 255, 255}));
    // 5-5-5: red 0x7C00, green 0x03E0.
    const Image rgb555 = Decode(Bmp(2, 1, 16, {}, {0x00, 0x7C, 0xE0, 0x03}));
    EXPECT_THAT(Pixels(rgb555), ElementsAre(P{255, 0, 0, 255}, P{0, 255, 0, 255}));
}

// Channel masks of any width: one of all 32 bits keeps its top eight, one of three bits is
// scaled to the full range.
TEST(ImageDecodeTest, BmpBitfieldsOfAnyWidth) {
    Bytes masks;
    for (uint32_t m : {0xFFFFFFFFu, 0x0000FF00u, 0x00000007u})
        Put32(masks, m);
    // Compression 3 reads the three masks from where the palette would sit. Blue's expected value
    // rounds 5 of 7 to the nearest step: (5 * 255 + 3) / 7 = 1278 / 7 = 182.
    const Image image = Decode(Bmp(1, 1, 32, masks, {0x05, 0xCC, 0xBB, 0xAA}, 3));
    // Red sees every bit (0xAABBCC05: its top byte), green its byte, blue 5 of 7.
    EXPECT_THAT(Pixels(image), ElementsAre(P{0xAA, 0xCC, (5 * 255 + 3) / 7, 255}));
}

TEST(ImageDecodeTest, DdsUncompressedArgbAndAlphaOnly) {
    const Bytes argb = {0x30, 0x20, 0x10, 0x80, 0xFF, 0xFF, 0xFF, 0x00};  // B G R A words
    // These masks put R in bits 16-23. So the first word, 0x80102030, gives R 0x10, G 0x20, B
    // 0x30, A 0x80, and the second gives white with zero alpha.
    const auto dds = Dds(2, 1, 0x41, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, argb);
    std::string error;
    const auto decoded = DecodeImage(dds, &error);
    ASSERT_TRUE(decoded) << error;
    // The decoded result keeps the file's own format; ToImage converts to RGBA only for the
    // comparison.
    EXPECT_EQ(decoded->format, Format::A8R8G8B8);
    EXPECT_THAT(Pixels(ToImage(*decoded)),
                ElementsAre(P{0x10, 0x20, 0x30, 0x80}, P{255, 255, 255, 0}));
    // Masks in the other byte order (R in the low byte) are reordered.
    const auto abgr =
        Dds(1, 1, 0x41, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, {0x10, 0x20, 0x30, 0x40});
    EXPECT_THAT(Pixels(Decode(abgr)), ElementsAre(P{0x10, 0x20, 0x30, 0x40}));
    // An alpha-only file keeps format A8 and its texel bytes untouched.
    const auto a8 = DecodeImage(Dds(2, 1, 0x2, 0, 8, {0, 0, 0, 0xFF}, {7, 9}), &error);
    ASSERT_TRUE(a8) << error;
    EXPECT_EQ(a8->format, Format::A8);
    EXPECT_THAT(a8->texels, ElementsAre(7, 9));
}

TEST(ImageDecodeTest, DdsDxtBlocksStayCompressedAndExpandWithSquish) {
    // colour 0 red (565 F800), colour 1 blue (001F); index rows 0, 1, 0, 1.
    const Bytes block = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0x00, 0x55};
    std::string error;
    const auto decoded = DecodeImage(Dds(4, 4, 0x4, kDxt1, 0, {}, block), &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->format, Format::Dxt1);
    // The block is stored exactly as in the file; only ToImage expands it.
    EXPECT_EQ(decoded->texels, block);
    const Image image = ToImage(*decoded);
    // Index byte 0x00 gives every texel of the first row index 0 (red). 0x55 gives each 2-bit
    // index 1 (blue), so texel 4 (second row) and texel 15 (last row) are blue.
    EXPECT_EQ(Pixels(image)[0], (P{255, 0, 0, 255}));
    EXPECT_EQ(Pixels(image)[4], (P{0, 0, 255, 255}));
    EXPECT_EQ(Pixels(image)[15], (P{0, 0, 255, 255}));
    // DXT5: alpha endpoints 255 and 0 with every alpha index 1 (the second endpoint).
    Bytes block5 = {255, 0, 0x49, 0x92, 0x24, 0x49, 0x92, 0x24};
    // A DXT5 block is the 8-byte alpha block followed by a colour block laid out like the DXT1
    // one: 16 bytes per 4x4 texels.
    block5.insert(block5.end(), block.begin(), block.end());
    const auto dxt5 = DecodeImage(Dds(4, 4, 0x4, kDxt5, 0, {}, block5), &error);
    ASSERT_TRUE(dxt5) << error;
    // Colour comes from the colour block and alpha 0 from the second alpha endpoint.
    EXPECT_EQ(Pixels(ToImage(*dxt5))[0], (P{255, 0, 0, 0}));
}

TEST(ImageDecodeTest, PngRoundTripThroughAFile) {
    // Six distinct texels with alphas 100 to 105, so the round trip must keep alpha exactly as
    // well as colour.
    Image image{3, 2, {}};
    for (int i = 0; i < 6; ++i) {
        image.rgba.insert(image.rgba.end(),
                          {uint8_t(i * 40), uint8_t(255 - i * 40), uint8_t(i), uint8_t(100 + i)});
    }
    const Bytes bytes = WrittenPng(image);
    ASSERT_FALSE(bytes.empty());
    const Image back = Decode(bytes);
    EXPECT_EQ(back.width, 3u);
    EXPECT_EQ(back.height, 2u);
    EXPECT_EQ(back.rgba, image.rgba);
    std::string error;
    // An image with no pixels is refused rather than written.
    EXPECT_FALSE(WritePng(std::filesystem::temp_directory_path() / "vellumo_image_test.png",
                          Image{}, &error));
}

Bytes SolidJpeg(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // jpeg_mem_dest makes the library allocate the output buffer. It is copied into `bytes` before
    // the compressor is destroyed, then released with free.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // Quality 100 keeps the solid colour close, but JPEG stays lossy, hence the tolerance of 3 in
    // the decode test.
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(width * 3);
    for (uint32_t x = 0; x < width; ++x) {
        row[x * 3] = r, row[x * 3 + 1] = g, row[x * 3 + 2] = b;
    }
    // One row is reused for every scanline, since the picture is a single colour.
    while (cinfo.next_scanline < height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    Bytes bytes(out, out + size);
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return bytes;
}

TEST(ImageDecodeTest, JpegDecodesToOpaqueTexels) {
    std::string error;
    const auto decoded = DecodeImage(SolidJpeg(16, 8, 200, 100, 50), &error);
    ASSERT_TRUE(decoded) << error;
    // JPEG carries no alpha, so the format is X8R8G8B8 and ToImage gives every texel alpha 255.
    EXPECT_EQ(decoded->format, Format::X8R8G8B8);
    EXPECT_EQ(decoded->width, 16u);
    EXPECT_EQ(decoded->height, 8u);
    const Image image = ToImage(*decoded);
    for (const P& p : Pixels(image)) {
        EXPECT_NEAR(p[0], 200, 3);
        EXPECT_NEAR(p[1], 100, 3);
        EXPECT_NEAR(p[2], 50, 3);
        EXPECT_EQ(p[3], 255);
    }
}

struct DamagedCase {
    const char* name;
    Bytes bytes;
};

TEST(ImageDecodeTest, DamagedFilesFailWithAReason) {
    const Bytes rows = {0, 0, 255, 0};
    // Bytes 18-21 are the width field, here set to 0x7FFFFFFF.
    Bytes huge_bmp = Bmp(1, 1, 24, {}, rows);
    huge_bmp[18] = 0xFF, huge_bmp[19] = 0xFF, huge_bmp[20] = 0xFF, huge_bmp[21] = 0x7F;
    Bytes far_offset = Bmp(1, 1, 24, {}, rows);
    // Only the low two bytes of the pixel offset change, raising it from 54 to 0xFFF0, far past
    // the file's end.
    far_offset[10] = 0xF0, far_offset[11] = 0xFF;
    // The DDS height field starts at byte 12.
    Bytes huge_dds = Dds(4, 4, 0x4, kDxt1, 0, {}, Bytes(8));
    huge_dds[12] = 0, huge_dds[13] = 0, huge_dds[14] = 1;  // height 65536
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H'};
    // Each label shows through SCOPED_TRACE on failure. A 4x4 24-bit BMP needs 48 bytes of rows
    // but gets 4. An 8x8 DXT1 needs four 8-byte blocks but gets one. The PNG stops two bytes into
    // its IHDR chunk type.
    const DamagedCase cases[] = {
        {"empty", {}},
        {"unknown signature", {'G', 'I', 'F', '8', '9', 'a'}},
        {"bmp signature only", {'B', 'M'}},
        {"bmp size beyond limits", huge_bmp},
        {"bmp pixels past the end", far_offset},
        {"bmp rows missing", Bmp(4, 4, 24, {}, rows)},
        {"bmp run-length compressed", Bmp(1, 1, 8, {}, rows, 1)},
        {"bmp 2 bits per pixel", Bmp(1, 1, 2, {}, rows)},
        {"bmp zero width", Bmp(0, 1, 24, {}, rows)},
        {"dds header cut", {'D', 'D', 'S', ' ', 124, 0, 0, 0}},
        {"dds size beyond limits", huge_dds},
        {"dds blocks missing", Dds(8, 8, 0x4, kDxt1, 0, {}, Bytes(8))},
        {"dds unknown fourcc", Dds(4, 4, 0x4, 0x30315844, 0, {}, Bytes(64))},
        {"dds zero size", Dds(0, 4, 0x4, kDxt1, 0, {}, Bytes(8))},
        {"png cut in its header", png},
        {"jpeg markers only", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16}},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(DecodeImage(c.bytes, &error).has_value());
        // Every refusal must come with a message.
        EXPECT_FALSE(error.empty());
    }
}

// A header read alone gives what decoding the whole file gives; files whose headers do not
// read give nothing.
TEST(ImageDecodeTest, PeekingAHeaderGivesTheDecodedSizeAndFormat) {
    const Bytes masks = {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0xFF};
    Bytes alpha_bmp = Bmp(1, 1, 32, masks, {1, 2, 3, 4}, 3);
    alpha_bmp[14] = 56;  // a 56-byte header holding the alpha mask
    // A 3x2 image with every byte 90, written by our own writer.
    const Bytes png = WrittenPng(Image{3, 2, Bytes(24, 90)});
    ASSERT_FALSE(png.empty());
    std::string error;
    const DamagedCase readable[] = {
        {"bmp 24 bits, bottom up", Bmp(2, 2, 24, {}, Bytes(16, 7))},
        {"bmp 8 bits, top down", Bmp(3, -2, 8, {0, 0, 0, 0}, Bytes(8, 0))},
        {"bmp with an alpha mask", alpha_bmp},
        {"png", png},
        {"jpeg", SolidJpeg(16, 8, 200, 100, 50)},
        {"dds DXT1", Dds(8, 4, 0x4, kDxt1, 0, {}, Bytes(16))},
        {"dds 24 bits without alpha",
         Dds(2, 1, 0x40, 0, 24, {0xFF0000, 0xFF00, 0xFF, 0}, Bytes(6))},
        {"dds 32 bits with alpha",
         Dds(1, 1, 0x41, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, {0x10, 0x20, 0x30, 0x40})},
        {"dds bump map", Dds(2, 2, 0x80000, 0, 16, {}, Bytes(8))},
    };
    // For each readable file, PeekImage must agree with a full decode on format, width and height.
    for (const DamagedCase& c : readable) {
        SCOPED_TRACE(c.name);
        const auto header = PeekImage(c.bytes);
        const auto decoded = DecodeImage(c.bytes, &error);
        ASSERT_TRUE(header.has_value());
        ASSERT_TRUE(decoded.has_value()) << error;
        EXPECT_EQ(header->format, decoded->format);
        EXPECT_EQ(header->width, decoded->width);
        EXPECT_EQ(header->height, decoded->height);
    }
    // Peeking also rejects files whose data is too short for the size the header gives. The 2x2
    // 24-bit DDS needs two rows of two 3-byte texels, 12 bytes, and has 9.
    const DamagedCase unread[] = {
        {"empty", {}},
        {"bmp rows missing", Bmp(4, 4, 24, {}, Bytes(4))},
        {"bmp zero width", Bmp(0, 1, 24, {}, Bytes(4))},
        {"png cut in its header", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13}},
        {"jpeg markers only", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16}},
        {"dds blocks missing", Dds(8, 8, 0x4, kDxt1, 0, {}, Bytes(8))},
        {"dds rows missing", Dds(2, 2, 0x40, 0, 24, {0xFF0000, 0xFF00, 0xFF, 0}, Bytes(9))},
        {"dds unknown fourcc", Dds(4, 4, 0x4, 0x30315844, 0, {}, Bytes(64))},
    };
    for (const DamagedCase& c : unread) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(PeekImage(c.bytes).has_value());
    }
}

// Every prefix of valid files, and every single-byte corruption of their headers, decodes
// or fails; none may read out of bounds (the sanitizer build checks that).
TEST(ImageDecodeTest, TruncatedAndCorruptedFilesAreSafe) {
    std::vector<Bytes> files = {
        Bmp(3, -2, 8, {0, 0, 0, 0, 10, 20, 30, 0}, {1, 0, 1, 0, 0, 1, 0, 0}),
        Bmp(2, 2, 24, {}, Bytes(16, 7)),
        Dds(4, 4, 0x4, kDxt1, 0, {}, Bytes(8, 3)),
        Dds(2, 2, 0x41, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, Bytes(16, 9)),
        SolidJpeg(8, 8, 1, 2, 3),
    };
    Image png{2, 2, Bytes(16, 200)};
    const auto path = std::filesystem::temp_directory_path() / "vellumo_damage_test.png";
    // A null error pointer must be accepted by WritePng.
    ASSERT_TRUE(WritePng(path, png, nullptr));
    std::ifstream in(path, std::ios::binary);
    // The PNG case comes from our writer, since this test builds no PNG bytes by hand.
    files.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    for (const Bytes& file : files) {
        // Runs every proper prefix, from empty up to one byte short. The result is ignored; only
        // staying in bounds matters.
        for (size_t n = 0; n < file.size(); ++n) {
            std::string error;
            (void)DecodeImage(std::span(file).first(n), &error);
        }
        // The first 140 bytes, or the whole file if shorter, cover the 128-byte DDS header and its
        // first texels as well as the BMP headers and palettes. Each byte is set to 0, to 0xFF and
        // to itself with the top bit flipped.
        for (size_t i = 0; i < std::min<size_t>(file.size(), 140); ++i) {
            for (uint8_t value : {uint8_t(0), uint8_t(0xFF), uint8_t(file[i] ^ 0x80)}) {
                Bytes damaged = file;
                damaged[i] = value;
                std::string error;
                const auto decoded = DecodeImage(damaged, &error);
                if (decoded) {
                    // A decode that succeeds despite damage must hold exactly row pitch times row
                    // count texel bytes, so the header's size and the buffer never disagree.
                    EXPECT_EQ(decoded->texels.size(),
                              size_t(RowPitch(decoded->format, decoded->width)) *
                                  RowCount(decoded->format, decoded->height));
                } else {
                    EXPECT_FALSE(error.empty());
                }
            }
        }
    }
}

TEST(ScaleImageTest, FiltersLikeALinearBlit) {
    // Black and white columns, two rows alike.
    Image two{2, 2, {0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}};
    // Scales a 2x2 image with a black left column and a white right column to 4x1. The centre at
    // 0.375 lands 0.25 into the pair, 255 * 0.25 = 63.75, giving 64; the one at 0.625 lands 0.75
    // in, 191.25, giving 191.
    const Image four = ScaleImage(two, 4, 1);
    ASSERT_EQ(four.rgba.size(), 16u);
    // Pixel centres at 0.125, 0.375, 0.625, 0.875 of the width: the outer ones clamp to
    // the source's edge pixels, the inner ones mix a quarter and three quarters.
    const std::vector<int> reds = {four.At(0, 0)[0], four.At(1, 0)[0], four.At(2, 0)[0],
                                   four.At(3, 0)[0]};
    EXPECT_EQ(reds, (std::vector<int>{0, 64, 191, 255}));
    EXPECT_EQ(four.At(2, 0)[3], 255);
    // The same size is the same image; down to one pixel is the mean.
    EXPECT_EQ(ScaleImage(two, 2, 2).rgba, two.rgba);
    // Green's mean of 0 and 255 is 127.5, rounded up to 128.
    EXPECT_EQ(ScaleImage(two, 1, 1).At(0, 0)[1], 128);
}

TEST(TextureFileTest, TexturesFromFilesGiveTheSourceSize) {
    auto recording = std::make_shared<Recording>();
    auto device = CreateRecordingDevice(8, 8, recording);
    uint32_t w = 0, h = 0;
    // The out-parameters receive the source's size, 24x10, and the texture keeps the decoded JPEG
    // format.
    auto texture = CreateTextureFromMemory(*device, SolidJpeg(24, 10, 9, 9, 9), false, &w, &h);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(w, 24u);
    EXPECT_EQ(h, 10u);
    EXPECT_EQ(texture->format(), Format::X8R8G8B8);

    const auto path = std::filesystem::temp_directory_path() / "vellumo_texture_test.dds";
    const Bytes dds = Dds(4, 4, 0x4, kDxt1, 0, {}, Bytes(8, 1));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(dds.data()), std::streamsize(dds.size()));
    // The DXT1 texture keeps the compressed block, so its first 8 bytes match the file's bytes
    // after the 128-byte header.
    texture = CreateTextureFromFile(*device, path.string(), false, &w, &h);
    std::filesystem::remove(path);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->format(), Format::Dxt1);
    EXPECT_EQ(w, 4u);
    EXPECT_EQ(std::memcmp(texture->Lock().bits, dds.data() + 128, 8), 0);
}

TEST(TextureFileTest, FailuresGiveNoTextureAndOneLineOnStderr) {
    auto recording = std::make_shared<Recording>();
    auto device = CreateRecordingDevice(8, 8, recording);
    // Preset to 77 so the test can show that a failed load leaves the out-parameters untouched.
    uint32_t w = 77, h = 77;
    for (const auto& attempt :
         {std::function<std::shared_ptr<Texture>()>([&] {
              // A BMP signature followed by two stray bytes; the second attempt uses a path that
              // does not exist.
              return CreateTextureFromMemory(*device, Bytes{'B', 'M', 1, 2}, false, &w, &h);
          }),
          std::function<std::shared_ptr<Texture>()>([&] {
              return CreateTextureFromFile(*device, "/nonexistent/vellumo/picture.png", false, &w,
                                           &h);
          })}) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(attempt(), nullptr);
        const std::string out = ::testing::internal::GetCapturedStderr();
        // Each failure writes exactly one line to stderr, starting with the shown prefix.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_THAT(out, ::testing::StartsWith("vellumo: cannot load image"));
    }
    EXPECT_EQ(w, 77u);
    EXPECT_EQ(h, 77u);
}

}  // namespace
}  // namespace vellumo::gfx
