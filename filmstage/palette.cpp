#include "filmstage/palette.h"

#include <algorithm>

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
    pc::outp(0x3C8, uint8_t(first));
    for (int c = first; c <= last; ++c)
        for (int k = 0; k < 3; ++k) pc::outp(0x3C9, stage_palette[3 * c + k]);
}

void palette_load_254(const char* file) {
    if (!palette_take(file)) return;
    pc::outp(0x3C8, 0);
    for (int i = 0; i < 255 * 3; ++i) pc::outp(0x3C9, stage_palette[i]);
    for (int k = 0; k < 3; ++k) pc::outp(0x3C9, 0);
}

}  // namespace stage
