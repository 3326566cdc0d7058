// Palettes, fades and the VGA DAC.
//
// A palette is 768 bytes: 256 colours of red, green, blue, 6-bit values
// (0..63).  Colour index = hue x 16 + shade.  The working palette is the one
// loaded, faded and programmed; the backup palette is a saved copy of it;
// the fade palette is what a fade-in shows (black at start).
#pragma once

#include <cstdint>

constexpr int kPaletteSize = 768;

extern uint8_t working_palette[kPaletteSize];
extern uint8_t backup_palette[kPaletteSize];
extern uint8_t fade_palette[kPaletteSize];

// "myp.pal" into the working palette; DAC 0..254 from it, 255 black.
void palette_load_default();
// 1, or 0 with palette and DAC unchanged when the file cannot be opened.
int palette_load(const char* name);
// Into the working palette only, colour 0 then set black; no DAC change.
void palette_read(const char* name);
void palette_backup();
void palette_restore();
// DAC from the working palette.
void palette_fade_step();
// Working palette 2 steps toward black (32 steps reach black), then DAC.
void palette_fade_out_step();
// Fade palette 2 steps toward the working palette, then DAC from it.
void palette_fade_in_step();
void dac_write_palette(const uint8_t* palette);
// DAC colours first .. first + count - 1 from rgb (3 bytes each).
void dac_write_range(int first, int count, const uint8_t* rgb);
void dac_set_colour(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
