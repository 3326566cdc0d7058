#include "filmstage/palette.h"

#include <algorithm>
#include <cstring>

#include "platform/pc.h"

namespace stage {

uint8_t stage_palette[768] = {};

void palette_read(const char* file) {
    auto data = pc::read_file(file);
    if (!data) return;
    std::memcpy(stage_palette, data->data(), std::min<size_t>(data->size(), sizeof stage_palette));
}

void palette_show_range(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, 255);
    pc::outp(0x3C8, uint8_t(first));
    for (int c = first; c <= last; ++c)
        for (int k = 0; k < 3; ++k) pc::outp(0x3C9, stage_palette[3 * c + k]);
}

void palette_load_254(const char* file) {
    auto data = pc::read_file(file);
    if (!data) return;
    std::memcpy(stage_palette, data->data(), std::min<size_t>(data->size(), sizeof stage_palette));
    pc::outp(0x3C8, 0);
    for (int i = 0; i < 255 * 3; ++i) pc::outp(0x3C9, stage_palette[i]);
    for (int k = 0; k < 3; ++k) pc::outp(0x3C9, 0);
}

}  // namespace stage
