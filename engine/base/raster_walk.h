// The edge walk shared by the polygon fillers of raster_*.cpp (internal to
// them): 16.16 helpers and exact small divisions, the edge walkers, the walk
// of a convex polygon's two edge chains and the rows it hands on.
//
// Two families walk the edges differently: family F (flat, flat_z, hue,
// shade, dither) adds the edge steps before it fills a row, so a row is filled
// between the positions of the next one; family T (the textured fillers) fills
// with the current positions and steps afterwards.  Texture coordinates of
// family T are computed exactly per row from the edge's corners.
#pragma once

#include "engine/base/raster.h"
#include "engine/base/zbuf.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__) && defined(__x86_64__)
#define RASTER_SSE2 1
#include <emmintrin.h>
#endif

namespace {

inline int32_t ipart(int32_t v) { return v >> 16; }  // floor of a 16.16 value
inline int32_t fix16(int32_t v) { return int32_t(uint32_t(v) << 16); }
inline int32_t low16(int32_t v) { return int16_t(v); }
// Reciprocals m = ceil(2^63 / n) for the small divisors of spans and edges.
// For a < 2^32, (a * m) >> 63 is floor(a / n) exactly: a * m / 2^63 exceeds
// a / n by less than a / 2^63 < 1 / n, which cannot reach the next integer.
struct Reciprocals {
    uint64_t r[1024];
    Reciprocals() {
        r[0] = 0;
        for (uint64_t n = 1; n < 1024; ++n) r[n] = ((uint64_t(1) << 63) + n - 1) / n;
    }
};
const Reciprocals reciprocals;

// floor(a / n) for 0 < n < 1024, by n's reciprocal m.
inline uint32_t div_by(uint32_t a, uint64_t m) { return uint32_t((static_cast<unsigned __int128>(a) * m) >> 63); }
// a / n truncated toward zero by n's reciprocal m.
inline int32_t sdiv_by(int32_t a, uint64_t m) {
    const uint32_t sign = uint32_t(a >> 31);
    return int32_t((div_by((uint32_t(a) ^ sign) - sign, m) ^ sign) - sign);
}

// 32-bit quotient truncated toward zero, without the INT_MIN / -1 trap;
// small positive divisors go through the reciprocal table (exact).
inline int32_t div32(int32_t a, int32_t b) {
    if (uint32_t(b) - 1u < 1023u) return sdiv_by(a, reciprocals.r[b]);
    return b == -1 ? int32_t(0u - uint32_t(a)) : a / b;
}
// The reciprocal of b when div32 may use it, else 0.
inline uint64_t reciprocal_of(int32_t b) { return uint32_t(b) - 1u < 1023u ? reciprocals.r[b] : 0; }
// div32(a, b) given reciprocal_of(b).
inline int32_t div32_by(int32_t a, int32_t b, uint64_t m) { return m ? sdiv_by(a, m) : div32(a, b); }
inline int32_t mul32(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }

inline bool odd_row_hidden(const RasterTarget& t, int32_t row) { return t.interlace && (row & 1); }
inline int16_t* zrow(const RasterTarget& t, int32_t row) {
    if (row < 0 || row >= t.zbuf_rows || !t.zbuf) return nullptr;
    if (t.zbuf_waiting && zbuf_waiting_rows > 0 && t.zbuf_waiting[row]) return zbuf_row(row);
    return t.zbuf[row];
}

// Per-pixel step of a value over a span of n pixels, 16.16.
inline int32_t span_step(int32_t c0, int32_t c1, int32_t n) { return div32(fix16(low16(c1) - low16(c0)), n); }

// One edge walker.
struct Walker {
    int32_t prev = 0, target = 0;  // corner indices
    int32_t x = 0, dx = 0;         // 16.16
    int32_t z = 0, dz = 0;         // 16.16
    // Texture coordinates of the edge (family T): the edge's height and its
    // reciprocal, the values at its first corner, their rises and the rises
    // times the rows walked on the edge so far.
    int32_t h = 0;
    uint64_t rh = 0;
    uint32_t u = 0, du = 0, ku = 0;
    uint32_t v = 0, dv = 0, kv = 0;
};

// The texture coordinates' corners, or null when a filler has none.
struct TexCorners {
    const int32_t* us;
    const int32_t* vs;
};

// Exact texture coordinates of a walker on its current edge: the first
// corner's value plus rise * k / height, truncated.
inline int32_t edge_u(const Walker& w) {
    return w.h == 0 ? int32_t(w.u) : int32_t(w.u + uint32_t(div32_by(int32_t(w.ku), w.h, w.rh)));
}
inline int32_t edge_v(const Walker& w) {
    return w.h == 0 ? int32_t(w.v) : int32_t(w.v + uint32_t(div32_by(int32_t(w.kv), w.h, w.rh)));
}

// Takes the walker onto its next edge; false when the edge is horizontal
// (the walker then stands on the new corner and the row starts again).
template <bool Depth>
inline bool walker_advance(Walker& w, int32_t next, const int32_t* xs, const int32_t* ys, const int32_t* zs,
                           const TexCorners* tex, int32_t y) {
    w.prev = w.target;
    w.target = next;
    if (tex) {
        w.h = low16(ys[next] - ys[w.prev]);
        w.rh = reciprocal_of(w.h);
        w.u = uint32_t(tex->us[w.prev]);
        w.du = uint32_t(tex->us[next]) - w.u;
        w.v = uint32_t(tex->vs[w.prev]);
        w.dv = uint32_t(tex->vs[next]) - w.v;
        w.ku = w.kv = 0;
    }
    int32_t dy = ys[next] - y;
    if (dy == 0) {
        w.x = fix16(xs[next]);
        w.dx = 0;
        if constexpr (Depth) {
            w.z = fix16(zs[next]);
            w.dz = 0;
        }
        return false;
    }
    w.dx = div32(fix16(xs[next] - ipart(w.x)), dy);
    if constexpr (Depth) w.dz = div32(fix16(zs[next] - ipart(w.z)), dy);
    return true;
}

// The first corners with the least and the greatest row; false when the
// polygon lies wholly above the target's window or starts below its limit.
inline bool polygon_ends(const RasterTarget& t, const int32_t* ys, int32_t count, int32_t& top, int32_t& bottom) {
    top = bottom = 0;
    for (int32_t i = 1; i < count; ++i) {
        if (ys[i] < ys[top]) top = i;
        if (ys[i] > ys[bottom]) bottom = i;
    }
    return !(ys[top] >= t.top_limit || ys[bottom] <= t.first_row);
}

// The polygon walk shared by both families.  fill(y, A, B) fills row y.
template <bool Depth, bool StepFirst, typename Fill>
inline void walk(const RasterTarget& t, const int32_t* xs, const int32_t* ys, const int32_t* zs, int32_t count,
                 Fill&& fill, const TexCorners* tex = nullptr) {
    if (count < 1) return;
    int32_t top, bottom;
    if (!polygon_ends(t, ys, count, top, bottom)) return;
    Walker a, b;
    a.prev = a.target = b.prev = b.target = top;
    a.x = b.x = fix16(xs[top]);
    if constexpr (Depth) a.z = b.z = fix16(zs[top]);
    const int32_t ybot = ys[bottom];
    int32_t y = ys[top];
    int32_t restarts = 0;  // horizontal edges passed on this row
    while (y < ybot && y <= t.last_row) {
        if (y >= ys[a.target]) {
            int32_t next = a.target == 0 ? count - 1 : a.target - 1;
            if (!walker_advance<Depth>(a, next, xs, ys, zs, tex, y)) {
                if (++restarts > 2 * count) return;
                continue;
            }
        }
        if (y >= ys[b.target]) {
            int32_t next = b.target == count - 1 ? 0 : b.target + 1;
            if (!walker_advance<Depth>(b, next, xs, ys, zs, tex, y)) {
                if (++restarts > 2 * count) return;
                continue;
            }
        }
        restarts = 0;
        if constexpr (StepFirst) {
            a.x += a.dx;
            b.x += b.dx;
            if constexpr (Depth) {
                a.z += a.dz;
                b.z += b.dz;
            }
            fill(y, a, b);
        } else {
            fill(y, a, b);
            a.x += a.dx;
            b.x += b.dx;
            if constexpr (Depth) {
                a.z += a.dz;
                b.z += b.dz;
            }
            if (tex) {
                a.ku += a.du;
                a.kv += a.dv;
                b.ku += b.du;
                b.kv += b.dv;
            }
        }
        ++y;
    }
}

// Row of family F: start column, length and the depths at both ends.
struct RowF {
    int32_t start, n, z0, z1;
};
template <int Extra, bool SkipOdd>
inline bool row_f(const RasterTarget& t, int32_t y, const Walker& a, const Walker& b, RowF& r) {
    if (y < t.first_row || y < 0) return false;
    if (SkipOdd && odd_row_hidden(t, y)) return false;
    int32_t xa = ipart(a.x), xb = ipart(b.x);
    r.n = std::abs(xa - xb) + Extra;
    if (xa < xb) {
        r.start = xa;
        r.z0 = ipart(a.z);
        r.z1 = ipart(b.z);
    } else {
        r.start = xb;
        r.z0 = ipart(b.z);
        r.z1 = ipart(a.z);
    }
    if (r.start < 0) {
        r.n += r.start;
        r.start = 0;
    }
    if (r.start + r.n > t.width) r.n = t.width - r.start;
    return !(r.start > t.width || r.n < 0);
}

// Row of family T: the start walker first.
struct RowT {
    int32_t start, n;
    const Walker* s;
    const Walker* e;
};
template <int Extra>
inline bool row_t(const RasterTarget& t, const Walker& a, const Walker& b, RowT& r) {
    int32_t xa = ipart(a.x), xb = ipart(b.x);
    r.n = std::abs(xa - xb) + Extra;
    if (xa < xb) {
        r.start = xa;
        r.s = &a;
        r.e = &b;
    } else {
        r.start = xb;
        r.s = &b;
        r.e = &a;
    }
    return !(r.n <= 0 || r.start >= t.width || r.start + r.n <= 0);
}

// Clips a self-clipping span to the target's columns; false when nothing is left.
inline bool clip_span(const RasterTarget& t, int32_t& x, int32_t& n, int32_t& skip) {
    skip = 0;
    if (x < 0) {
        skip = -x;
        n += x;
        x = 0;
    }
    if (x + n > t.width) n = t.width - x;
    return n > 0;
}

// The 640 x 400 screen with the renderer's z-buffer and drawn-row window.
inline RasterTarget screen_target() {
    return {kPictureWidth,  kPictureWidth, first_drawn_row, last_drawn_row, last_drawn_row,
            interlace != 0, zbuffer.rows,  kZbufRows,       zbuf_waiting};
}

// Twice a triangle's signed area (tri_winding).
inline int32_t winding(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return int32_t(uint32_t(mul32(x1 - x0, y2 - y0)) - uint32_t(mul32(x2 - x0, y1 - y0)));
}

// Corners within -2^14..2^14-1: no 16.16 value, rise or product of the fast
// textured walk wraps, and a depth box may be looked at.
constexpr int32_t kFastLimit = 1 << 14;

// Whether the depth-tested polygons at a target may be looked at against the
// stored depths: no row waits for its clear.
inline bool plain_depth_rows(const RasterTarget& t) {
    return t.zbuf && !(t.zbuf_waiting && zbuf_waiting_rows > 0) && t.last_row < t.zbuf_rows;
}

}  // namespace
