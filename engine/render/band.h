// The sky's filler for the band and the sun: poly_textured's pixels, with
// every row along which v passes few texture rows stretched straight from
// those rows, a piece per texture row.
#pragma once

#include "engine/base/raster.h"

#include <cstdint>

// Columns first..last-1 of a row; none when last <= first.
struct ColumnRun {
    int32_t first, last;
};
constexpr int32_t kCoverRows = 400;

// Leaves out on each row 0..kCoverRows-1 the columns of under[row] (when
// under is given): what is drawn over afterwards.
void poly_textured_rows(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, const int32_t* xs,
                        const int32_t* ys, const int32_t* us, const int32_t* vs, int32_t count,
                        const ColumnRun* under = nullptr);
// The columns poly_textured_rows (and poly_textured) with a texture draws on
// each row 0..kCoverRows-1 of the target, into rows[kCoverRows]; nothing is drawn.
void poly_textured_columns(const RasterTarget& t, const int32_t* xs, const int32_t* ys, int32_t count, ColumnRun* rows);
