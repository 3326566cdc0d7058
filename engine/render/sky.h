// The sky: twinkling stars, a sun billboard, a textured band ahead of the
// viewer and a flat ground fill below it, drawn without the z-buffer.  It
// follows the camera's height, roll and pitch; the band not its heading.
#pragma once

#include "engine/base/trig.h"

#include <cstdint>

struct Sky {
    Vec3* stars = nullptr;      // directions; 0 is the sun, 5.. the stars
    uint8_t* phases = nullptr;  // colour phase 0..15 of each star
    uint8_t* sun = nullptr;     // "sky%03d.ktt", 256 x 256, or null
    uint8_t* band = nullptr;    // "skb%03d.ktt", 256 x 256, or null
    int32_t star_count = 100;
};

// Loads the two images and draws the star field from the run-time rand().
Sky* sky_create(int32_t mission);
void sky_free(Sky* sky);
// Camera x and y are not used.
void sky_draw(Sky* sky, int32_t x, int32_t y, int32_t z, int32_t heading, int32_t roll, int32_t pitch);
