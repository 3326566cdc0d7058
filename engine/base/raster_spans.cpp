// The span routines.  The fillers draw their rows with the same loops
// (raster_spans.h), inline.
#include "engine/base/raster.h"

#include "engine/base/raster_spans.h"

// Draws one horizontal span at a time into an 8-bit picture. The flat, hue, shade, dither and
// plain depth-tested textured spans pass straight to the row loops the fillers run inline, while
// the keyed, undepthed and tinted ones have their pixel loops here. Those take their steps from
// the whole span first and clip it after, so a cut span shows the same texels it would have shown
// uncut. The screen forms only supply screen_target().
void span_flat_z(const RasterTarget& t, uint8_t* buf, int32_t x, int32_t n, int32_t z0, int32_t z1, int32_t row,
                 int32_t colour) {
    flat_z_row(t, buf, x, n, z0, z1, row, colour);
}

void span_hue(const RasterTarget& t, uint8_t* buf, int32_t x, int32_t n, int32_t row, int32_t colour) {
    hue_row(t, buf, x, n, row, colour);
}

void span_shade(const RasterTarget& t, uint8_t* buf, int32_t x, int32_t n, int32_t row, int32_t delta) {
    shade_row(t, buf, x, n, row, delta);
}

namespace {

// An undepthed textured span clipped to the target: its first column and
// pixel count, and u, v at its first pixel with their steps (16.16).
struct UndepthedSpan {
    int32_t x, n;
    // Unsigned so that sums may wrap: a step of -0.5 is held as 0xFFFF8000, and adding it to
    // 0x00050000 gives 0x00048000.
    uint32_t u, v, du, dv;
};
// False means there is nothing to draw, and s is then left unset. An empty span is turned away
// before span_step is given its length.
inline bool undepthed_span(const RasterTarget& t, const uint8_t* texture, int32_t x, int32_t n, int32_t row, int32_t u0,
                           int32_t v0, int32_t u1, int32_t v1, UndepthedSpan& s) {
    if (odd_row_hidden(t, row) || n <= 0 || !texture) return false;
    // The steps must come before clip_span, which changes x and n: taken from the shortened length
    // they would stretch the texture. With three columns cut on the left, skip is 3 and u starts
    // at u0 + 3 * du.
    const int32_t du = span_step(u0, u1, n), dv = span_step(v0, v1, n);
    int32_t skip;
    if (!clip_span(t, x, n, skip)) return false;
    s = {x,
         n,
         uint32_t(fix16(low16(u0))) + uint32_t(mul32(du, skip)),
         uint32_t(fix16(low16(v0))) + uint32_t(mul32(dv, skip)),
         uint32_t(du),
         uint32_t(dv)};
    return true;
}

}  // namespace

void span_textured_keyed(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, int32_t x, int32_t n, int32_t row,
                         int32_t u0, int32_t v0, int32_t u1, int32_t v1) {
    UndepthedSpan s;
    if (!undepthed_span(t, texture, x, n, row, u0, v0, u1, v1, s)) return;
    uint8_t* __restrict p = buf + row * t.pitch + s.x;
    uint32_t u = s.u, v = s.v;
    for (int32_t i = 0; i < s.n; ++i, u += s.du, v += s.dv) {
        // The texture is read as 256 by 256 bytes, v's integer part choosing the row and u's the
        // column, both wrapping at 256: u = 5.0 and v = 2.0 read texel 0x0205.
        const uint8_t texel = texture[((v >> 8) & 0xFF00) | ((u >> 16) & 0xFF)];
        // Texel 0 is the key and leaves the pixel below it as it was.
        if (texel) p[i] = texel;
    }
}

void span_textured(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, int32_t x, int32_t n, int32_t row,
                   int32_t u0, int32_t v0, int32_t u1, int32_t v1) {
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
        // texel_numbers8 writes here with an aligned store, which faults on an unaligned address.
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
            // With n = 21 the loop stops at i = 16 and this step covers pixels 13 to 20. Pixels 13
            // to 15 are written twice with the same texels, since a ramp restarted at uu + k * su
            // equals the stepped one even after wrapping.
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
        // u's integer part is not cut to eight bits here, so its high byte mixes into the row
        // number: u = 0x0103 with v = 2 reads 0x0303, where span_textured_keyed reads 0x0203. The
        // index still cannot pass 65535.
        p[i] = texture[((uu + k * su) >> 16) | (((vv + k * sv) >> 8) & 0xFF00)];
    }
}

void span_textured_z(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, int32_t x, int32_t n, int32_t z0,
                     int32_t z1, int32_t row, int32_t u0, int32_t v0, int32_t u1, int32_t v1) {
    textured_z_row(t, buf, texture, x, n, z0, z1, row, u0, v0, u1, v1);
}

void span_textured_z_tinted(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, int32_t x, int32_t n,
                            int32_t z0, int32_t z1, int32_t row, int32_t u0, int32_t v0, int32_t u1, int32_t v1,
                            int32_t base) {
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
        // Smaller depths are nearer. An equal depth keeps the old pixel, and a depth of 0 or less
        // is not drawn.
        if (zi > 0 && zi < zr[i]) {
            uint8_t t = uint8_t(base + (texture[((v >> 8) & 0xFF00) | ((u >> 16) & 0xFF)] & 7));
            // A sum below 8 stays as it is, and a larger one gets its low three bits set: base 2
            // with texel 3 gives 5, base 6 with texel 5 gives 11 and then 15. This t hides the
            // target of the same name.
            if (t & 0xF8) t = uint8_t((t & 0xF8) | 7);
            p[i] = t;
            zr[i] = int16_t(zi);
        }
    }
}

// No target comes in, so nothing is clipped: the caller must keep all n pixels from first on
// inside the row.
void span_dither(uint8_t* first, int32_t colour, int32_t n, int32_t row) { dither_row(first, colour, n, row); }

int32_t span_value_step(int32_t c0, int32_t c1, int32_t n) { return span_step(c0, c1, n); }

// ---------------------------------------------------------------- the screen

void span_flat_z(uint8_t* buf, int32_t x, int32_t n, int32_t z0, int32_t z1, int32_t row, int32_t colour) {
    span_flat_z(screen_target(), buf, x, n, z0, z1, row, colour);
}

void span_hue(uint8_t* buf, int32_t x, int32_t n, int32_t row, int32_t colour) {
    span_hue(screen_target(), buf, x, n, row, colour);
}

void span_shade(uint8_t* buf, int32_t x, int32_t n, int32_t row, int32_t delta) {
    span_shade(screen_target(), buf, x, n, row, delta);
}

void span_textured_keyed(uint8_t* buf, const uint8_t* texture, int32_t x, int32_t n, int32_t row, int32_t u0,
                         int32_t v0, int32_t u1, int32_t v1) {
    span_textured_keyed(screen_target(), buf, texture, x, n, row, u0, v0, u1, v1);
}

void span_textured(uint8_t* buf, const uint8_t* texture, int32_t x, int32_t n, int32_t row, int32_t u0, int32_t v0,
                   int32_t u1, int32_t v1) {
    span_textured(screen_target(), buf, texture, x, n, row, u0, v0, u1, v1);
}

void span_textured_z(uint8_t* buf, const uint8_t* texture, int32_t x, int32_t n, int32_t z0, int32_t z1, int32_t row,
                     int32_t u0, int32_t v0, int32_t u1, int32_t v1) {
    span_textured_z(screen_target(), buf, texture, x, n, z0, z1, row, u0, v0, u1, v1);
}

void span_textured_z_tinted(uint8_t* buf, const uint8_t* texture, int32_t x, int32_t n, int32_t z0, int32_t z1,
                            int32_t row, int32_t u0, int32_t v0, int32_t u1, int32_t v1, int32_t base) {
    span_textured_z_tinted(screen_target(), buf, texture, x, n, z0, z1, row, u0, v0, u1, v1, base);
}
