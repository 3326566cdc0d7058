// The scene library's line, ellipse, palette and colour-pulse routines.
#pragma once

#include <cstdint>

namespace scene {

// A line of n + 1 points (n the larger of |dx| and |dy|, up to 700 steps)
// plotted through the pixel target.  Nothing for a single point, for more
// than 700 steps, or when both ends lie beyond the same edge.
void draw_line_hall(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour);
// The base library's draw_rect with draw_line_hall for its four edges, in
// the order top, bottom, left, right; every edge includes both corners.
void draw_rect_hall(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour);
// The longest line draw_line_hall draws, in steps.
constexpr int32_t kHallLineSteps = 700;
// Ellipse outline of 36 shaded chords around (cx, cy).
void draw_ellipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t colour);

// The target palette is the base library's working_palette, the working
// palette of the fades its fade_palette (engine/base/palette.h).
// Palette file (768 bytes of 6-bit values) into the target palette, then all
// 256 DAC colours from it.  A missing file changes nothing; 0 then, else 1.
int palette_load_hall(const char* file);
// Palette file into the target palette with colour 0 black; no DAC write.
// A missing file changes nothing.
void palette_file_load(const char* file);
// One fade-in step of the working palette toward the target palette (at
// most 2 a component), then all 256 DAC colours from the working palette.
void palette_fade_step2();

// A colour pulse: level += step; at or below `low` the level becomes
// `low_level` and the step +rise; at or above `high` the level becomes
// `high_level` and the step -fall.  Each screen keeps its own level and step.
struct PulseRule {
    int32_t low, low_level, rise;
    int32_t high, high_level, fall;
};
// 0, 4, ..., 60, 63, 59, ..., 3, 0, 4, ...
constexpr PulseRule kRedPulse{0, 0, 4, 63, 63, 4};
// The data room's slot cursor: 2..6, turning back to 3 and 5.
constexpr PulseRule kSlotPulse{1, 3, 1, 7, 5, 1};
// The technical room's glowing colours: 1..4, turning back to 2 and 3.
constexpr PulseRule kGlowPulse{0, 2, 1, 5, 3, 1};
void pulse_step(int32_t& level, int32_t& step, const PulseRule& rule);

// Red pulse of DAC colour 14 (kRedPulse), on the caller's level and step or
// on the library's own.
extern int32_t dac_pulse_level;
extern int32_t dac_pulse_step;
void dac_pulse_14(int32_t& level, int32_t& step);
void dac_pulse_14();

}  // namespace scene
