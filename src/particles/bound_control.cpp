/*
 * Decides, one edge at a time, what happens to a sprite at the border of a flow's area. Offer
 * routes each sprite: an edge keeps a sprite it already handles, refuses one handled by another
 * edge, and otherwise Start checks whether the behaviour's trigger holds. Continue then runs the
 * behaviour frame by frame until it releases the sprite by setting its handling edge back to
 * kNone. All per-sprite progress (handling edge, wait end, waited time, hold, re-entered flag,
 * pulse) is kept in the particle's own fields, so one const control can serve every sprite.
 */
#include "particles/bound_control.h"

#include <algorithm>
#include <cmath>

#include "params/random.h"

namespace vellumo {

// The version is not used; fields are read in the order WriteRecord writes them. The edge is not
// part of the record.
void VL_BoundControl::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    behaviour.ReadValue(ar, "behaviour");
    fade_out_time.ReadValue(ar, "fade-out time");
    fade_in_time.ReadValue(ar, "fade-in time");
    minimum_wait.ReadValue(ar, "minimum wait");
    maximum_wait.ReadValue(ar, "maximum wait");
}

void VL_BoundControl::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    behaviour.WriteValue(ar, "behaviour");
    fade_out_time.WriteValue(ar, "fade-out time");
    fade_in_time.WriteValue(ar, "fade-in time");
    minimum_wait.WriteValue(ar, "minimum wait");
    maximum_wait.WriteValue(ar, "maximum wait");
}

// [SECTION] Run time

namespace {

// What a sprite carries for the edges (the particle's family fields).
std::int32_t& HandlingEdge(Particle& p) {
    // These accessors reuse general particle fields as edge state; another user of index, counter,
    // value2, value3 or flag on the same sprite would clash with it.
    return p.index;
}
std::int32_t& Reentered(Particle& p) {
    return p.counter;
}
float& WaitEnd(Particle& p) {
    return p.value2;
}
float& Waited(Particle& p) {
    return p.value3;
}
std::uint8_t& Held(Particle& p) {
    return p.flag;
}

bool Horizontal(int edge) {
    return edge == VL_BoundControl::kLeft || edge == VL_BoundControl::kRight;
}

// The sprite's position, stream factor and half extent along the axis an edge crosses, and
// the area's near and far sides on it.
struct Axis {
    float& position;
    float& stream_factor;
    float half_extent;
    float near_side, far_side;
};

// The position and stream factor are references into the particle, so writes through the returned
// Axis change the sprite. Half extents are taken with fabs because a half width may carry a sign.
Axis AxisOf(int edge, Particle& p, const ItemRect& r) {
    if (Horizontal(edge))
        return {p.position.x, p.auxiliary.x, std::fabs(p.half_width), r.left, r.right};
    return {p.position.y, p.auxiliary.y, std::fabs(p.half_height), r.top, r.bottom};
}

}  // namespace

// An edge outside the four named ones never counts as left or touched.
bool VL_BoundControl::Left(const ItemRect& rect, const Particle& particle) const {
    switch (edge) {
        case kTop:
            return FullyAbove(rect, particle);
        case kBottom:
            return FullyBelow(rect, particle);
        case kLeft:
            return FullyLeft(rect, particle);
        case kRight:
            return FullyRight(rect, particle);
        default:
            return false;
    }
}

bool VL_BoundControl::Touches(const ItemRect& rect, const Particle& particle) const {
    switch (edge) {
        case kTop:
            return PastTopEdge(rect, particle);
        case kBottom:
            return PastBottomEdge(rect, particle);
        case kLeft:
            return PastLeftEdge(rect, particle);
        case kRight:
            return PastRightEdge(rect, particle);
        default:
            return false;
    }
}

// Limits are milliseconds, turned into seconds: minimum 500 and maximum 1500 give a wait ending
// between clock + 0.5 and clock + 1.5.
float VL_BoundControl::WaitUntil(float clock) const {
    return clock + RandomRange(static_cast<float>(minimum_wait.Value()) * 0.001f,
                               static_cast<float>(maximum_wait.Value()) * 0.001f);
}

// Left edge, r.right 800, half width 20: x becomes 819, putting the sprite's left side at 799, one
// pixel inside the area.
void VL_BoundControl::MoveToOppositeEdge(Particle& p, const ItemRect& r) const {
    const float hw = std::fabs(p.half_width), hh = std::fabs(p.half_height);
    switch (edge) {
        case kTop:
            p.position.y = r.bottom + hh - 1;
            break;
        case kBottom:
            p.position.y = r.top - hh + 1;
            break;
        case kLeft:
            p.position.x = r.right + hw - 1;
            break;
        case kRight:
            p.position.x = r.left - hw + 1;
            break;
        default:
            return;
    }
    // The coordinate along the edge is drawn anew, so a sprite does not come back at the place it
    // left.
    if (Horizontal(edge))
        p.position.y = RandomRange(r.top, r.bottom);
    else
        p.position.x = RandomRange(r.left, r.right);
}

// A sprite nobody handles is tried for a start; Start leaves the handling edge unchanged when it
// declines.
bool VL_BoundControl::Offer(Particle& particle, const EdgeOffer& offer) const {
    const std::int32_t handler = HandlingEdge(particle);
    if (handler == edge) {
        Continue(particle, offer);
        return true;
    }
    if (handler != kNone)
        return false;
    return Start(particle, offer);
}

// Wrap and pause trigger only once the sprite is wholly beyond the edge; bounce triggers as soon
// as it reaches over it.
bool VL_BoundControl::Start(Particle& particle, const EdgeOffer& offer) const {
    switch (behaviour.Value()) {
        case kWrap:
            if (!Left(offer.rect, particle))
                return false;
            // Still visible: fade out first. Faded: come back in at the other side.
            if (!(particle.pulse > 0)) {
                // Re-entered tells Continue to wait out the pause and fade the sprite back in.
                MoveToOppositeEdge(particle, offer.rect);
                Reentered(particle) = 1;
            }
            break;
        case kBounce:
            if (!Touches(offer.rect, particle))
                return false;
            // Reverses the sprite's stream factor on the axis this edge crosses, turning it back
            // inward.
            AxisOf(edge, particle, offer.rect).stream_factor *= -1;
            break;
        case kPause:
            if (!Left(offer.rect, particle))
                return false;
            AxisOf(edge, particle, offer.rect).stream_factor *= -1;
            // The wait is measured by adding frame steps to Waited, starting from the clock now,
            // until it passes WaitEnd.
            WaitEnd(particle) = WaitUntil(offer.clock);
            Waited(particle) = offer.clock;
            Held(particle) = 1;
            break;
        default:
            return false;  // a behaviour this player does not know leaves the sprite alone
    }
    HandlingEdge(particle) = edge;
    return true;
}

void VL_BoundControl::Continue(Particle& particle, const EdgeOffer& offer) const {
    const float dt = offer.step;
    Axis axis = AxisOf(edge, particle, offer.rect);
    switch (behaviour.Value()) {
        case kWrap:
            // After re-entry: wait, then fade in, and release the sprite once fully visible.
            if (Reentered(particle) != 0) {
                Waited(particle) += dt;
                if (!(WaitEnd(particle) < Waited(particle)))
                    return;
                Held(particle) = 0;
                if (particle.pulse < 1) {
                    const std::uint32_t fade = fade_in_time.Value();
                    // Fade-in 500 ms with a 0.02 s step adds 0.04 per frame, reaching 1 after 25
                    // frames; a zero fade shows at once.
                    particle.pulse =
                        fade == 0 ? 1 : std::min(1.0f, particle.pulse + dt * 1000 / fade);
                }
                if (particle.pulse >= 1) {
                    HandlingEdge(particle) = kNone;
                    Reentered(particle) = 0;
                }
            } else if (particle.pulse > 0) {
                const std::uint32_t fade = fade_out_time.Value();
                // Fade-out 250 ms with a 0.05 s step takes 0.2 off per frame.
                particle.pulse = fade == 0 ? 0 : std::max(0.0f, particle.pulse - dt * 1000 / fade);
            } else {
                // Faded out: the edge lets go and the wait starts here; the next Offer runs Start
                // again, which, with the pulse at 0, moves the sprite across.
                HandlingEdge(particle) = kNone;
                WaitEnd(particle) = WaitUntil(offer.clock);
                Waited(particle) = offer.clock;
                Held(particle) = 1;
            }
            return;
        case kBounce:
            // Pulls the sprite back fully inside: right side 800, half extent 20, position 805
            // becomes 779.
            if (axis.far_side - axis.half_extent < axis.position)
                axis.position = axis.far_side - axis.half_extent - 1;
            if (axis.near_side + axis.half_extent > axis.position)
                axis.position = axis.near_side + axis.half_extent + 1;
            // Released only once it no longer reaches over the edge, so one bounce is not reversed
            // again next frame.
            if (!Touches(offer.rect, particle))
                HandlingEdge(particle) = kNone;
            return;
        case kPause:
            // Keeps the waiting sprite from drifting far out: far side 800, half extent 20,
            // position 830 becomes 819.
            if (axis.position > axis.far_side + axis.half_extent)
                axis.position = axis.far_side + axis.half_extent - 1;
            if (axis.near_side - axis.half_extent > axis.position)
                axis.position = axis.near_side - axis.half_extent + 1;
            Waited(particle) += dt;
            // When the wait is over the hold ends; the edge lets go once the reversed sprite is no
            // longer wholly beyond it.
            if (WaitEnd(particle) < Waited(particle)) {
                Held(particle) = 0;
                if (!Left(offer.rect, particle))
                    HandlingEdge(particle) = kNone;
            }
            return;
        default:
            // An unknown behaviour releases any sprite it holds.
            HandlingEdge(particle) = kNone;
            return;
    }
}

}  // namespace vellumo
