// Smoke puffs: a pool of 16 points that rise and are drawn as screen-door
// discs shrinking with distance, each for ten drawn frames.
#pragma once

#include "engine/base/trig.h"

#include <cstdint>

constexpr int kEffectCount = 16;

struct Effect {
    int32_t life = 0;    // drawn frames left; active while above 0
    int32_t colour = 0;  // palette index of the disc
    Vec3 position;       // world position, z up
    Vec3 projected;      // offsets and depth of the last projection (radius while drawn)
};

extern Effect effects[kEffectCount];

// Starts a puff in the first free record; nothing when all 16 are active.
void effect_spawn(int32_t x, int32_t y, int32_t z, int32_t colour);
// Raises (by `rise` a drawing; a negative rise sinks), ages and draws every
// active puff for the camera.
void effects_draw(int32_t cx, int32_t cy, int32_t cz, int32_t heading, int32_t roll, int32_t pitch, int32_t rise = 10);
