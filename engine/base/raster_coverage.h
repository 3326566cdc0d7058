// The depth looks of the polygon fillers of raster_*.cpp (internal to
// them): whether stored depths lie beyond a depth in a row, a depth box
// clipped to the target, and the rows of a triangle that may show.
#pragma once

#include "engine/base/raster_walk.h"

namespace {

// True when a stored depth in columns x0..x1 of row zr lies beyond zmin.
inline bool beyond_in_row(const int16_t* zr, int32_t x0, int32_t x1, int16_t zmin) {
    const __m128i near = _mm_set1_epi16(zmin);
    __m128i beyond = _mm_setzero_si128();
    int32_t x = x0;
    for (; x + 8 <= x1 + 1; x += 8)
        beyond = _mm_or_si128(beyond, _mm_cmpgt_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(zr + x)), near));
    for (; x <= x1; ++x)
        if (zr[x] > zmin) return true;
    return _mm_movemask_epi8(beyond) != 0;
}

// Clips a box of columns x0..x1 and rows y0..y1 (y1 a polygon's bottom
// corner row, not drawn) to the target's drawn columns and rows; false when
// nothing is left.
inline bool clip_depth_box(const RasterTarget& t, int32_t& x0, int32_t& x1, int32_t& y0, int32_t& y1) {
    x0 = std::max(x0, 0);
    x1 = std::min(x1, t.width - 1);
    y0 = std::max({y0, t.first_row, 0});
    y1 = std::min(y1 - 1, t.last_row);
    return x0 <= x1 && y0 <= y1;
}

// The rows of a triangle where a pixel may show: a row of its bounding box
// whose stored depths all lie at or in front of the triangle's nearest corner
// shows none.  A triangle's walkers only go down its edges, so every depth
// its rows and spans step through lies within its corners' depths, every
// column within its corners' columns.  first > last when none shows.  Looked
// at only when no row waits for its clear.
inline void triangle_rows(const RasterTarget& t, const int32_t* xs, const int32_t* ys, const int32_t* zs, int32_t top,
                          int32_t bottom, int32_t& first, int32_t& last) {
    first = INT32_MIN;
    last = INT32_MAX;
    int32_t x0 = std::min({xs[0], xs[1], xs[2]}), x1 = std::max({xs[0], xs[1], xs[2]});
    int32_t y0 = ys[top], y1 = ys[bottom];
    if (!clip_depth_box(t, x0, x1, y0, y1)) return;
    const int32_t zmin = std::min({zs[0], zs[1], zs[2]});
    if (zmin < 1) return;
    auto shows = [&](int32_t y) { return t.zbuf[y] && beyond_in_row(t.zbuf[y], x0, x1, int16_t(zmin)); };
    first = y0;
    while (first <= y1 && !shows(first)) ++first;
    last = y1;
    while (last > first && !shows(last)) --last;
}

}  // namespace
