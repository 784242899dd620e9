#pragma once

// Helpers for the resource manager's tests: a headless device made current, small images
// of one colour, module files written into temporary folders, and X files as text.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "assets/pictures.h"
#include "platform/gfx/device.h"
#include "platform/gfx/gfx_test_util.h"
#include "platform/modules/pe_builder.h"

namespace vellumo::testing {

// A DDS image of one ARGB colour; the size tells apart where a texture came from.
inline std::vector<std::uint8_t> SolidImage(std::uint32_t width, std::uint32_t height,
                                            std::uint32_t argb) {
    assets::Picture picture;
    picture.width = width;
    picture.height = height;
    for (std::uint32_t i = 0; i < width * height; ++i) {
        picture.bgra.insert(picture.bgra.end(),
                            {std::uint8_t(argb), std::uint8_t(argb >> 8), std::uint8_t(argb >> 16),
                             std::uint8_t(argb >> 24)});
    }
    return assets::EncodeDds(picture);
}

// A folder under the test temporary directory, emptied at start and removed at the end.
class TempFolder {
public:
    explicit TempFolder(const std::string& name)
        : path_(std::filesystem::path(::testing::TempDir()) / ("vellumo_res_" + name)) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& Path() const { return path_; }

    void Write(const std::string& file, const std::vector<std::uint8_t>& bytes) const {
        std::ofstream out(path_ / file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void WriteModule(const std::string& file, const std::vector<PeResource>& resources) const {
        Write(file, BuildPe(resources).bytes);
    }

private:
    std::filesystem::path path_;
};

inline PeResource Vlx(std::uint16_t id, std::vector<std::uint8_t> bytes) {
    return {std::u16string(u"VLX"), id, std::move(bytes)};
}
inline PeResource RcData(std::uint16_t id, std::vector<std::uint8_t> bytes) {
    return {std::uint16_t{10}, id, std::move(bytes)};
}

inline std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// A unit square in the z = 0 plane, two faces clockwise seen from -z, with texture
// coordinates at its corners: the smallest mesh the loader keeps.
inline const char* kSquareX = R"(xof 0303txt 0032
Mesh square {
 4;
 0.0;0.0;0.0;,
 0.0;1.0;0.0;,
 1.0;1.0;0.0;,
 1.0;0.0;0.0;;
 2;
 3;0,1,2;,
 3;0,2,3;;
 MeshTextureCoords {
  4;
  0.0;1.0;,
  0.0;0.0;,
  1.0;0.0;,
  1.0;1.0;;
 }
}
)";

// A headless device made current for the length of a test.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        device_ = gfx::testing::HeadlessDevice(64, 64);
        ASSERT_NE(device_, nullptr);
        gfx::SetCurrentDevice(device_.get());
    }
    void TearDown() override { gfx::SetCurrentDevice(nullptr); }

    gfx::Device& device() { return *device_; }

private:
    std::unique_ptr<gfx::Device> device_;
};

}  // namespace vellumo::testing
