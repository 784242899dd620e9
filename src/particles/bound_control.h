#pragma once

#include <cstdint>
#include <string_view>

#include "archive/item.h"
#include "params/media_param.h"
#include "particles/particle.h"

namespace vellumo {

// What an edge control needs of the flow that offers it a sprite.
struct EdgeOffer {
    ItemRect rect;    // the area in picture pixels
    float step = 0;   // dt: the item's frame step
    float clock = 0;  // τ: the item clock
};

// What a flow does with a sprite at one edge of its area: bring it back in at the opposite
// edge after fading out and waiting (wrap), bounce, or stop, wait and turn back (pause).
class VL_BoundControl : public VL_IOF_Item {
public:
    static constexpr std::u16string_view kClassName = u"VL_BoundControl";
    static constexpr std::uint32_t kVersion = 1;

    enum Edge : int { kNone = -1, kTop = 0, kBottom = 1, kLeft = 2, kRight = 3 };
    enum Behaviour : int { kWrap = 0, kBounce = 1, kPause = 2 };

    VL_BoundControl() = default;
    VL_BoundControl(const VL_BoundControl&) = default;
    VL_BoundControl& operator=(const VL_BoundControl&) = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // Whether this edge takes the sprite this frame: it starts handling a sprite that
    // reaches or leaves it, and goes on with one it handles until that is done. A sprite
    // another edge handles is refused. The sprite's handling edge, hold, waits, re-entered
    // flag and pulse (its fading) live in the sprite.
    bool Offer(Particle& particle, const EdgeOffer& offer) const;

    int edge = kNone;  // not stored: the owning flow says which edge this is
    MediaParamT<std::int32_t> behaviour{kWrap};
    MediaParamT<std::uint32_t> fade_out_time{0};  // milliseconds
    MediaParamT<std::uint32_t> fade_in_time{0};   // milliseconds
    MediaParamT<std::uint32_t> minimum_wait{0};   // milliseconds
    MediaParamT<std::uint32_t> maximum_wait{0};   // milliseconds

private:
    bool Start(Particle& particle, const EdgeOffer& offer) const;
    void Continue(Particle& particle, const EdgeOffer& offer) const;
    // Wholly beyond this edge; reaching over it.
    bool Left(const ItemRect& rect, const Particle& particle) const;
    bool Touches(const ItemRect& rect, const Particle& particle) const;
    // A sprite that has left comes back just beyond the opposite edge, at a random place
    // along it.
    void MoveToOppositeEdge(Particle& particle, const ItemRect& rect) const;
    // Until when a sprite waits, in item clock, from now.
    float WaitUntil(float clock) const;
};

}  // namespace vellumo
