// The z-buffer and the drawn-row window that bounds all 3D drawing.
//
// 400 rows of 640 signed 16-bit depths, smaller is nearer.  7F7Fh marks a
// pixel where nothing has been drawn yet.  A depth-tested pixel is written
// only when 0 < z < stored depth; the stored depth then becomes z.
#pragma once

#include <cstdint>

constexpr int kZbufRows = 400;
constexpr int kZbufCols = 640;
constexpr int16_t kZbufEmpty = 0x7F7F;

struct ZBuffer {
    int16_t* rows[kZbufRows] = {};  // null until zbuf_alloc
};

extern ZBuffer zbuffer;

// Drawn-row window: rows above first_drawn_row and below last_drawn_row are
// never filled (last_drawn_row itself is); interlace skips odd rows.
extern int32_t first_drawn_row;  // 0 at start
extern int32_t last_drawn_row;   // 399 at start
extern int32_t interlace;        // 0 at start

// Allocates the 400 rows, cleared to 7F7Fh.  Calling it again keeps the rows.
void zbuf_alloc();
// Releases the rows (graphics shutdown).
void zbuf_free();
// Prepares the z-buffer for a new picture: rows first_drawn_row up to
// last_drawn_row (every other row from an even first row under interlace).
void zbuf_clear();
// The same rows, each cleared when a filler first uses it (zbuf_row): a
// picture drawn into a few rows does not pay for clearing them all.
void zbuf_clear_on_use();
// Row r, cleared first when zbuf_clear_on_use left it waiting; null when
// there is no such row.
int16_t* zbuf_row(int32_t r);
// Rows waiting for their clear (1) since zbuf_clear_on_use, and how many.
extern uint8_t zbuf_waiting[kZbufRows];
extern int32_t zbuf_waiting_rows;
