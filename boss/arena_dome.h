// The boss arena: a wire-frame half sphere of radius 16 R on the floor,
// centred on (16 R, 16 R, 0), whose edge colours run round every frame.  It
// stands where the mission program keeps its terrain and also holds the
// arena's object map ("boss.lnd").
#pragma once

#include <cstdint>

class ObjectMap;

struct ArenaDome {
    static constexpr int kRings = 10;      // latitudes 0, 10, ... 90
    static constexpr int kMeridians = 21;  // longitudes 0, 18, ... 360
    static constexpr int kPoints = kRings * kMeridians;

    int32_t unit = 1000;  // R
    int32_t stage_number = 0;
    ObjectMap* objects = nullptr;  // owned
    // Point (ring i, meridian m) at (x[i + 10 m], y[i + 10 m], heights[i]).
    int32_t x[kPoints] = {};
    int32_t y[kPoints] = {};
    int32_t heights[kRings] = {};
    int32_t colours[10] = {0, 0, 16, 17, 15, 31, 31, 15, 17, 16};
    int32_t counter = 0;  // 0..24999, one step a drawing

    ArenaDome() = default;
    ~ArenaDome();
    ArenaDome(const ArenaDome&) = delete;
    ArenaDome& operator=(const ArenaDome&) = delete;
};

constexpr int arena_point(int ring, int meridian) { return ring + ArenaDome::kRings * meridian; }

// The point tables from the sine tables (trig_init must have run).
void arena_dome_build(ArenaDome& dome, int32_t stage_number);
// Reads the object map; an empty map (no records) when the file is missing.
void arena_dome_load_objects(ArenaDome& dome, const char* name);
// Edge colour index (0..9) of the first edge of quad (ring i, meridian m)
// for a counter value.
int32_t arena_quad_colour(int32_t ring, int32_t meridian, int32_t counter);
// One step of the counter, then the quads of rings 0..8 as lines about the
// view centre (320, 200); a quad with a corner behind the camera is left out.
void arena_dome_draw(ArenaDome& dome, int32_t cx, int32_t cy, int32_t cz, int32_t heading, int32_t roll, int32_t pitch);
