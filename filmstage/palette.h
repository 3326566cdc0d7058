// The stages' working palette (768 bytes of 6-bit components) and its
// writes to the DAC.
#pragma once

#include <cstdint>

namespace stage {

extern uint8_t stage_palette[768];

// The file's 768 bytes into stage_palette (from disk); the DAC is not
// touched.  A missing file changes nothing.
void palette_read(const char* file);
// DAC colours first..last from stage_palette (nothing when last < first).
void palette_show_range(int first, int last);
// palette_read, then DAC colours 0..254 from it and colour 255 black.
void palette_load_254(const char* file);

}  // namespace stage
