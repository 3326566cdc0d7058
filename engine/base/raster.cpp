// Polygon fillers and their spans.
//
// Two families walk the edges differently: family F (flat, flat_z, hue,
// shade, dither) adds the edge steps before it fills a row, so a row is filled
// between the positions of the next one; family T (the textured fillers) fills
// with the current positions and steps afterwards.  Texture coordinates of
// family T are computed exactly per row from the edge's corners.
#include "engine/base/raster.h"

// The span loops are the hottest code of the game: let GCC vectorise them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O3")
#endif

#include "engine/base/step_reciprocal.h"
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
inline int32_t edge_u(const Walker& w) { return w.h == 0 ? int32_t(w.u) : int32_t(w.u + uint32_t(div32_by(int32_t(w.ku), w.h, w.rh))); }
inline int32_t edge_v(const Walker& w) { return w.h == 0 ? int32_t(w.v) : int32_t(w.v + uint32_t(div32_by(int32_t(w.kv), w.h, w.rh))); }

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
inline void walk(const RasterTarget& t, const int32_t* xs, const int32_t* ys, const int32_t* zs, int32_t count, Fill&& fill,
                 const TexCorners* tex = nullptr) {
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


#if defined(RASTER_SSE2)
// Eight-pixel steps of span_flat_z, span_textured and span_textured_z.  The
// integer part of a 16.16 value always fits 16 bits, so depths are tested
// and texel numbers formed on 16-bit lanes.

// start + k * step for k = 0..3 and 4..7.
inline void ramp8(uint32_t start, uint32_t step, __m128i& lo, __m128i& hi) {
    // 0, s, 2s, 3s from shifted copies of s.
    const __m128i s = _mm_set1_epi32(int32_t(step));
    const __m128i s1 = _mm_slli_si128(s, 4);
    const __m128i ramp = _mm_add_epi32(_mm_add_epi32(s1, _mm_slli_si128(s1, 4)), _mm_slli_si128(s1, 8));
    lo = _mm_add_epi32(_mm_set1_epi32(int32_t(start)), ramp);
    hi = _mm_add_epi32(lo, _mm_slli_epi32(s, 2));
}

// start + k * step for k = 0..3 (lo) and 4..7 (hi) of lanes z, u and v
// (0-2) at once: the values of four pixels, transposed.
inline void ramps8(__m128i start, __m128i step, __m128i& zlo, __m128i& zhi, __m128i& ulo, __m128i& uhi, __m128i& vlo,
                   __m128i& vhi) {
    const __m128i p1 = _mm_add_epi32(start, step), p2 = _mm_add_epi32(p1, step), p3 = _mm_add_epi32(p2, step);
    const __m128i zu01 = _mm_unpacklo_epi32(start, p1), zu23 = _mm_unpacklo_epi32(p2, p3);
    const __m128i v01 = _mm_unpackhi_epi32(start, p1), v23 = _mm_unpackhi_epi32(p2, p3);
    zlo = _mm_unpacklo_epi64(zu01, zu23);
    ulo = _mm_unpackhi_epi64(zu01, zu23);
    vlo = _mm_unpacklo_epi64(v01, v23);
    const __m128i s4 = _mm_slli_epi32(step, 2);
    zhi = _mm_add_epi32(zlo, _mm_shuffle_epi32(s4, _MM_SHUFFLE(0, 0, 0, 0)));
    uhi = _mm_add_epi32(ulo, _mm_shuffle_epi32(s4, _MM_SHUFFLE(1, 1, 1, 1)));
    vhi = _mm_add_epi32(vlo, _mm_shuffle_epi32(s4, _MM_SHUFFLE(2, 2, 2, 2)));
}
// Eight steps of lane L.
template <int L>
inline __m128i step8_lane(__m128i step) { return _mm_slli_epi32(_mm_shuffle_epi32(step, _MM_SHUFFLE(L, L, L, L)), 3); }
// Lane-wise 32-bit products, wrapping.
inline __m128i mullo32(__m128i a, __m128i b) {
    const __m128i even = _mm_mul_epu32(a, b);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)), _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// Eight 16.16 values of a span as the integer parts on 16-bit lanes.
inline __m128i ipart8(__m128i lo, __m128i hi) { return _mm_packs_epi32(_mm_srai_epi32(lo, 16), _mm_srai_epi32(hi, 16)); }

// The depth rule on eight depths zi (16-bit lanes): updates the stored
// depths and returns the byte mask of the pixels that pass (low 8 bytes).
inline __m128i depth_rule8(int16_t* zr, __m128i zi, __m128i lanes) {
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(zr));
    const __m128i m = _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi16(zi, _mm_setzero_si128()), _mm_cmpgt_epi16(old, zi)), lanes);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(zr), _mm_or_si128(_mm_and_si128(m, zi), _mm_andnot_si128(m, old)));
    return _mm_packs_epi16(m, m);
}

// 16-bit lanes 0..k-1 set, for the last k < 8 pixels of a span.
struct LaneMasks {
    alignas(16) int16_t m[8][8];
    LaneMasks() {
        for (int k = 0; k < 8; ++k)
            for (int i = 0; i < 8; ++i) m[k][i] = int16_t(i < k ? -1 : 0);
    }
};
const LaneMasks lane_masks;
inline __m128i first_lanes(int32_t k) { return _mm_load_si128(reinterpret_cast<const __m128i*>(lane_masks.m[k])); }

// Texels of eight texel numbers, as bytes.
inline __m128i gather8(const uint8_t* texture, const uint16_t* at) {
    auto tex = [&](int k) { return uint64_t(texture[at[k]]); };
    const uint64_t lo = (tex(0) | (tex(1) << 8)) | ((tex(2) | (tex(3) << 8)) << 16);
    const uint64_t hi = (tex(4) | (tex(5) << 8)) | ((tex(6) | (tex(7) << 8)) << 16);
    return _mm_cvtsi64_si128(int64_t(lo | (hi << 32)));
}

// Writes the masked bytes of src over eight pixels.
inline void blend8(uint8_t* p, __m128i m8, __m128i src) {
    const __m128i px = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_or_si128(_mm_and_si128(m8, src), _mm_andnot_si128(m8, px)));
}

// Eight texels straight into eight pixels.
inline void put8(uint8_t* p, const uint8_t* texture, const uint16_t* at) {
    p[0] = texture[at[0]];
    p[1] = texture[at[1]];
    p[2] = texture[at[2]];
    p[3] = texture[at[3]];
    p[4] = texture[at[4]];
    p[5] = texture[at[5]];
    p[6] = texture[at[6]];
    p[7] = texture[at[7]];
}

// The texel numbers of eight pixels from their 16.16 u and v (lanes 0-3 and
// 4-7): v's low byte above u's low byte, or above u's whole integer part
// when WholeU (span_textured's rule).  An arithmetic shift keeps the
// integer parts exact on 16-bit lanes.
template <bool WholeU>
inline void texel_numbers8(uint16_t* at, __m128i ulo, __m128i uhi, __m128i vlo, __m128i vhi) {
    const __m128i hu = ipart8(ulo, uhi);
    const __m128i lowu = WholeU ? hu : _mm_and_si128(hu, _mm_set1_epi16(0xFF));
    _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_or_si128(lowu, _mm_slli_epi16(ipart8(vlo, vhi), 8)));
}
#endif

}  // namespace

// ---------------------------------------------------------------- spans

namespace {

[[gnu::always_inline]] inline void flat_z_row(const RasterTarget& t, uint8_t* buf, int32_t x, int32_t n, int32_t z0, int32_t z1,
                                              int32_t row, int32_t colour) {
    if (odd_row_hidden(t, row) || n <= 0) return;
    int16_t* const zrow_start = zrow(t, row);
    if (!zrow_start) return;
    const int32_t dz = span_step(z0, z1, n);
    int32_t skip;
    if (!clip_span(t, x, n, skip)) return;
    const uint32_t z = uint32_t(fix16(low16(z0))) + uint32_t(mul32(dz, skip));
    uint8_t* __restrict p = buf + row * t.pitch + x;
    int16_t* __restrict zr = zrow_start + x;
    const uint8_t c = uint8_t(colour);
#if defined(RASTER_SSE2)
    // Eight pixels a step, the depths kept in vector registers; a short last
    // step inside the target is masked, else moved back to end on the last
    // pixel (pixels done twice see their own depth again and stay).
    const int32_t room = t.width - x;
    if (n >= 8 || room >= 8) {
        const __m128i colours = _mm_set1_epi8(char(c));
        __m128i zlo, zhi;
        ramp8(z, uint32_t(dz), zlo, zhi);
        const __m128i z8 = _mm_set1_epi32(int32_t(8u * uint32_t(dz)));
        int32_t i = 0;
        for (; i + 8 <= n; i += 8) {
            blend8(p + i, depth_rule8(zr + i, ipart8(zlo, zhi), _mm_set1_epi16(-1)), colours);
            zlo = _mm_add_epi32(zlo, z8);
            zhi = _mm_add_epi32(zhi, z8);
        }
        if (i == n) return;
        if (room - i >= 8) {
            blend8(p + i, depth_rule8(zr + i, ipart8(zlo, zhi), first_lanes(n - i)), colours);
        } else {
            ramp8(z + uint32_t(n - 8) * uint32_t(dz), uint32_t(dz), zlo, zhi);
            blend8(p + n - 8, depth_rule8(zr + n - 8, ipart8(zlo, zhi), _mm_set1_epi16(-1)), colours);
        }
        return;
    }
#endif
    for (int32_t i = 0; i < n; ++i) {
        const int32_t zi = int32_t(z + uint32_t(i) * uint32_t(dz)) >> 16;
        const int16_t old = zr[i];
        // Written as masks so that the loop runs in vector registers.
        const int32_t m = -int32_t((zi > 0) & (zi < old));
        p[i] = uint8_t((c & m) | (p[i] & ~m));
        zr[i] = int16_t((zi & m) | (old & ~m));
    }
}

}  // namespace

void span_flat_z(const RasterTarget& t, uint8_t* buf, int32_t x, int32_t n, int32_t z0, int32_t z1, int32_t row, int32_t colour) {
    flat_z_row(t, buf, x, n, z0, z1, row, colour);
}

void span_hue(const RasterTarget& t, uint8_t* buf, int32_t x, int32_t n, int32_t row, int32_t colour) {
    if (odd_row_hidden(t, row) || n <= 0) return;
    int32_t skip;
    if (!clip_span(t, x, n, skip)) return;
    uint8_t* __restrict p = buf + row * t.pitch + x;
    const uint8_t hue = uint8_t(colour & 0xF0);
    for (int32_t i = 0; i < n; ++i) p[i] = uint8_t(hue | (p[i] & 0x0F));
}

void span_shade(const RasterTarget& t, uint8_t* buf, int32_t x, int32_t n, int32_t row, int32_t delta) {
    if (odd_row_hidden(t, row) || n <= 0) return;
    int32_t skip;
    if (!clip_span(t, x, n, skip)) return;
    uint8_t* __restrict p = buf + row * t.pitch + x;
    for (int32_t i = 0; i < n; ++i) {
        int32_t s = (p[i] & 0x0F) + delta;
        s = s < 0 ? 0 : (s > 15 ? 15 : s);
        p[i] = uint8_t((p[i] & 0xF0) | s);
    }
}

namespace {

// An undepthed textured span clipped to the target: its first column and
// pixel count, and u, v at its first pixel with their steps (16.16).
struct UndepthedSpan {
    int32_t x, n;
    uint32_t u, v, du, dv;
};
inline bool undepthed_span(const RasterTarget& t, const uint8_t* texture, int32_t x, int32_t n, int32_t row, int32_t u0,
                           int32_t v0, int32_t u1, int32_t v1, UndepthedSpan& s) {
    if (odd_row_hidden(t, row) || n <= 0 || !texture) return false;
    const int32_t du = span_step(u0, u1, n), dv = span_step(v0, v1, n);
    int32_t skip;
    if (!clip_span(t, x, n, skip)) return false;
    s = {x, n, uint32_t(fix16(low16(u0))) + uint32_t(mul32(du, skip)), uint32_t(fix16(low16(v0))) + uint32_t(mul32(dv, skip)),
         uint32_t(du), uint32_t(dv)};
    return true;
}

}  // namespace

void span_textured_keyed(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, int32_t x, int32_t n, int32_t row, int32_t u0,
                         int32_t v0, int32_t u1, int32_t v1) {
    UndepthedSpan s;
    if (!undepthed_span(t, texture, x, n, row, u0, v0, u1, v1, s)) return;
    uint8_t* __restrict p = buf + row * t.pitch + s.x;
    uint32_t u = s.u, v = s.v;
    for (int32_t i = 0; i < s.n; ++i, u += s.du, v += s.dv) {
        const uint8_t texel = texture[((v >> 8) & 0xFF00) | ((u >> 16) & 0xFF)];
        if (texel) p[i] = texel;
    }
}

void span_textured(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, int32_t x, int32_t n, int32_t row, int32_t u0,
                   int32_t v0, int32_t u1, int32_t v1) {
    UndepthedSpan s;
    if (!undepthed_span(t, texture, x, n, row, u0, v0, u1, v1, s)) return;
    n = s.n;
    uint8_t* __restrict p = buf + row * t.pitch + s.x;
    const uint32_t uu = s.u, vv = s.v, su = s.du, sv = s.dv;
#if defined(RASTER_SSE2)
    // Eight pixels a step with the values kept in vector registers, the last
    // step moved back to end on the last pixel.
    if (n >= 8) {
        __m128i ulo, uhi, vlo, vhi;
        ramp8(uu, su, ulo, uhi);
        ramp8(vv, sv, vlo, vhi);
        const __m128i u8 = _mm_set1_epi32(int32_t(8u * su)), v8 = _mm_set1_epi32(int32_t(8u * sv));
        alignas(16) uint16_t at[8];
        int32_t i = 0;
        for (; i + 8 <= n; i += 8) {
            texel_numbers8<true>(at, ulo, uhi, vlo, vhi);
            put8(p + i, texture, at);
            ulo = _mm_add_epi32(ulo, u8);
            uhi = _mm_add_epi32(uhi, u8);
            vlo = _mm_add_epi32(vlo, v8);
            vhi = _mm_add_epi32(vhi, v8);
        }
        if (i < n) {
            const uint32_t k = uint32_t(n - 8);
            ramp8(uu + k * su, su, ulo, uhi);
            ramp8(vv + k * sv, sv, vlo, vhi);
            texel_numbers8<true>(at, ulo, uhi, vlo, vhi);
            put8(p + n - 8, texture, at);
        }
        return;
    }
#endif
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t k = uint32_t(i);
        p[i] = texture[((uu + k * su) >> 16) | (((vv + k * sv) >> 8) & 0xFF00)];
    }
}

namespace {
[[gnu::always_inline]] inline void textured_z_pixels(uint8_t* __restrict p, int16_t* __restrict zr, const uint8_t* texture,
                                                     int32_t n, int32_t room, uint32_t z, uint32_t u, uint32_t v,
                                                     int32_t dz, int32_t du, int32_t dv);

[[gnu::always_inline]] inline void textured_z_row(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, int32_t x, int32_t n, int32_t z0, int32_t z1,
                     int32_t row, int32_t u0, int32_t v0, int32_t u1, int32_t v1) {
    if (n <= 0 || !texture) return;
    int16_t* const zrow_start = zrow(t, row);
    if (!zrow_start) return;
    const uint64_t rn = reciprocal_of(n);
    const int32_t dz = div32_by(fix16(low16(z1) - low16(z0)), n, rn);
    const int32_t du = div32_by(fix16(low16(u1) - low16(u0)), n, rn);
    const int32_t dv = div32_by(fix16(low16(v1) - low16(v0)), n, rn);
    int32_t skip;
    if (!clip_span(t, x, n, skip)) return;
    uint32_t z = uint32_t(fix16(low16(z0))) + uint32_t(mul32(dz, skip));
    uint32_t u = uint32_t(fix16(low16(u0))) + uint32_t(mul32(du, skip));
    uint32_t v = uint32_t(fix16(low16(v0))) + uint32_t(mul32(dv, skip));
    textured_z_pixels(buf + row * t.pitch + x, zrow_start + x, texture, n, t.width - x, z, u, v, dz, du, dv);
}

// The pixels of a clipped depth-tested textured span, one at a time.
inline void textured_z_plain(uint8_t* __restrict p, int16_t* __restrict zr, const uint8_t* texture, int32_t n,
                             uint32_t z, uint32_t u, uint32_t v, int32_t dz, int32_t du, int32_t dv) {
    for (int32_t i = 0; i < n; ++i, z += uint32_t(dz), u += uint32_t(du), v += uint32_t(dv)) {
        const int32_t zi = int32_t(z) >> 16;
        const int16_t old = zr[i];
        if ((zi > 0) & (zi < old)) {
            p[i] = texture[((v >> 8) & 0xFF00) | ((u >> 16) & 0xFF)];
            zr[i] = int16_t(zi);
        }
    }
}

#if defined(RASTER_SSE2)
// The pixels of a clipped depth-tested textured span: n of them from p and zr
// on, room columns left in the row, z, u and v at the first pixel in lanes
// 0-2 of start and their steps in lanes 0-2 of step (16.16).  Eight pixels
// a step with the values kept in vector registers; a short last step inside
// the target is masked, else moved back to end on the last pixel (pixels done
// twice see their own depth and stay).
[[gnu::always_inline]] inline void textured_z_pixels(uint8_t* __restrict p, int16_t* __restrict zr, const uint8_t* texture,
                                                     int32_t n, int32_t room, __m128i start, __m128i step) {
    if (n < 8 && room < 8) {
        alignas(16) int32_t s0[4], d[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(s0), start);
        _mm_store_si128(reinterpret_cast<__m128i*>(d), step);
        return textured_z_plain(p, zr, texture, n, uint32_t(s0[0]), uint32_t(s0[1]), uint32_t(s0[2]), d[0], d[1], d[2]);
    }
    __m128i zlo, zhi, ulo, uhi, vlo, vhi;
    ramps8(start, step, zlo, zhi, ulo, uhi, vlo, vhi);
    const __m128i z8 = step8_lane<0>(step), u8 = step8_lane<1>(step), v8 = step8_lane<2>(step);
    auto pixels8 = [&](int32_t i, __m128i lanes) {
        const __m128i m8 = depth_rule8(zr + i, ipart8(zlo, zhi), lanes);
        const int shown = _mm_movemask_epi8(m8);
        if (shown == 0) return;  // all hidden
        alignas(16) uint16_t at[8];
        texel_numbers8<false>(at, ulo, uhi, vlo, vhi);
        if (shown == 0xFFFF) return put8(p + i, texture, at);  // all shown
        blend8(p + i, m8, gather8(texture, at));
    };
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        pixels8(i, _mm_set1_epi16(-1));
        zlo = _mm_add_epi32(zlo, z8);
        zhi = _mm_add_epi32(zhi, z8);
        ulo = _mm_add_epi32(ulo, u8);
        uhi = _mm_add_epi32(uhi, u8);
        vlo = _mm_add_epi32(vlo, v8);
        vhi = _mm_add_epi32(vhi, v8);
    }
    if (i == n) return;
    if (room - i >= 8) {
        pixels8(i, first_lanes(n - i));
    } else {
        ramps8(_mm_add_epi32(start, mullo32(step, _mm_set1_epi32(n - 8))), step, zlo, zhi, ulo, uhi, vlo, vhi);
        pixels8(n - 8, _mm_set1_epi16(-1));
    }
}
#endif

// The same with the values and steps apart.
[[gnu::always_inline]] inline void textured_z_pixels(uint8_t* __restrict p, int16_t* __restrict zr, const uint8_t* texture,
                                                     int32_t n, int32_t room, uint32_t z, uint32_t u, uint32_t v,
                                                     int32_t dz, int32_t du, int32_t dv) {
#if defined(RASTER_SSE2)
    textured_z_pixels(p, zr, texture, n, room, _mm_set_epi32(0, int32_t(v), int32_t(u), int32_t(z)),
                      _mm_set_epi32(0, dv, du, dz));
#else
    (void)room;
    textured_z_plain(p, zr, texture, n, z, u, v, dz, du, dv);
#endif
}
}  // namespace

void span_textured_z(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, int32_t x, int32_t n, int32_t z0, int32_t z1,
                     int32_t row, int32_t u0, int32_t v0, int32_t u1, int32_t v1) {
    textured_z_row(t, buf, texture, x, n, z0, z1, row, u0, v0, u1, v1);
}

void span_textured_z_tinted(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, int32_t x, int32_t n, int32_t z0, int32_t z1,
                            int32_t row, int32_t u0, int32_t v0, int32_t u1, int32_t v1, int32_t base) {
    if (odd_row_hidden(t, row) || n <= 0 || !texture || !zrow(t, row)) return;
    int32_t dz = span_step(z0, z1, n), du = span_step(u0, u1, n), dv = span_step(v0, v1, n);
    int32_t z = fix16(low16(z0)), u = fix16(low16(u0)), v = fix16(low16(v0));
    int32_t skip;
    if (!clip_span(t, x, n, skip)) return;
    z += mul32(dz, skip);
    u += mul32(du, skip);
    v += mul32(dv, skip);
    uint8_t* __restrict p = buf + row * t.pitch + x;
    int16_t* __restrict zr = zrow(t, row) + x;
    for (int32_t i = 0; i < n; ++i, z += dz, u += du, v += dv) {
        int32_t zi = z >> 16;
        if (zi > 0 && zi < zr[i]) {
            uint8_t t = uint8_t(base + (texture[((v >> 8) & 0xFF00) | ((u >> 16) & 0xFF)] & 7));
            if (t & 0xF8) t = uint8_t((t & 0xF8) | 7);
            p[i] = t;
            zr[i] = int16_t(zi);
        }
    }
}

void span_dither(uint8_t* first, int32_t colour, int32_t n, int32_t row) {
    const uint8_t c = uint8_t(colour);
    for (int32_t i = row & 1; i < n; i += 2) first[i] = c;
}

// ---------------------------------------------------------------- family F

void poly_flat_z(const RasterTarget& t, uint8_t* buf, const int32_t* xs, const int32_t* ys, const int32_t* zs, int32_t count,
                 int32_t colour) {
    walk<true, true>(t, xs, ys, zs, count, [&](int32_t y, const Walker& a, const Walker& b) {
        RowF r;
        if (row_f<2, false>(t, y, a, b, r)) flat_z_row(t, buf, r.start, r.n, r.z0, r.z1, y, colour);
    });
}

void poly_hue(const RasterTarget& t, uint8_t* buf, const int32_t* xs, const int32_t* ys, int32_t count, int32_t colour) {
    walk<false, true>(t, xs, ys, nullptr, count, [&](int32_t y, const Walker& a, const Walker& b) {
        RowF r;
        if (row_f<1, false>(t, y, a, b, r)) span_hue(t, buf, r.start, r.n, y, colour);
    });
}

void poly_shade(const RasterTarget& t, uint8_t* buf, const int32_t* xs, const int32_t* ys, int32_t count, int32_t delta) {
    walk<false, true>(t, xs, ys, nullptr, count, [&](int32_t y, const Walker& a, const Walker& b) {
        RowF r;
        if (row_f<1, false>(t, y, a, b, r)) span_shade(t, buf, r.start, r.n, y, delta);
    });
}

void poly_flat(const RasterTarget& t, uint8_t* buf, const int32_t* xs, const int32_t* ys, int32_t count, int32_t colour) {
    const uint8_t c = uint8_t(colour);
    walk<false, true>(t, xs, ys, nullptr, count, [&](int32_t y, const Walker& a, const Walker& b) {
        RowF r;
        if (row_f<1, true>(t, y, a, b, r) && r.n > 0) std::memset(buf + y * t.pitch + r.start, c, size_t(r.n));
    });
}

void poly_dither(const RasterTarget& t, uint8_t* buf, const int32_t* xs, const int32_t* ys, int32_t count, int32_t colour) {
    walk<false, true>(t, xs, ys, nullptr, count, [&](int32_t y, const Walker& a, const Walker& b) {
        RowF r;
        if (row_f<1, true>(t, y, a, b, r)) span_dither(buf + y * t.pitch + r.start, colour, r.n, y);
    });
}

// ---------------------------------------------------------------- family T

void poly_textured_keyed(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys,
                         const int32_t* us, const int32_t* vs, int32_t count) {
    const TexCorners tc{us, vs};
    walk<false, false>(t, xs, ys, nullptr, count, [&](int32_t y, const Walker& a, const Walker& b) {
        if (y < t.first_row || y < 0) return;
        RowT r;
        if (!row_t<1>(t, a, b, r)) return;
        span_textured_keyed(t, buf, texture, r.start, r.n, y, edge_u(*r.s), edge_v(*r.s), edge_u(*r.e), edge_v(*r.e));
    }, &tc);
}

namespace {

// poly_textured's walk: row(y, span) for each span it hands to span_textured
// (odd rows under interlace included: span_textured leaves them).
template <typename Row>
inline void textured_spans(const RasterTarget& t, const int32_t* xs, const int32_t* ys, const int32_t* us,
                           const int32_t* vs, int32_t count, Row&& row) {
    const TexCorners tc{us, vs};
    walk<false, false>(t, xs, ys, nullptr, count, [&](int32_t y, const Walker& a, const Walker& b) {
        if (y < t.first_row || y < 0) return;
        RowT r;
        if (!row_t<2>(t, a, b, r)) return;
        row(y, TexturedSpan{r.start, r.n, edge_u(*r.s), edge_v(*r.s), edge_u(*r.e), edge_v(*r.e)});
    }, us && vs ? &tc : nullptr);
}

}  // namespace

void poly_textured(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys,
                   const int32_t* us, const int32_t* vs, int32_t count) {
    textured_spans(t, xs, ys, us, vs, count, [&](int32_t y, const TexturedSpan& s) {
        span_textured(t, buf, texture, s.x, s.n, y, s.u0, s.v0, s.u1, s.v1);
    });
}

void poly_textured_spans(const RasterTarget& t, const int32_t* xs, const int32_t* ys, const int32_t* us,
                         const int32_t* vs, int32_t count, TexturedSpanFn row, void* context) {
    textured_spans(t, xs, ys, us, vs, count, [&](int32_t y, const TexturedSpan& s) {
        if (!odd_row_hidden(t, y)) row(context, y, s);
    });
}

int32_t span_value_step(int32_t c0, int32_t c1, int32_t n) { return span_step(c0, c1, n); }

namespace {

// poly_textured_z for polygons whose corners all lie in -2^14..2^14-1: no
// 16.16 value, rise or product then wraps, so an edge's texture coordinates
// can be stepped by quotient and remainder instead of divided each row, and
// a row inside the target needs no clipping.  Same walk, same pixels.
constexpr int32_t kFastLimit = 1 << 14;

inline bool fast_corners(const int32_t* const* lists, int32_t count) {
    uint32_t wide = 0;
    for (int l = 0; l < 5; ++l)
        for (int32_t i = 0; i < count; ++i) wide |= uint32_t(lists[l][i] + kFastLimit) >= uint32_t(2 * kFastLimit);
    return wide == 0;
}

// The texture coordinates on both walkers' edges, stepped a row at a time:
// lanes 0-1 hold u and v on walker a's edge, lanes 2-3 on walker b's, each
// the edge's first corner's value plus rise * k / height truncated, k rows
// on, kept as quotient q and remainder r of |rise| * k / height.
struct EdgeCoords {
    __m128i q = _mm_setzero_si128(), r = _mm_setzero_si128();
    __m128i qs1 = _mm_set1_epi32(1), rs = _mm_setzero_si128();  // steps of q (plus 1) and r
    __m128i h = _mm_set1_epi32(1);
    __m128i sign = _mm_setzero_si128(), base = _mm_setzero_si128();  // sign: 0 or -1

    // Lanes 0-1 (Lane 0) or 2-3 (Lane 2) of v set to lo, hi.
    template <int Lane>
    static void put(__m128i& v, int32_t lo, int32_t hi) {
        const __m128i p = _mm_unpacklo_epi32(_mm_cvtsi32_si128(lo), _mm_cvtsi32_si128(hi));
        if constexpr (Lane == 0)
            v = _mm_castpd_si128(_mm_move_sd(_mm_castsi128_pd(v), _mm_castsi128_pd(p)));
        else
            v = _mm_unpacklo_epi64(v, p);
    }
    // A walker's new edge, from (u0, v0) to (u1, v1) over `rows` rows; an edge
    // that does not go down gets height 1 and no rise: a walker never fills
    // a row past k = 0 on it.
    template <int Lane>
    void start(int32_t u0, int32_t u1, int32_t v0, int32_t v1, int32_t rows) {
        const int32_t ru = u1 - u0, rv = v1 - v0;
        const int32_t mu = ru < 0 ? -ru : ru, mv = rv < 0 ? -rv : rv;
        int32_t qu = 0, qv = 0, rmu = 0, rmv = 0;
        if (rows > 1) {
            qu = mu / rows;
            rmu = mu % rows;
            qv = mv / rows;
            rmv = mv % rows;
        } else if (rows == 1) {
            qu = mu;
            qv = mv;
        }
        const int32_t hh = rows > 0 ? rows : 1;
        put<Lane>(q, 0, 0);
        put<Lane>(r, 0, 0);
        put<Lane>(qs1, qu + 1, qv + 1);
        put<Lane>(rs, rmu, rmv);
        put<Lane>(h, hh, hh);
        put<Lane>(sign, ru < 0 ? -1 : 0, rv < 0 ? -1 : 0);
        put<Lane>(base, u0, v0);
    }
    void step() {
        r = _mm_add_epi32(r, rs);
        const __m128i stay = _mm_cmpgt_epi32(h, r);  // no carry into q
        r = _mm_sub_epi32(r, _mm_andnot_si128(stay, h));
        q = _mm_add_epi32(q, _mm_add_epi32(qs1, stay));
    }
    // u and v on a's edge (lanes 0-1) and on b's (lanes 2-3).
    __m128i values() const { return _mm_add_epi32(base, _mm_sub_epi32(_mm_xor_si128(q, sign), sign)); }
};

struct FastWalker {
    int32_t prev = 0, target = 0, target_y = 0;
    int32_t x = 0, dx = 0, z = 0, dz = 0;
};

template <int Lane>
inline bool fast_advance(FastWalker& w, EdgeCoords& e, int32_t next, const int32_t* xs, const int32_t* ys,
                         const int32_t* zs, const int32_t* us, const int32_t* vs, int32_t y) {
    w.prev = w.target;
    w.target = next;
    w.target_y = ys[next];
    e.start<Lane>(us[w.prev], us[next], vs[w.prev], vs[next], ys[next] - ys[w.prev]);
    const int32_t dy = ys[next] - y;
    if (dy == 0) {
        w.x = fix16(xs[next]);
        w.dx = 0;
        w.z = fix16(zs[next]);
        w.dz = 0;
        return false;
    }
    w.dx = div32(fix16(xs[next] - ipart(w.x)), dy);
    w.dz = div32(fix16(zs[next] - ipart(w.z)), dy);
    return true;
}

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

// Whether the depth-tested polygons at a target may be looked at against the
// stored depths: no row waits for its clear.
inline bool plain_depth_rows(const RasterTarget& t) {
    return t.zbuf && !(t.zbuf_waiting && zbuf_waiting_rows > 0) && t.last_row < t.zbuf_rows;
}

// The rows of a triangle where a pixel may show: a row of its bounding box
// whose stored depths all lie at or in front of the triangle's nearest corner
// shows none.  A triangle's walkers only go down its edges, so every depth
// its rows and spans step through lies within its corners' depths, every
// column within its corners' columns.  first > last when none shows.  Looked
// at only when no row waits for its clear.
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

void poly_textured_z_fast(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys,
                          const int32_t* zs, const int32_t* us, const int32_t* vs, int32_t count, bool may_be_hidden) {
    int32_t top, bottom;
    if (!polygon_ends(t, ys, count, top, bottom)) return;
    FastWalker a, b;
    EdgeCoords edges;
    a.prev = a.target = b.prev = b.target = top;
    a.target_y = b.target_y = ys[top];
    a.x = b.x = fix16(xs[top]);
    a.z = b.z = fix16(zs[top]);
    const int32_t ybot = t.last_row >= ys[bottom] ? ys[bottom] : t.last_row + 1;
    const int32_t yfirst = std::max(t.first_row, 0);
    // Kept apart from the target: stores into the picture could alias it.
    const int32_t width = t.width, pitch = t.pitch;
    const bool interlace = t.interlace;
    int16_t* const* const zrows = t.zbuf;
    // No row can wait for its clear while this polygon is drawn when none
    // does now: its rows then come straight from the target.
    const bool plain_rows = plain_depth_rows(t);
    int32_t shown_from = INT32_MIN, shown_to = INT32_MAX;
    if (may_be_hidden && count == 3 && plain_rows) {
        triangle_rows(t, xs, ys, zs, top, bottom, shown_from, shown_to);
        if (shown_from > shown_to) return;
    }
    int32_t y = ys[top];
    int32_t restarts = 0;
    while (y < ybot) {
        if (y >= a.target_y) {
            const int32_t next = a.target == 0 ? count - 1 : a.target - 1;
            if (!fast_advance<0>(a, edges, next, xs, ys, zs, us, vs, y)) {
                if (++restarts > 2 * count) return;
                continue;
            }
        }
        if (y >= b.target_y) {
            const int32_t next = b.target == count - 1 ? 0 : b.target + 1;
            if (!fast_advance<2>(b, edges, next, xs, ys, zs, us, vs, y)) {
                if (++restarts > 2 * count) return;
                continue;
            }
        }
        restarts = 0;
        if (y > shown_to) return;
        if (y >= yfirst && y >= shown_from && !(interlace && (y & 1))) {
            const int32_t xa = ipart(a.x), xb = ipart(b.x);
            const bool a_first = xa < xb;
            const int32_t start = a_first ? xa : xb;
            const int32_t n = (a_first ? xb - xa : xa - xb) + 1;
            // A walker's depth may step past its corners' range: kept to 16 bits as in the spans.
            const int32_t z0 = low16(ipart(a_first ? a.z : b.z)), z1 = low16(ipart(a_first ? b.z : a.z));
            // u0, v0 at the first pixel, u1, v1 at the last.
            const __m128i vals = edges.values();
            const __m128i pick = _mm_set1_epi32(-int32_t(a_first));
            const __m128i ends = _mm_or_si128(_mm_and_si128(pick, vals),
                                              _mm_andnot_si128(pick, _mm_shuffle_epi32(vals, _MM_SHUFFLE(1, 0, 3, 2))));
            auto apart = [&](int32_t& u0, int32_t& v0, int32_t& u1, int32_t& v1) {
                alignas(16) int32_t e[4];
                _mm_store_si128(reinterpret_cast<__m128i*>(e), ends);
                u0 = e[0];
                v0 = e[1];
                u1 = e[2];
                v1 = e[3];
            };
            if (start >= 0 && start + n <= width) {
                if (int16_t* zr = plain_rows ? zrows[y] : zrow(t, y)) {
                    if (n < 1024) {
                        // z, u and v and their three steps at once (see step_reciprocal.h).
                        const __m128i duv = _mm_sub_epi32(_mm_unpackhi_epi64(ends, ends), ends);
                        const __m128i d = _mm_or_si128(_mm_slli_si128(duv, 4), _mm_cvtsi32_si128(z1 - z0));
                        const __m128d r = _mm_set1_pd(step_reciprocals.r[n]);
                        const __m128i zu = _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtepi32_pd(d), r));
                        const __m128i vv = _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtepi32_pd(_mm_unpackhi_epi64(d, d)), r));
                        const __m128i first = _mm_or_si128(_mm_slli_si128(ends, 4), _mm_cvtsi32_si128(z0));
                        textured_z_pixels(buf + y * pitch + start, zr + start, texture, n, width - start,
                                          _mm_slli_epi32(first, 16), _mm_unpacklo_epi64(zu, vv));
                    } else {
                        int32_t u0, v0, u1, v1;
                        apart(u0, v0, u1, v1);
                        const uint64_t rn = reciprocal_of(n);
                        const int32_t dz = div32_by(fix16(z1 - z0), n, rn);
                        const int32_t du = div32_by(fix16(u1 - u0), n, rn);
                        const int32_t dv = div32_by(fix16(v1 - v0), n, rn);
                        textured_z_pixels(buf + y * pitch + start, zr + start, texture, n, width - start,
                                          uint32_t(fix16(z0)), uint32_t(fix16(u0)), uint32_t(fix16(v0)), dz, du, dv);
                    }
                }
            } else if (start < width && start + n > 0) {
                int32_t u0, v0, u1, v1;
                apart(u0, v0, u1, v1);
                textured_z_row(t, buf, texture, start, n, z0, z1, y, u0, v0, u1, v1);
            }
        }
        a.x += a.dx;
        b.x += b.dx;
        a.z += a.dz;
        b.z += b.dz;
        edges.step();
        ++y;
    }
}

}  // namespace

namespace {

// may_be_hidden: whether a triangle's box is first looked at for rows wholly
// behind what is drawn (not for the terrain, drawn from far to near).
void textured_z_polygon(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys,
                        const int32_t* zs, const int32_t* us, const int32_t* vs, int32_t count, bool may_be_hidden) {
    if (count >= 1 && texture) {
        const int32_t* const lists[5] = {xs, ys, zs, us, vs};
        if (fast_corners(lists, count))
            return poly_textured_z_fast(t, buf, texture, xs, ys, zs, us, vs, count, may_be_hidden);
    }
    const TexCorners tc{us, vs};
    walk<true, false>(t, xs, ys, zs, count, [&](int32_t y, const Walker& a, const Walker& b) {
        if (y < t.first_row || y < 0 || odd_row_hidden(t, y)) return;
        RowT r;
        if (!row_t<1>(t, a, b, r)) return;
        const int32_t ua = edge_u(a), va = edge_v(a), ub = edge_u(b), vb = edge_v(b);
        const bool a_first = r.s == &a;
        textured_z_row(t, buf, texture, r.start, r.n, ipart(a_first ? a.z : b.z), ipart(a_first ? b.z : a.z), y,
                       a_first ? ua : ub, a_first ? va : vb, a_first ? ub : ua, a_first ? vb : va);
    }, &tc);
}

}  // namespace

bool depth_box_hidden(const RasterTarget& t, int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t zmin, int32_t zmax) {
    for (const int32_t v : {x0, x1, y0, y1, zmin, zmax})
        if (v < -kFastLimit || v >= kFastLimit) return false;
    if (zmin < 1 || zmin > zmax || !plain_depth_rows(t) || !clip_depth_box(t, x0, x1, y0, y1)) return false;
    for (int32_t y = y0; y <= y1; ++y)
        if (t.zbuf[y] && beyond_in_row(t.zbuf[y], x0, x1, int16_t(zmin))) return false;
    return true;
}

void poly_textured_z(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys,
                     const int32_t* zs, const int32_t* us, const int32_t* vs, int32_t count) {
    textured_z_polygon(t, buf, texture, xs, ys, zs, us, vs, count, true);
}

void poly_textured_z_tinted(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys,
                            const int32_t* zs, const int32_t* us, const int32_t* vs, int32_t count,
                            int32_t base) {
    const TexCorners tc{us, vs};
    walk<true, false>(t, xs, ys, zs, count, [&](int32_t y, const Walker& a, const Walker& b) {
        if (y < 0) return;
        RowT r;
        if (!row_t<1>(t, a, b, r)) return;
        span_textured_z_tinted(t, buf, texture, r.start, r.n, ipart(r.s->z), ipart(r.e->z), y,
                               edge_u(*r.s), edge_v(*r.s), edge_u(*r.e), edge_v(*r.e), base);
    }, &tc);
}

// Every value of every walker from its edge's corners, nothing accumulated.
void poly_textured_z_exact(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys,
                           const int32_t* zs, const int32_t* us, const int32_t* vs, int32_t count) {
    if (count < 1) return;
    int32_t top, bottom;
    if (!polygon_ends(t, ys, count, top, bottom)) return;
    struct Edge {
        int32_t prev, target, h, k;
        int32_t at(const int32_t* vals) const {
            return vals[prev] + div32(mul32(vals[target] - vals[prev], k), h);
        }
    };
    Edge a{top, top, 1, 0}, b{top, top, 1, 0};
    const int32_t ybot = ys[bottom];
    int32_t y = ys[top];
    int32_t restarts = 0;
    while (y < ybot && y <= t.last_row) {
        if (y >= ys[a.target]) {
            a.prev = a.target;
            a.target = a.target == 0 ? count - 1 : a.target - 1;
            a.h = low16(ys[a.target] - y);
            a.k = 0;
            if (a.h <= 0) {
                if (++restarts > 2 * count) return;
                continue;
            }
        }
        if (y >= ys[b.target]) {
            b.prev = b.target;
            b.target = b.target == count - 1 ? 0 : b.target + 1;
            b.h = low16(ys[b.target] - y);
            b.k = 0;
            if (b.h <= 0) {
                if (++restarts > 2 * count) return;
                continue;
            }
        }
        restarts = 0;
        if (y >= t.first_row && y >= 0 && !odd_row_hidden(t, y)) {
            int32_t xa = a.at(xs), xb = b.at(xs);
            const Edge* s = xa < xb ? &a : &b;
            const Edge* e = xa < xb ? &b : &a;
            int32_t start = xa < xb ? xa : xb;
            int32_t n = std::abs(xa - xb) + 1;
            if (!(n <= 0 || start >= t.width || start + n <= 0))
                span_textured_z(t, buf, texture, start, n, s->at(zs), e->at(zs), y, s->at(us), s->at(vs), e->at(us),
                                e->at(vs));
        }
        ++a.k;
        ++b.k;
        ++y;
    }
}

// ---------------------------------------------------------------- coverage

namespace {

// Rows of family T (StepFirst false) or F (true) whose span, Extra pixels
// longer than the edge distance, reaches both sides of the target.
template <bool StepFirst, int Extra>
RowRun full_rows(const RasterTarget& t, const int32_t* xs, const int32_t* ys, int32_t count) {
    RowRun run;
    bool ended = false;
    walk<false, StepFirst>(t, xs, ys, nullptr, count, [&](int32_t y, const Walker& a, const Walker& b) {
        if (ended || y < t.first_row || y < 0) return;
        const int32_t xa = ipart(a.x), xb = ipart(b.x);
        const int64_t start = std::min(xa, xb), n = int64_t(std::abs(int64_t(xa) - xb)) + Extra;
        if (!odd_row_hidden(t, y) && start <= 0 && start + n >= t.width) {
            if (run.first > run.last) run.first = y;
            run.last = y;
        } else if (run.first <= run.last) {
            ended = true;
        }
    });
    return run;
}

}  // namespace

RowRun poly_textured_full_rows(const RasterTarget& t, const int32_t* xs, const int32_t* ys, int32_t count) {
    return full_rows<false, 2>(t, xs, ys, count);
}

RowRun poly_flat_full_rows(const RasterTarget& t, const int32_t* xs, const int32_t* ys, int32_t count) {
    return full_rows<true, 1>(t, xs, ys, count);
}

// ---------------------------------------------------------------- the screen

RasterTarget screen_raster_target() {
    return {kPictureWidth, kPictureWidth, first_drawn_row, last_drawn_row, last_drawn_row, interlace != 0,
            zbuffer.rows, kZbufRows, zbuf_waiting};
}

void span_flat_z(uint8_t* buf, int32_t x, int32_t n, int32_t z0, int32_t z1, int32_t row, int32_t colour) {
    span_flat_z(screen_raster_target(), buf, x, n, z0, z1, row, colour);
}

void span_hue(uint8_t* buf, int32_t x, int32_t n, int32_t row, int32_t colour) {
    span_hue(screen_raster_target(), buf, x, n, row, colour);
}

void span_shade(uint8_t* buf, int32_t x, int32_t n, int32_t row, int32_t delta) {
    span_shade(screen_raster_target(), buf, x, n, row, delta);
}

void span_textured_keyed(uint8_t* buf, const uint8_t* texture, int32_t x, int32_t n, int32_t row, int32_t u0, int32_t v0, int32_t u1, int32_t v1) {
    span_textured_keyed(screen_raster_target(), buf, texture, x, n, row, u0, v0, u1, v1);
}

void span_textured(uint8_t* buf, const uint8_t* texture, int32_t x, int32_t n, int32_t row, int32_t u0, int32_t v0, int32_t u1, int32_t v1) {
    span_textured(screen_raster_target(), buf, texture, x, n, row, u0, v0, u1, v1);
}

void span_textured_z(uint8_t* buf, const uint8_t* texture, int32_t x, int32_t n, int32_t z0, int32_t z1, int32_t row, int32_t u0, int32_t v0, int32_t u1, int32_t v1) {
    span_textured_z(screen_raster_target(), buf, texture, x, n, z0, z1, row, u0, v0, u1, v1);
}

void span_textured_z_tinted(uint8_t* buf, const uint8_t* texture, int32_t x, int32_t n, int32_t z0, int32_t z1, int32_t row, int32_t u0, int32_t v0, int32_t u1, int32_t v1, int32_t base) {
    span_textured_z_tinted(screen_raster_target(), buf, texture, x, n, z0, z1, row, u0, v0, u1, v1, base);
}

void poly_flat_z(uint8_t* buf, const int32_t* xs, const int32_t* ys, const int32_t* zs, int32_t count, int32_t colour) {
    poly_flat_z(screen_raster_target(), buf, xs, ys, zs, count, colour);
}

void poly_hue(uint8_t* buf, const int32_t* xs, const int32_t* ys, int32_t count, int32_t colour) {
    poly_hue(screen_raster_target(), buf, xs, ys, count, colour);
}

void poly_shade(uint8_t* buf, const int32_t* xs, const int32_t* ys, int32_t count, int32_t delta) {
    poly_shade(screen_raster_target(), buf, xs, ys, count, delta);
}

void poly_textured_keyed(uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys, const int32_t* us, const int32_t* vs, int32_t count) {
    poly_textured_keyed(screen_raster_target(), buf, texture, xs, ys, us, vs, count);
}

void poly_textured(uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys, const int32_t* us, const int32_t* vs, int32_t count) {
    poly_textured(screen_raster_target(), buf, texture, xs, ys, us, vs, count);
}

bool depth_box_hidden(int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t zmin, int32_t zmax) {
    return depth_box_hidden(screen_raster_target(), x0, x1, y0, y1, zmin, zmax);
}

void poly_textured_z(uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys, const int32_t* zs, const int32_t* us, const int32_t* vs, int32_t count) {
    poly_textured_z(screen_raster_target(), buf, texture, xs, ys, zs, us, vs, count);
}

void poly_textured_z_exact(uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys, const int32_t* zs, const int32_t* us, const int32_t* vs, int32_t count) {
    poly_textured_z_exact(screen_raster_target(), buf, texture, xs, ys, zs, us, vs, count);
}

void poly_textured_z_tinted(uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys, const int32_t* zs, const int32_t* us, const int32_t* vs, int32_t count, int32_t base) {
    poly_textured_z_tinted(screen_raster_target(), buf, texture, xs, ys, zs, us, vs, count, base);
}

void poly_flat(uint8_t* buf, const int32_t* xs, const int32_t* ys, int32_t count, int32_t colour) {
    poly_flat(screen_raster_target(), buf, xs, ys, count, colour);
}

void poly_dither(uint8_t* buf, const int32_t* xs, const int32_t* ys, int32_t count, int32_t colour) {
    poly_dither(screen_raster_target(), buf, xs, ys, count, colour);
}

// ---------------------------------------------------------------- triangles

int32_t tri_winding(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return int32_t(uint32_t(mul32(x1 - x0, y2 - y0)) - uint32_t(mul32(x2 - x0, y1 - y0)));
}

void tri_flat(uint8_t* buf, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
              int32_t colour) {
    if (tri_winding(x0, y0, x1, y1, x2, y2) < 0) return;
    const int32_t xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2};
    poly_flat(buf, xs, ys, 3, colour);
}

void tri_flat_z_cw(uint8_t* buf, int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1,
                   int32_t x2, int32_t y2, int32_t z2, int32_t colour) {
    if (tri_winding(x0, y0, x1, y1, x2, y2) < 0) return;
    tri_flat_z(buf, x0, y0, z0, x1, y1, z1, x2, y2, z2, colour);
}

void tri_flat_z(uint8_t* buf, int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1,
                int32_t x2, int32_t y2, int32_t z2, int32_t colour) {
    const int32_t xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2}, zs[3] = {z0, z1, z2};
    poly_flat_z(buf, xs, ys, zs, 3, colour);
}

void tri_textured_z(uint8_t* buf, const uint8_t* texture, int32_t x0, int32_t y0, int32_t z0, int32_t x1,
                    int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2, int32_t u0, int32_t v0,
                    int32_t u1, int32_t v1, int32_t u2, int32_t v2) {
    if (tri_winding(x0, y0, x1, y1, x2, y2) < 0) return;
    const int32_t xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2}, zs[3] = {z0, z1, z2};
    const int32_t us[3] = {u0, u1, u2}, vs[3] = {v0, v1, v2};
    textured_z_polygon(screen_raster_target(), buf, texture, xs, ys, zs, us, vs, 3, false);
}

void tri_textured(uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys, const int32_t*,
                  const int32_t* us, const int32_t* vs) {
    if (tri_winding(xs[0], ys[0], xs[1], ys[1], xs[2], ys[2]) < 0) return;
    poly_textured(buf, texture, xs, ys, us, vs, 3);
}
