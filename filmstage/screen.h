// The shooting stages' screen layer over the film module's 320 x 200 back
// buffer: the clipped pixel and the unclipped fill (pitch 320), fonts and
// stage text, the static HUD overlay, the mouse calls and the effect player
// that takes over a busy voice.
#pragma once

#include <cstdint>

struct ModSample;

namespace stage {

// The back buffer's picture (320 x 200, 320 bytes a row); null before
// stage_gfx_init.
uint8_t* backbuf();

// Border 0, the film module's stage view and back buffer, the sine tables,
// the 2D routines pointed at the back buffer, then the fonts; the font
// result (stage_fonts_load).
int stage_gfx_init();
void stage_gfx_shutdown();
// HXBHAN.FON and HXBENG.FON, read-only: 0, or 1 / 2 for the file missing.
int stage_fonts_load();

// Plots when 0 < x < 320 and 0 < y < 200.
void put_pixel_320(int32_t x, int32_t y, int32_t colour);
// Rows y1..y2, each |x2 - x1| bytes from column x1; bytes that would fall
// outside the picture are dropped.
void fill_rect_unclipped(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);

// Johab syllables 16 pixels apart, ASCII glyphs 10 apart ('a' 6); the
// string's length.
int32_t stage_text_draw(int32_t x, int32_t y, const char* text, int32_t colour);

// The HUD overlay: brackets, heading and pitch tapes, altitude scale, gauge
// and percent bars; arrows where a value moved since the last call.  A
// gauge maximum of 0 draws no gauge pointer or bar.
void stage_hud_draw(int32_t altitude, int32_t heading, int32_t pitch, int32_t gauge, int32_t percent, int32_t gauge_max,
                    int32_t highlight);
// The values of the last call (0 at start).
extern int32_t hud_last_altitude, hud_last_heading, hud_last_pitch;

// INT 33h: reset; buttons (bit 0 left); motion counts since the last call.
void stage_mouse_reset();
void stage_mouse_buttons(uint16_t* buttons);
void stage_mouse_motion(int16_t* dx, int16_t* dy);

// Plays on the first idle effect voice (0..2), else stops a random one of
// them and takes it; the voice, or -1 with sound off or no sample.
int sfx_play_steal(int32_t volume, int32_t loop_flag, ModSample* sample);

}  // namespace stage
