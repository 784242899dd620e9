#pragma once

#include <array>
#include <cstdint>

#include "platform/math/vector.h"

namespace vellumo {

class VL_BaseSpriteProp;
class VL_ParticleSystemCtrl;

// One sprite of a particle system. The render object owns the list; the item's families
// fill and step the records, and every rebuild turns the first ones into quads.
struct Particle {
    Vec3 auxiliary;                   // free for the family; zero at birth
    Vec3 velocity;                    // pixels per second
    Vec3 position{100, 100, 0};       // centre of the sprite, picture pixels
    float scale = 1.0f;               // random size factor of this sprite
    std::array<float, 16> scratch{};  // family scratch
    float tex_top = 0, tex_bottom = 1.0f;
    float tex_left = 0, tex_right = 1.0f;
    float half_width = 0;  // negative: the sprite is mirrored left to right
    float half_height = 0;
    float aspect = 1.0f;  // height / width of one frame of the picture
    Vec3 right_axis{1, 0, 0};
    Vec3 down_axis{0, 1, 0};
    float pulse = 1.0f;
    float last_turn_time = 0;  // time of the last random course change
    float value1 = 0;
    std::int32_t index = -1;
    std::int32_t counter = 0;
    float value2 = 0;
    float value3 = 0;
    std::uint8_t flag = 0;
    std::uint32_t colour = 0;  // ARGB vertex colour
    float pulse_step = 0;      // signed pulse rate of this sprite
};

// The rectangle of an item in picture pixels: its area's fractions times the image size.
struct ItemRect {
    float left = 0, right = 0, top = 0, bottom = 0;
};
ItemRect CurrentItemRect(const VL_BaseSpriteProp& item);

// [SECTION] Shared per-particle operations

// The shared birth: cleared motion, the picture's aspect (one strip frame when strip
// animated), default axes, the position (100, 100), a random scale factor, the half extents.
void BirthParticle(const VL_BaseSpriteProp& item, Particle& particle);
// Family values, the pulse (1.0, with a pulse step of random sign) and the colour.
void ResetParticleState(const VL_BaseSpriteProp& item, Particle& particle);
// Half extents from the size, the scale factor and the aspect: the longer side of the
// sprite is size × scale.
void SizeParticle(std::uint32_t size, Particle& particle);
// ARGB from the tint (stored with red in the low byte), with alpha = transparency byte ×
// pulse, truncated, low 8 bits.
void ColorParticle(const VL_BaseSpriteProp& item, Particle& particle);
// Moves the pulse by one frame step and turns it round at its bounds; with `rebirth` a
// sprite whose pulse falls below the minimum is born again first.
enum class PulseRebirth { No, Yes };
void PulseParticle(VL_ParticleSystemCtrl& item, Particle& particle, PulseRebirth rebirth);

// rand() / 32767: a random value of [0, 1].
float RandomUnit();
// `v` turned about z by `radians`, as the picture's axes turn: (1, 0) goes to (cos, sin).
Vec3 TurnAboutZ(Vec3 v, float radians);
// The horizontal part of a down axis leaning from upright: 1 / tan(180° − lean), bounded so
// that a lean of 0° or 180° gives a very slanted but finite sprite.
float SlantOfLean(float lean_degrees);

// [SECTION] Bounds tests against the item's rectangle

// Wholly outside one side (absolute half extents).
bool FullyLeft(const ItemRect& r, const Particle& p);
bool FullyRight(const ItemRect& r, const Particle& p);
bool FullyAbove(const ItemRect& r, const Particle& p);
bool FullyBelow(const ItemRect& r, const Particle& p);
// Reaching over one edge (signed half extents).
bool PastLeftEdge(const ItemRect& r, const Particle& p);
bool PastRightEdge(const ItemRect& r, const Particle& p);
bool PastTopEdge(const ItemRect& r, const Particle& p);
bool PastBottomEdge(const ItemRect& r, const Particle& p);

}  // namespace vellumo
