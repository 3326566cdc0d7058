#include "engine/render/zbuf.h"

#include "platform/fatal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

ZBuffer zbuffer;
int32_t first_drawn_row = 0;
int32_t last_drawn_row = 399;
int32_t interlace = 0;

static int16_t* zbuf_block = nullptr;

void zbuf_alloc() {
    if (zbuf_block) return;
    zbuf_block = static_cast<int16_t*>(std::malloc(sizeof(int16_t) * kZbufRows * kZbufCols));
    if (!zbuf_block) pc::fatal_out_of_memory("z-buffer");
    std::memset(zbuf_block, 0x7F, sizeof(int16_t) * kZbufRows * kZbufCols);
    for (int r = 0; r < kZbufRows; ++r) zbuffer.rows[r] = zbuf_block + r * kZbufCols;
}

void zbuf_free() {
    std::free(zbuf_block);
    zbuf_block = nullptr;
    for (auto& r : zbuffer.rows) r = nullptr;
}

// The last drawn row is cleared too: the fillers draw it, so leaving it with
// the depths of the previous picture would hide new pixels on that row.
void zbuf_clear() {
    if (!zbuf_block) return;
    int step = 1;
    if (interlace) {
        first_drawn_row &= ~1;
        step = 2;
    }
    int from = std::max<int32_t>(first_drawn_row, 0);
    int to = std::min<int32_t>(last_drawn_row, kZbufRows - 1);
    if (step == 1 && from <= to) {
        // The rows are one block: one fill covers them all.
        std::memset(zbuf_block + size_t(from) * kZbufCols, 0x7F, sizeof(int16_t) * kZbufCols * size_t(to - from + 1));
        return;
    }
    for (int r = from; r <= to; r += step)
        std::memset(zbuffer.rows[r], 0x7F, sizeof(int16_t) * kZbufCols);
}
