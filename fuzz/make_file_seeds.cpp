// Writes the seeds of the file fuzzers, one folder per kind, every file made by our own
// code: pictures in each format and layout our decoders take, WAVs of each sample encoding,
// resource modules (32- and 64-bit), and X files in the text, binary and compressed forms.
//
// usage: make_file_seeds DIR   (writes DIR/image, DIR/wav, DIR/module, DIR/xfile)

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "assets/meshes.h"
#include "platform/gfx/image.h"
#include "platform/modules/pe_builder.h"
#include "support/xfile_fixtures.h"

namespace vellumo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the bytes verbatim, replacing any existing file; the stream closes when the temporary
// dies at the end of the statement.
void Save(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Appends the low 16 bits of v, low byte first: Put16(b, 0x1234) adds 34 12, and Put32 below adds
// its low half before its high half.
void Put16(Bytes& b, std::uint32_t v) {
    b.insert(b.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
}
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v);
    Put16(b, v >> 16);
}

// --- pictures ---

Bytes Jpeg(std::uint32_t width, std::uint32_t height, bool progressive) {
    // Compresses a width×height RGB gradient into memory with libjpeg at quality 80, adding the
    // library's simple progressive script when asked.
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    // jpeg_mem_dest allocates the output and fills out and size by the end of compression; the
    // bytes are copied out before the compressor is destroyed, and the buffer is then freed here.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 80, TRUE);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> row(width * 3);
    while (cinfo.next_scanline < height) {
        for (std::uint32_t x = 0; x < width; ++x) {
            // Red steps 16 per column and green 16 per row, wrapping in a byte: in the 17-wide
            // seed, column 16 gives 256, stored as 0.
            row[x * 3] = std::uint8_t(x * 16);
            row[x * 3 + 1] = std::uint8_t(cinfo.next_scanline * 16);
            row[x * 3 + 2] = 90;
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    Bytes bytes(out, out + size);
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return bytes;
}

// The PNG writer takes a path, so the picture goes to a scratch file, is read back whole and
// deleted; a failed write exits with status 1.
Bytes Png(const std::filesystem::path& scratch, std::uint32_t width, std::uint32_t height) {
    gfx::Image image{width, height, {}};
    for (std::uint32_t i = 0; i < width * height; ++i)
        image.rgba.insert(image.rgba.end(), {std::uint8_t(i * 9), 40, 200, std::uint8_t(i * 31)});
    std::string error;
    if (!gfx::WritePng(scratch, image, &error)) {
        std::fprintf(stderr, "make_file_seeds: %s\n", error.c_str());
        std::exit(1);
    }
    std::ifstream file(scratch, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::filesystem::remove(scratch);
    return bytes;
}

// BITMAPFILEHEADER + BITMAPINFOHEADER, the palette, then rows padded to four bytes.
Bytes Bmp(std::int32_t width, std::int32_t height, std::uint16_t bpp, std::uint32_t compression,
          const Bytes& palette, const Bytes& rows) {
    Bytes b = {'B', 'M'};
    // Pixels follow the 14-byte file header, the 40-byte info header and the palette: a 16-byte
    // palette puts them at offset 70, and the file size adds the rows.
    const std::uint32_t offset = 14 + 40 + std::uint32_t(palette.size());
    Put32(b, offset + std::uint32_t(rows.size()));
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, 40);
    // Stored as 32-bit patterns, so a negative height such as -2 is kept and marks a top-down
    // bitmap.
    Put32(b, std::uint32_t(width));
    Put32(b, std::uint32_t(height));
    Put16(b, 1);
    Put16(b, bpp);
    Put32(b, compression);
    Put32(b, std::uint32_t(rows.size()));
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, std::uint32_t(palette.size() / 4));
    Put32(b, 0);
    b.insert(b.end(), palette.begin(), palette.end());
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

// "DDS " and its 124-byte header with one pixel format, then the texels.
Bytes Dds(std::uint32_t width, std::uint32_t height, std::uint32_t pf_flags, std::uint32_t fourcc,
          std::uint32_t bits, std::array<std::uint32_t, 4> masks, const Bytes& texels) {
    // Height goes before width; an empty masks argument is zero-filled by std::array, so four
    // masks are always written.
    Bytes b = {'D', 'D', 'S', ' '};
    Put32(b, 124);
    Put32(b, 0x1007);
    Put32(b, height);
    Put32(b, width);
    for (int i = 0; i < 13; ++i)
        Put32(b, i == 2 ? 1 : 0);  // pitch, depth, one mip level, reserved
    Put32(b, 32);
    Put32(b, pf_flags);
    Put32(b, fourcc);
    Put32(b, bits);
    for (std::uint32_t m : masks)
        Put32(b, m);
    Put32(b, 0x1000);
    for (int i = 0; i < 4; ++i)
        Put32(b, 0);
    b.insert(b.end(), texels.begin(), texels.end());
    return b;
}

void SavePictures(const std::filesystem::path& dir) {
    Save(dir / "baseline.jpg", Jpeg(24, 16, false));
    Save(dir / "progressive.jpg", Jpeg(17, 9, true));
    Save(dir / "rgba.png", Png(dir / "scratch.png", 5, 3));
    const Bytes palette = {0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0};
    Save(dir / "bgr24.bmp",
         Bmp(2, 2, 24, 0, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}));
    // Top-down; each row is three 1-byte indices and one pad byte, and the 16-byte palette gives
    // four entries for indices 0 to 3.
    Save(dir / "pal8-topdown.bmp", Bmp(3, -2, 8, 0, palette, {0, 1, 2, 0, 3, 2, 1, 0}));
    Save(dir / "mono.bmp",
         Bmp(3, 1, 1, 0, Bytes(palette.begin(), palette.begin() + 8), {0xA0, 0, 0, 0}));
    Save(dir / "rgb555.bmp", Bmp(2, 1, 16, 0, {}, {0x00, 0x7C, 0xE0, 0x03}));
    Save(dir / "bitfields32.bmp",
         Bmp(1, 1, 32, 3, {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0}, {1, 2, 3, 4}));
    Save(dir / "argb.dds",
         Dds(2, 1, 0x41, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {1, 2, 3, 4, 5, 6, 7, 8}));
    Save(dir / "a8.dds", Dds(2, 1, 0x2, 0, 8, {0, 0, 0, 0xFF}, {7, 9}));
    Save(dir / "dxt1.dds",
         Dds(4, 4, 0x4, 0x31545844, 0, {}, {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0xAA, 0xFF}));
    Bytes dxt5 = {0xFF, 0x00, 0x49, 0x92, 0x24, 0x49, 0x92, 0x24,
                  0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0xAA, 0xFF};
    Save(dir / "dxt5.dds", Dds(4, 4, 0x4, 0x35545844, 0, {}, dxt5));
}

// --- sounds ---

Bytes Wav(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
          const Bytes& data, bool extensible = false) {
    // Samples round up to whole bytes: 24-bit mono gives a 3-byte frame, six 16-bit channels give
    // 12, and 4-bit ADPCM gives 1.
    const std::uint16_t block = std::uint16_t(channels * ((bits + 7) / 8));
    Bytes fmt;
    Put16(fmt, extensible ? 0xFFFE : tag);
    Put16(fmt, channels);
    Put32(fmt, rate);
    Put32(fmt, rate * block);
    Put16(fmt, block);
    Put16(fmt, bits);
    if (extensible) {
        // 22 extra bytes: valid bits (2), channel mask (4) and the 16-byte sub-format GUID, making
        // the fmt chunk 40 bytes instead of 16.
        Put16(fmt, 22);
        Put16(fmt, bits);
        Put32(fmt, 3);
        Put16(fmt, tag);  // the sub-format GUID: the tag, then the standard audio suffix
        const Bytes suffix = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                              0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        fmt.insert(fmt.end(), suffix.begin(), suffix.end());
    }
    Bytes b = {'R', 'I', 'F', 'F'};
    // Counts everything after this field: WAVE plus both chunk headers and bodies; a plain 16-byte
    // fmt with the 96-byte ramp gives 132.
    Put32(b, std::uint32_t(4 + 8 + fmt.size() + 8 + data.size()));
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, std::uint32_t(fmt.size()));
    b.insert(b.end(), fmt.begin(), fmt.end());
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, std::uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

void SaveSounds(const std::filesystem::path& dir) {
    // The same 96 bytes feed every encoding, so the frame count follows the block size: 96 for
    // 8-bit mono, 24 for 16-bit stereo, 32 for 24-bit mono, 12 for each float seed and 8 for six
    // 16-bit channels.
    Bytes ramp;
    for (int i = 0; i < 96; ++i)
        ramp.push_back(std::uint8_t(i * 7));
    Save(dir / "u8-mono.wav", Wav(1, 1, 8000, 8, ramp));
    Save(dir / "s16-stereo.wav", Wav(1, 2, 22050, 16, ramp));
    Save(dir / "s24-mono.wav", Wav(1, 1, 44100, 24, ramp));
    Save(dir / "f32-stereo.wav", Wav(3, 2, 48000, 32, ramp));
    Save(dir / "f64-mono.wav", Wav(3, 1, 48000, 64, ramp));
    Save(dir / "s16-extensible-6ch.wav", Wav(1, 6, 48000, 16, ramp, true));
    Save(dir / "adpcm.wav", Wav(0x11, 1, 22050, 4, ramp));
}

// --- modules and meshes ---

void SaveModules(const std::filesystem::path& dir) {
    const Bytes picture = Bmp(1, 1, 24, 0, {}, {1, 2, 3, 0});
    // A string as ReadStringLength takes it: three marker bytes, short length 2, then two UTF-16
    // units.
    const Bytes document = {0xFF, 0xFE, 0xFF, 2, 'V', 0, 'L', 0};
    // Each entry is a type, either a name such as VLX or a number, then an id and the bytes; ids 6
    // and 107 here and 105 below are among those ReadModule looks up.
    Save(dir / "pe32.dll",
         testing::BuildPe(
             {{u"VLX", 6, picture}, {u"VLX", 107, document}, {std::uint16_t{10}, 1, {1, 2, 3}}})
             .bytes);
    Save(dir / "pe64.scr", testing::BuildPe({{u"VLX", 105, {9, 8, 7}}}, true).bytes);
    Save(dir / "no-resources.dll", testing::BuildPe({}).bytes);
}

void SaveMeshes(const std::filesystem::path& dir) {
    // Each built-in mesh is fetched by id from the common_res.dll pack and saved as
    // builtin-<id>.x.
    for (const auto& mesh : assets::BuiltInMeshes()) {
        const auto bytes = assets::FindBuiltInMesh(u"common_res.dll", mesh.id);
        Save(dir / ("builtin-" + std::to_string(mesh.id) + ".x"),
             Bytes(bytes.begin(), bytes.end()));
    }
    const Bytes text = testing::Bytes(testing::kSquareXText);
    Save(dir / "square-text.x", text);
    Save(dir / "square-binary.x", testing::SquareXBinary());
    Save(dir / "square-tzip.x", testing::CompressX(text, 48));
    Save(dir / "square-bzip.x", testing::CompressX(testing::SquareXBinary(), 64));
    // A hand-written text file: one triangle inside a transformed frame, with normals, a textured
    // material, vertex colours and texture coordinates.
    Save(dir / "parts.x", testing::Bytes(R"(xof 0303txt 0032
template Mesh { <3D82AB44-62DA-11cf-AB39-0020AF71E433> DWORD nVertices; [...] }
Material red { 1.0;0.0;0.0;1.0;; 5.0; 1.0;1.0;1.0;; 0.0;0.0;0.0;; TextureFilename { "red.png"; } }
Frame root {
 FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
 Mesh tri {
  3; 0;0;0;, 1;0;0;, 0;1;0;;
  1; 3;0,1,2;;
  MeshNormals { 1; 0;0;-1;; 1; 3;0,0,0;; }
  MeshMaterialList { 1; 1; 0;; { red } }
  MeshVertexColors { 1; 2; 0.5;0.5;0.5;1.0;;; }
  MeshTextureCoords { 3; 0;0;, 1;0;, 0;1;; }
 }
}
)"));
}

}  // namespace
}  // namespace vellumo

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_file_seeds DIR\n");
        return 1;
    }
    const std::filesystem::path dir = argv[1];
    for (const char* kind : {"image", "wav", "module", "xfile"})
        std::filesystem::create_directories(dir / kind);
    vellumo::SavePictures(dir / "image");
    vellumo::SaveSounds(dir / "wav");
    vellumo::SaveModules(dir / "module");
    vellumo::SaveMeshes(dir / "xfile");
    return 0;
}
