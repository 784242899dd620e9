#pragma once

// Vellumo's own resource pack: the pictures that items name by module id by default
// ("common_res.dll" 5, 6, 7, 8, 40, ...), and the executable's own splash (5) and grey noise
// (2). Each is painted by code in pictures.cpp the first time it is asked for (or ahead of
// time, see StartPaintingAhead) and kept for the life of the process; the same id always
// gives the same bytes. Pictures are handed out as DirectDraw Surface files (A8R8G8B8,
// X8R8G8B8 or V8U8), which the image loader reads without decoding.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vellumo::assets {

inline constexpr std::u16string_view kCommonModule = u"common_res.dll";

// The bytes of a built-in resource of a module (compared without regard to ASCII case; an
// empty name is the executable's own). Pictures, or the meshes of meshes.h as X files. Empty
// when the pack has no such resource.
std::span<const std::uint8_t> FindBuiltInResource(std::u16string_view module, std::uint32_t id);

// Starts painting pictures of the pack on a thread of its own, so that they are ready when
// first asked for: the splash, or every picture (for the built-in demo, which shows most of
// them). A request for a picture being painted waits for it; the thread stops between
// pictures when the process ends. Calls after the first do nothing.
enum class PaintAhead { Splash, Everything };
void StartPaintingAhead(PaintAhead what);

struct BuiltInId {
    std::u16string_view module;
    std::uint32_t id;
    std::string_view what;
};
// Every picture of the pack.
std::span<const BuiltInId> BuiltInResources();

}  // namespace vellumo::assets
