#include "filmstage/palette.h"

#include <algorithm>

#include "engine/base/palette.h"
#include "platform/pc.h"

namespace stage {

uint8_t stage_palette[768] = {};

namespace {

// The file's first 768 bytes (fewer when it is shorter) over stage_palette;
// false when it cannot be read.
bool palette_take(const char* file) {
    auto data = pc::read_file(file);
    if (!data) return false;
    std::copy_n(data->begin(), std::min<size_t>(data->size(), sizeof stage_palette), stage_palette);
    return true;
}

}  // namespace

void palette_read(const char* file) { palette_take(file); }

void palette_show_range(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, 255);
    dac_write_range(first, last - first + 1, stage_palette + 3 * first);
}

void palette_load_254(const char* file) {
    if (!palette_take(file)) return;
    dac_write_range(0, 255, stage_palette);
    for (int k = 0; k < 3; ++k) pc::outp(0x3C9, 0);
}

}  // namespace stage
