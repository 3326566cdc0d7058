#include "engine/base/zbuf.h"

#include "platform/fatal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

ZBuffer zbuffer;
int32_t first_drawn_row = 0;
int32_t last_drawn_row = 399;
int32_t interlace = 0;
uint8_t zbuf_waiting[kZbufRows] = {};
int32_t zbuf_waiting_rows = 0;

static int16_t* zbuf_block = nullptr;

void zbuf_alloc() {
    if (zbuf_block) return;
    zbuf_block = static_cast<int16_t*>(std::malloc(sizeof(int16_t) * kZbufRows * kZbufCols));
    if (!zbuf_block) pc::fatal_out_of_memory("z-buffer");
    std::memset(zbuf_block, 0x7F, sizeof(int16_t) * kZbufRows * kZbufCols);
    std::memset(zbuf_waiting, 0, sizeof zbuf_waiting);
    zbuf_waiting_rows = 0;
    for (int r = 0; r < kZbufRows; ++r) zbuffer.rows[r] = zbuf_block + r * kZbufCols;
}

void zbuf_free() {
    std::free(zbuf_block);
    zbuf_block = nullptr;
    for (auto& r : zbuffer.rows) r = nullptr;
    std::memset(zbuf_waiting, 0, sizeof zbuf_waiting);
    zbuf_waiting_rows = 0;
}

namespace {

// The rows a clear covers: from, to and the step between them.
struct ClearRows {
    int from, to, step;
};
ClearRows clear_rows() {
    int step = 1;
    if (interlace) {
        first_drawn_row &= ~1;
        step = 2;
    }
    return {std::max<int32_t>(first_drawn_row, 0), std::min<int32_t>(last_drawn_row, kZbufRows - 1), step};
}

}  // namespace

// The last drawn row is cleared too: the fillers draw it, so leaving it with
// the depths of the previous picture would hide new pixels on that row.
void zbuf_clear() {
    if (!zbuf_block) return;
    const ClearRows c = clear_rows();
    if (c.from > c.to) return;
    for (int r = c.from; r <= c.to; r += c.step) {
        zbuf_waiting_rows -= zbuf_waiting[r];
        zbuf_waiting[r] = 0;
    }
    if (c.step == 1) {
        // The rows are one block: one fill covers them all.
        std::memset(zbuf_block + size_t(c.from) * kZbufCols, 0x7F,
                    sizeof(int16_t) * kZbufCols * size_t(c.to - c.from + 1));
        return;
    }
    for (int r = c.from; r <= c.to; r += c.step) std::memset(zbuffer.rows[r], 0x7F, sizeof(int16_t) * kZbufCols);
}

void zbuf_clear_on_use() {
    if (!zbuf_block) return;
    const ClearRows c = clear_rows();
    for (int r = c.from; r <= c.to; r += c.step) {
        zbuf_waiting_rows += 1 - zbuf_waiting[r];
        zbuf_waiting[r] = 1;
    }
}

int16_t* zbuf_row(int32_t r) {
    if (r < 0 || r >= kZbufRows || !zbuffer.rows[r]) return nullptr;
    if (zbuf_waiting[r]) {
        zbuf_waiting[r] = 0;
        --zbuf_waiting_rows;
        std::memset(zbuffer.rows[r], 0x7F, sizeof(int16_t) * kZbufCols);
    }
    return zbuffer.rows[r];
}
