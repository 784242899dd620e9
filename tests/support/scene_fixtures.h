#pragma once

// Hand-made bytes of the records of the document's top level: camera, image layer, slide,
// audio file, resource-manager entries. Each helper writes one record (or value) exactly as
// its layout reads, so a fixture can be checked against the layout by eye.

#include <cstdint>
#include <string_view>

#include "support/fixture_bytes.h"

namespace vellumo::testing {

inline constexpr std::u16string_view kCommonRes = u"common_res.dll";

// "VL_TimeLineControl" version 1 with the defaults: always visible, no windows.
inline FixtureBytes& DefaultTimelineRecord(FixtureBytes& b) {
    return b.Record(u"VL_TimeLineControl", 1)
        .I32(0)
        .I32(0)
        .U32(100)
        .U32(100)
        .U32(100)
        .U32(100)
        .U32(50)
        .U32(50)
        .U32(0);
}

struct CameraValues {
    std::int32_t mode = 0;
    std::uint32_t zoom = 120;
    std::uint32_t speed = 50;
    std::u16string_view frame_module = kCommonRes;
    std::int64_t frame_id = 6;
};

// "VLM_Camera": mode, zoom, speed; from version 2 the frame image link.
inline FixtureBytes& CameraRecord(FixtureBytes& b, const CameraValues& v = {},
                                  std::uint32_t version = 2) {
    b.Record(u"VLM_Camera", version).I32(v.mode).U32(v.zoom).U32(v.speed);
    if (version >= 2)
        b.Link(v.frame_module, v.frame_id);
    return b;
}

struct LayerValues {
    std::u16string_view image_name = kCommonRes;
    std::int64_t image_value = 5;
    CameraValues camera;
};

// "VL_2D_Light": nothing at version 1; the image link from 2; the camera record from 3.
inline FixtureBytes& LayerRecord(FixtureBytes& b, const LayerValues& v = {},
                                 std::uint32_t version = 3) {
    b.Record(u"VL_2D_Light", version);
    if (version >= 2)
        b.Link(v.image_name, v.image_value);
    if (version >= 3)
        CameraRecord(b, v.camera);
    return b;
}

struct SlideValues {
    std::uint32_t fade_in = 1;
    std::uint32_t fade_out = 1;
    std::uint32_t display_time = 10;
    std::int32_t fourth = 0;
    std::u16string_view name = u"Slide 0";
    std::uint32_t sixth = 10;
};

// "VL_SlideContainer" up to its image layer: the timing, the name and, from version 3, the
// sixth value. The caller appends the layer record and the item lists.
inline FixtureBytes& SlideHead(FixtureBytes& b, const SlideValues& v = {},
                               std::uint32_t version = 3) {
    b.Record(u"VL_SlideContainer", version)
        .U32(v.fade_in)
        .U32(v.fade_out)
        .U32(v.display_time)
        .I32(v.fourth)
        .Str(v.name);
    if (version > 2)
        b.U32(v.sixth);
    return b;
}

// "VL_AudioFile": name, then the data block (size, bytes, path).
inline FixtureBytes& AudioFileRecord(FixtureBytes& b, std::u16string_view name,
                                     std::initializer_list<std::uint8_t> bytes,
                                     std::u16string_view path) {
    return b.Record(u"VL_AudioFile", 1)
        .Str(name)
        .U32(static_cast<std::uint32_t>(bytes.size()))
        .Bytes(bytes)
        .Str(path);
}

// A resource file (id, module, size, bytes, name), as the manager's tables store them.
inline FixtureBytes& ResourceFile(FixtureBytes& b, std::int32_t id, std::u16string_view module,
                                  std::initializer_list<std::uint8_t> bytes,
                                  std::u16string_view name) {
    return b.I32(id)
        .Str(module)
        .U32(static_cast<std::uint32_t>(bytes.size()))
        .Bytes(bytes)
        .Str(name);
}

}  // namespace vellumo::testing
