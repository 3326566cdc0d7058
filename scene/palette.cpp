#include "engine/base/palette.h"
#include "scene/draw.h"

namespace scene {

// The base routines are these ones: the same file reads, the same fade
// values, and a missing file already leaves palette and DAC alone.
int palette_load_hall(const char* file) { return palette_load(file); }

void palette_file_load(const char* file) { palette_read(file); }

void palette_fade_step2() { palette_fade_in_step(); }

}  // namespace scene
