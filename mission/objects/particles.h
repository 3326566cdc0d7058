// Sparks and debris (single pixels that fade) and fireballs (animated,
// distance-scaled images).  The mission keeps 256 and 32 of them; a slot is
// free while life <= 0.  Moving and ageing are the mission step's.
#pragma once

#include <cstdint>

#include "engine/base/trig.h"

struct ImageSlot;

class Particle {
public:
    Vec3 position{};
    Vec3 velocity{};
    int32_t life = 0;

    Particle() = default;
    virtual ~Particle() = default;
    void particle_spawn(const Vec3& p, const Vec3& v, int32_t l) {
        position = p;
        velocity = v;
        life = l;
    }
    virtual void spawn(const Vec3& p, const Vec3& v, int32_t l) { particle_spawn(p, v, l); }
    virtual void draw(int32_t cx, int32_t cy, int32_t cz, int32_t heading, int32_t roll, int32_t pitch) {
        particle_draw(cx, cy, cz, heading, roll, pitch);
    }
    // One pixel, colour 39 - life held to 33..39, inside the drawn rows.
    void particle_draw(int32_t cx, int32_t cy, int32_t cz, int32_t heading, int32_t roll, int32_t pitch) const;
};

// Colour of a particle with this much life left.
constexpr int32_t particle_colour(int32_t life) {
    const int32_t c = 39 - life;
    return c < 33 ? 33 : (c > 39 ? 39 : c);
}

class Explosion : public Particle {
public:
    // First frame and frame count in the image table.
    static constexpr int32_t kFirstFrame = 46;
    static constexpr int32_t kLastFrame = 55;

    ImageSlot* const* images = nullptr;  // the program's image table (128 entries)
    int32_t size_divisor = 10;           // larger draws a larger fireball

    Explosion() = default;
    explicit Explosion(ImageSlot* const* table) : images(table) {}
    void draw(int32_t cx, int32_t cy, int32_t cz, int32_t heading, int32_t roll, int32_t pitch) override {
        explosion_draw(cx, cy, cz, heading, roll, pitch);
    }
    // Frame 55 - life held to 46..55, scaled by depth / size_divisor; a frame
    // the image file did not have draws nothing.  A spent explosion puts
    // its divisor back to 10.
    void explosion_draw(int32_t cx, int32_t cy, int32_t cz, int32_t heading, int32_t roll, int32_t pitch);
};

constexpr int32_t explosion_frame(int32_t life) {
    const int32_t n = 55 - life;
    return n < 46 ? 46 : (n > 55 ? 55 : n);
}
