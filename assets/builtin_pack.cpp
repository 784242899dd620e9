#include "builtin_pack.h"

#include <iterator>
#include <mutex>
#include <thread>
#include <utility>

#include "meshes.h"
#include "pictures.h"

namespace vellumo::assets {

namespace {

using Painter = std::vector<std::uint8_t> (*)();

struct Entry {
    BuiltInId id;
    Painter paint;
};

// Sizes follow what the items expect of the pictures: a 4:3 landscape, square overlays, a
// glyph strip of square slots, 256 x 256 bump maps as documents carry them.
const Entry kEntries[] = {
    {{kCommonModule, 5, "landscape: sky, sun and hills"},
     [] { return EncodeDds(PaintLandscape(1024, 768)); }},
    {{kCommonModule, 6, "picture frame"}, [] { return EncodeDds(PaintPictureFrame(512)); }},
    {{kCommonModule, 7, "flame pattern of the flame light"},
     [] { return EncodeDds(PaintFirePattern(256, 256, 7)); }},
    {{kCommonModule, 8, "fire noise"}, [] { return EncodeDds(PaintGreyNoise(256, 8, false)); }},
    {{kCommonModule, 40, "glyph sheet, 32 slots"},
     [] { return EncodeDds(PaintGlyphSheet(64, 32)); }},
    {{kCommonModule, 58, "glass ball highlight 1"},
     [] { return EncodeDds(PaintHighlight(256, 1)); }},
    {{kCommonModule, 59, "glass ball highlight 2"},
     [] { return EncodeDds(PaintHighlight(256, 2)); }},
    {{kCommonModule, 60, "glass ball stand"}, [] { return EncodeDds(PaintStand(256, 128)); }},
    {{kCommonModule, 62, "noise bump map (V8U8)"},
     [] { return EncodeDds(PaintNoiseBump(256, 62)); }},
    {{kCommonModule, 71, "clock face"}, [] { return EncodeDds(PaintClockFace(512)); }},
    {{kCommonModule, 72, "clock hands"}, [] { return EncodeDds(PaintClockHands(64, 256)); }},
    {{kCommonModule, 89, "water ripple bump map (V8U8)"},
     [] { return EncodeDds(PaintRippleBump(256)); }},
    {{kCommonModule, 93, "flame pattern of the fire brush"},
     [] { return EncodeDds(PaintFirePattern(256, 256, 93)); }},
    {{kCommonModule, 95, "discharge arc"}, [] { return EncodeDds(PaintArc(256, 64, false)); }},
    {{kCommonModule, 98, "jagged discharge arc"},
     [] { return EncodeDds(PaintArc(256, 64, true)); }},
    {{u"", 2, "grey noise 512 x 512"}, [] { return EncodeDds(PaintGreyNoise(512, 2, true)); }},
    {{u"", 5, "loading splash"}, [] { return EncodeDds(PaintSplash(512)); }},
};

bool EqualsIgnoreAsciiCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// Painted once and kept: the bytes must outlive every texture made from them only while
// loading, but keeping them makes a second manager's request free.
struct Painted {
    std::once_flag once;
    std::vector<std::uint8_t> bytes;
};

// Initialised before any code runs and destroyed after the painting thread has ended.
Painted g_painted[std::size(kEntries)];

std::span<const std::uint8_t> Paint(const Entry& entry) {
    Painted& painted = g_painted[&entry - kEntries];
    std::call_once(painted.once, [&] { painted.bytes = entry.paint(); });
    return painted.bytes;
}

bool IsSplash(const Entry& entry) {
    return entry.id.module.empty() && entry.id.id == 5;
}

}  // namespace

std::span<const std::uint8_t> FindBuiltInResource(std::u16string_view module, std::uint32_t id) {
    for (const Entry& e : kEntries) {
        if (e.id.id == (id & 0xFFFF) && EqualsIgnoreAsciiCase(e.id.module, module))
            return Paint(e);
    }
    return FindBuiltInMesh(module, id);
}

void StartPaintingAhead(PaintAhead what) {
    // Ends (stopped, then joined) when the process does, before the pictures it paints into.
    static std::jthread painter([what](std::stop_token stop) {
        try {
            std::vector<const Entry*> order;
            for (const Entry& e : kEntries) {
                if (IsSplash(e))
                    order.insert(order.begin(), &e);  // shown first, while the scene loads
                else if (what == PaintAhead::Everything)
                    order.push_back(&e);
            }
            for (const Entry* e : order) {
                if (stop.stop_requested())
                    return;
                Paint(*e);
            }
        } catch (...) {
            // Out of memory: whoever asks for a picture not painted yet paints it and is told.
        }
    });
}

std::span<const BuiltInId> BuiltInResources() {
    static const std::vector<BuiltInId> ids = [] {
        std::vector<BuiltInId> out;
        for (const Entry& e : kEntries)
            out.push_back(e.id);
        return out;
    }();
    return ids;
}

}  // namespace vellumo::assets
