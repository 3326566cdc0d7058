// A mission's land file as the briefing shows it: the object map and up to
// 256 placement records whose map positions are turned into positions on
// the 640 x 400 briefing picture, with the first target found.
#pragma once

#include <cstdint>

#include "engine/render/terrain.h"

// An object map whose records hold picture positions (position.x and
// position.y) and whose state words carry the briefing's target reveal.
class LandMap : public ObjectMap {
public:
    // Reads the land file (1080-byte header, 256 x 256 map, records of eight
    // int32): 1 when it opened, also when short; 0 when it cannot be opened
    // (the map is then unchanged).
    int32_t load(const char* name) override;

    // Index of the target revealed last (-1: none).
    int32_t& reveal_cursor() { return state[1]; }
    // Index for which the zoom box was last started (-1 at first).
    int32_t& zoomed_index() { return state[2]; }
    // Half-size added round the current target's box, counting down.
    int32_t& zoom() { return state[3]; }
    // reveal_cursor as the load left it.
    int32_t& first_target() { return state[4]; }
};

// A record whose type code is above 100 is a target.
constexpr int32_t kTargetCodeAbove = 100;

// Picture position of a map position: x = (v / 10) x 5 / 255 + 50 and
// y = (v / 10) x 3 / 255 + 50, integer divisions.
int32_t land_picture_x(int32_t v);
int32_t land_picture_y(int32_t v);

int32_t land_map_load(LandMap* map, const char* name);
