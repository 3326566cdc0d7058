// The span loops the polygon fillers of raster_*.cpp run inline (internal
// to them): eight-pixel steps on vector registers where SSE2 is there, the
// depth-tested flat and textured rows, the hue, shade and dither rows.
#pragma once

#include "engine/base/raster_walk.h"

namespace {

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
inline __m128i step8_lane(__m128i step) {
    return _mm_slli_epi32(_mm_shuffle_epi32(step, _MM_SHUFFLE(L, L, L, L)), 3);
}
// Lane-wise 32-bit products, wrapping.
inline __m128i mullo32(__m128i a, __m128i b) {
    const __m128i even = _mm_mul_epu32(a, b);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// Eight 16.16 values of a span as the integer parts on 16-bit lanes.
inline __m128i ipart8(__m128i lo, __m128i hi) {
    return _mm_packs_epi32(_mm_srai_epi32(lo, 16), _mm_srai_epi32(hi, 16));
}

// The depth rule on eight depths zi (16-bit lanes): updates the stored
// depths and returns the byte mask of the pixels that pass (low 8 bytes).
inline __m128i depth_rule8(int16_t* zr, __m128i zi, __m128i lanes) {
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(zr));
    const __m128i m =
        _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi16(zi, _mm_setzero_si128()), _mm_cmpgt_epi16(old, zi)), lanes);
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

[[gnu::always_inline]] inline void flat_z_row(const RasterTarget& t, uint8_t* buf, int32_t x, int32_t n, int32_t z0,
                                              int32_t z1, int32_t row, int32_t colour) {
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

inline void hue_row(const RasterTarget& t, uint8_t* buf, int32_t x, int32_t n, int32_t row, int32_t colour) {
    if (odd_row_hidden(t, row) || n <= 0) return;
    int32_t skip;
    if (!clip_span(t, x, n, skip)) return;
    uint8_t* __restrict p = buf + row * t.pitch + x;
    const uint8_t hue = uint8_t(colour & 0xF0);
    for (int32_t i = 0; i < n; ++i) p[i] = uint8_t(hue | (p[i] & 0x0F));
}

inline void shade_row(const RasterTarget& t, uint8_t* buf, int32_t x, int32_t n, int32_t row, int32_t delta) {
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

inline void dither_row(uint8_t* first, int32_t colour, int32_t n, int32_t row) {
    const uint8_t c = uint8_t(colour);
    for (int32_t i = row & 1; i < n; i += 2) first[i] = c;
}

[[gnu::always_inline]] inline void textured_z_pixels(uint8_t* __restrict p, int16_t* __restrict zr,
                                                     const uint8_t* texture, int32_t n, int32_t room, uint32_t z,
                                                     uint32_t u, uint32_t v, int32_t dz, int32_t du, int32_t dv);

[[gnu::always_inline]] inline void textured_z_row(const RasterTarget& t, uint8_t* buf, const uint8_t* texture,
                                                  int32_t x, int32_t n, int32_t z0, int32_t z1, int32_t row, int32_t u0,
                                                  int32_t v0, int32_t u1, int32_t v1) {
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
[[gnu::always_inline]] inline void textured_z_pixels(uint8_t* __restrict p, int16_t* __restrict zr,
                                                     const uint8_t* texture, int32_t n, int32_t room, __m128i start,
                                                     __m128i step) {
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
[[gnu::always_inline]] inline void textured_z_pixels(uint8_t* __restrict p, int16_t* __restrict zr,
                                                     const uint8_t* texture, int32_t n, int32_t room, uint32_t z,
                                                     uint32_t u, uint32_t v, int32_t dz, int32_t du, int32_t dv) {
#if defined(RASTER_SSE2)
    textured_z_pixels(p, zr, texture, n, room, _mm_set_epi32(0, int32_t(v), int32_t(u), int32_t(z)),
                      _mm_set_epi32(0, dv, du, dz));
#else
    (void)room;
    textured_z_plain(p, zr, texture, n, z, u, v, dz, du, dv);
#endif
}

}  // namespace
