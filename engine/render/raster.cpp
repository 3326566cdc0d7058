// Polygon fillers and their spans.
//
// Two families walk the edges differently: family F (flat, flat_z, hue,
// shade, dither) adds the edge steps before it fills a row, so a row is filled
// between the positions of the next one; family T (the textured fillers) fills
// with the current positions and steps afterwards.  Texture coordinates of
// family T are computed exactly per row from the edge's corners.
#include "engine/render/raster.h"

// The span loops are the hottest code of the game: let GCC vectorise them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O3")
#endif

#include "engine/render/zbuf.h"

#include <cstdlib>
#include <cstring>

namespace {

inline int32_t ipart(int32_t v) { return v >> 16; }  // floor of a 16.16 value
// Shifts as unsigned so that a negative v is well defined. The upper half of v is lost, so whole
// values must lie within -32768..32767.
inline int32_t fix16(int32_t v) { return int32_t(uint32_t(v) << 16); }
// Sign-extends the low half: 65535 becomes -1.
inline int32_t low16(int32_t v) { return int16_t(v); }
// Reciprocals ceil(2^32 / n) for the small divisors of spans and edges.
struct Reciprocals {
    // 64 bits wide because r[1] is 2^32 itself.
    uint64_t r[1024];
    Reciprocals() {
        // Not read: div32 uses the table only for divisors above 0.
        r[0] = 0;
        for (uint64_t n = 1; n < 1024; ++n) r[n] = ((uint64_t(1) << 32) + n - 1) / n;
    }
};
// Filled during static initialisation, so no filler may be called from a static constructor that
// runs before it.
const Reciprocals reciprocals;

// 32-bit quotient truncated toward zero, without the INT_MIN / -1 trap;
// small positive divisors go through the reciprocal table (exact).
inline int32_t div32(int32_t a, int32_t b) {
    // A zero b falls through to the plain division, so callers keep it out: the spans by their n
    // <= 0 test, walker_advance by its dy == 0 test.
    if (b > 0 && b < 1024) {
        // Negated as unsigned, so INT_MIN gives 2^31 without overflow.
        const uint32_t ua = a < 0 ? 0u - uint32_t(a) : uint32_t(a);
        // The reciprocal is rounded up, so q is the true quotient or one more, and the product
        // test below takes the extra one off. For -7 / 3, ua is 7, q is 2 and the result is -2,
        // where a floor would give -3.
        uint32_t q = uint32_t((uint64_t(ua) * reciprocals.r[b]) >> 32);
        if (uint64_t(q) * uint32_t(b) > ua) --q;
        return a < 0 ? int32_t(0u - q) : int32_t(q);
    }
    return b == -1 ? int32_t(0u - uint32_t(a)) : a / b;
}
// Multiplies modulo 2^32, since overflow in signed arithmetic would be undefined.
inline int32_t mul32(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }

inline bool odd_row_hidden(int32_t row) { return interlace && (row & 1); }
// Covers both the range of the row number and a row without storage, because the depth spans index
// zbuffer.rows directly once this has passed.
inline bool zrow_ok(int32_t row) { return row >= 0 && row < kZbufRows && zbuffer.rows[row]; }

// Per-pixel step of a value over a span of n pixels, 16.16.
inline int32_t span_step(int32_t c0, int32_t c1, int32_t n) { return div32(fix16(low16(c1) - low16(c0)), n); }

// One edge walker.
struct Walker {
    // Both start on the top corner, which makes walk take a real edge for each walker on the first
    // row.
    int32_t prev = 0, target = 0;  // corner indices
    int32_t x = 0, dx = 0;         // 16.16
    int32_t z = 0, dz = 0;         // 16.16
    // Counted only when walk fills before stepping, so edge_value is meaningful for family T
    // alone.
    int32_t k = 0;                 // rows since this edge was taken
};

// Exact texture coordinate of a walker on its current edge.
inline int32_t edge_value(const int32_t* vals, const int32_t* ys, const Walker& w) {
    // The height comes from the two corners while k counts from the row where the edge was taken;
    // the two agree because an edge is taken on its upper corner's row.
    int32_t h = low16(ys[w.target] - ys[w.prev]);
    int32_t a = vals[w.prev];
    if (h == 0) return a;
    // From 10 to 50 over 8 rows, the row with k = 3 gets 10 + 40 * 3 / 8 = 25. Multiplying before
    // dividing keeps rounding errors from adding up down the edge.
    return a + div32(mul32(vals[w.target] - a, w.k), h);
}

// Takes the walker onto its next edge; false when the edge is horizontal
// (the walker then stands on the new corner and the row starts again).
template <bool Depth>
inline bool walker_advance(Walker& w, int32_t next, const int32_t* xs, const int32_t* ys, const int32_t* zs,
                           int32_t y) {
    w.prev = w.target;
    w.target = next;
    w.k = 0;
    // Measured from the row being walked, not from the corner just reached.
    int32_t dy = ys[next] - y;
    if (dy == 0) {
        // Snaps to the corner, since a horizontal edge has no row over which to step there.
        // Returning false makes walk test the row again, so several horizontal edges in a run are
        // all passed on one row.
        w.x = fix16(xs[next]);
        w.dx = 0;
        if constexpr (Depth) {
            w.z = fix16(zs[next]);
            w.dz = 0;
        }
        return false;
    }
    // The slope aims from the walker's present whole column at the next corner. From column 10 to
    // 30 over 8 rows it is 2.5 columns a row, held as 163840.
    w.dx = div32(fix16(xs[next] - ipart(w.x)), dy);
    if constexpr (Depth) w.dz = div32(fix16(zs[next] - ipart(w.z)), dy);
    return true;
}

// The polygon walk shared by both families.  fill(y, A, B) fills row y.
template <bool Depth, bool StepFirst, typename Fill>
inline void walk(const int32_t* xs, const int32_t* ys, const int32_t* zs, int32_t count, Fill&& fill) {
    if (count < 1) return;
    int32_t top = 0, bottom = 0;
    for (int32_t i = 1; i < count; ++i) {
        // The strict comparison keeps the lowest index among corners of equal height, which
        // settles where both walkers start.
        if (ys[i] < ys[top]) top = i;
        if (ys[i] > ys[bottom]) bottom = i;
    }
    // Tests whole polygons against the drawn rows. One whose top lies exactly on last_drawn_row,
    // or whose bottom lies on first_drawn_row, is dropped as well.
    if (ys[top] >= last_drawn_row || ys[bottom] <= first_drawn_row) return;
    Walker a, b;
    // From the top corner a goes down through the corner numbers and b goes up, each wrapping at
    // the ends of the list, so together they follow the two sides of the outline.
    a.prev = a.target = b.prev = b.target = top;
    a.x = b.x = fix16(xs[top]);
    if constexpr (Depth) a.z = b.z = fix16(zs[top]);
    const int32_t ybot = ys[bottom];
    int32_t y = ys[top];
    int32_t restarts = 0;  // horizontal edges passed on this row
    // The bottom corner's own row is not filled, so a polygon with no height draws nothing. Rows
    // above first_drawn_row are still walked, because x, z and k must be stepped through them; the
    // fill callbacks discard those rows.
    while (y < ybot && y <= last_drawn_row) {
        if (y >= ys[a.target]) {
            int32_t next = a.target == 0 ? count - 1 : a.target - 1;
            if (!walker_advance<Depth>(a, next, xs, ys, zs, y)) {
                // Ends the walk when corners keep giving horizontal edges, which could otherwise
                // circle the list without y moving on.
                if (++restarts > 2 * count) return;
                continue;
            }
        }
        if (y >= ys[b.target]) {
            int32_t next = b.target == count - 1 ? 0 : b.target + 1;
            if (!walker_advance<Depth>(b, next, xs, ys, zs, y)) {
                if (++restarts > 2 * count) return;
                continue;
            }
        }
        // The limit applies to one row, so the count starts afresh once both walkers stand on
        // usable edges.
        restarts = 0;
        if constexpr (StepFirst) {
            // With an edge from column 10 at 2.5 a row, the first row is filled at 12 here, but at
            // 10 in the other branch.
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
            // Steps together with x, so that k = 0 belongs to the row on which the edge was taken.
            ++a.k;
            ++b.k;
        }
        ++y;
    }
}

// Row of family F: start column, length and the depths at both ends.
struct RowF {
    int32_t start, n, z0, z1;
};
// Extra is added to the distance between the end columns: 1 includes both ends, 2 gives one pixel
// more. SkipOdd is set by the fillers whose writing code has no interlace test of its own.
template <int Extra, bool SkipOdd>
inline bool row_f(int32_t y, const Walker& a, const Walker& b, RowF& r) {
    // Negative rows are refused separately from first_drawn_row, because the row number goes on to
    // form an address in the picture.
    if (y < first_drawn_row || y < 0) return false;
    if (SkipOdd && odd_row_hidden(y)) return false;
    int32_t xa = ipart(a.x), xb = ipart(b.x);
    r.n = std::abs(xa - xb) + Extra;
    if (xa < xb) {
        r.start = xa;
        // For walks without depth z stays at its initial 0, so these reads are harmless and the
        // result goes unused.
        r.z0 = ipart(a.z);
        r.z1 = ipart(b.z);
    } else {
        r.start = xb;
        r.z0 = ipart(b.z);
        r.z1 = ipart(a.z);
    }
    if (r.start < 0) {
        // A row from -5 with 12 pixels becomes one from 0 with 7.
        r.n += r.start;
        r.start = 0;
    }
    if (r.start + r.n > kPictureWidth) r.n = kPictureWidth - r.start;
    // An empty row can still pass with n = 0, so each user of the result has to cope with that
    // length.
    return !(r.start > kPictureWidth || r.n < 0);
}

// Row of family T: the start walker first.
struct RowT {
    // Left unclipped. The pointers refer to walk's own walkers and are good only during the fill
    // call; s is the left end, and on a tie it is b.
    int32_t start, n;
    const Walker* s;
    const Walker* e;
};
template <int Extra>
inline bool row_t(int32_t y, const Walker& a, const Walker& b, RowT& r) {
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
    (void)y;
    // Drops only rows wholly outside the picture, such as 5 pixels from column -5. Partly visible
    // ones keep their full length, so the span can work out its steps before clipping.
    return !(r.n <= 0 || r.start >= kPictureWidth || r.start + r.n <= 0);
}

// Clips a self-clipping span to columns 0..639; false when nothing is left.
inline bool clip_span(int32_t& x, int32_t& n, int32_t& skip) {
    // The caller gets back in skip how many pixels were cut on the left and must move its
    // interpolated values on by that many steps. x = -3 with n = 10 becomes x = 0, n = 7, skip =
    // 3.
    skip = 0;
    if (x < 0) {
        skip = -x;
        n += x;
        x = 0;
    }
    // A start beyond the right edge makes n negative here, which the return value reports as
    // nothing left.
    if (x + n > kPictureWidth) n = kPictureWidth - x;
    return n > 0;
}

}  // namespace

// ---------------------------------------------------------------- spans

void span_flat_z(uint8_t* buf, int32_t x, int32_t n, int32_t z0, int32_t z1, int32_t row, int32_t colour) {
    if (odd_row_hidden(row) || n <= 0 || !zrow_ok(row)) return;
    // Taken before clip_span changes n, so that clipping does not alter the slope.
    const int32_t dz = span_step(z0, z1, n);
    int32_t skip;
    if (!clip_span(x, n, skip)) return;
    // Depth at the first visible pixel: the left end plus one step for each pixel cut off.
    const uint32_t z = uint32_t(fix16(low16(z0))) + uint32_t(mul32(dz, skip));
    uint8_t* __restrict p = buf + row * kPictureWidth + x;
    int16_t* __restrict zr = zbuffer.rows[row] + x;
    const uint8_t c = uint8_t(colour);
    for (int32_t i = 0; i < n; ++i) {
        // Computed from i instead of being accumulated, so no pass of the loop depends on the one
        // before it.
        const int32_t zi = int32_t(z + uint32_t(i) * uint32_t(dz)) >> 16;
        const int16_t old = zr[i];
        // Written as masks so that the loop runs in vector registers.
        const int32_t m = -int32_t((zi > 0) & (zi < old));
        // m is all ones where the new depth is positive and below the stored one, otherwise 0.
        // Depth 40 over 100 writes colour and depth; 100 over 100 keeps both, so at equal depth
        // the earlier pixel stays.
        p[i] = uint8_t((c & m) | (p[i] & ~m));
        zr[i] = int16_t((zi & m) | (old & ~m));
    }
}

void span_hue(uint8_t* buf, int32_t x, int32_t n, int32_t row, int32_t colour) {
    if (odd_row_hidden(row) || n <= 0) return;
    int32_t skip;
    if (!clip_span(x, n, skip)) return;
    uint8_t* __restrict p = buf + row * kPictureWidth + x;
    // The high four bits come from the colour and the low four stay as drawn: colour 0x35 over
    // pixel 0x7C gives 0x3C.
    const uint8_t hue = uint8_t(colour & 0xF0);
    for (int32_t i = 0; i < n; ++i) p[i] = uint8_t(hue | (p[i] & 0x0F));
}

void span_shade(uint8_t* buf, int32_t x, int32_t n, int32_t row, int32_t delta) {
    if (odd_row_hidden(row) || n <= 0) return;
    int32_t skip;
    if (!clip_span(x, n, skip)) return;
    uint8_t* __restrict p = buf + row * kPictureWidth + x;
    for (int32_t i = 0; i < n; ++i) {
        int32_t s = (p[i] & 0x0F) + delta;
        // Clamped so that the sum cannot spill into the high four bits: 0x4D with delta 5 gives
        // 0x4F, not 0x52.
        s = s < 0 ? 0 : (s > 15 ? 15 : s);
        p[i] = uint8_t((p[i] & 0xF0) | s);
    }
}

// Texel value 0 is transparent and leaves the picture as it was.
void span_textured_keyed(uint8_t* buf, const uint8_t* texture, int32_t x, int32_t n, int32_t row, int32_t u0,
                         int32_t v0, int32_t u1, int32_t v1) {
    if (odd_row_hidden(row) || n <= 0 || !texture) return;
    int32_t du = span_step(u0, u1, n), dv = span_step(v0, v1, n);
    int32_t u = fix16(low16(u0)), v = fix16(low16(v0));
    int32_t skip;
    if (!clip_span(x, n, skip)) return;
    u += mul32(du, skip);
    v += mul32(dv, skip);
    uint8_t* __restrict p = buf + row * kPictureWidth + x;
    for (int32_t i = 0; i < n; ++i, u += du, v += dv) {
        // The texture is 256 texels wide: whole v forms the high byte of the index and whole u the
        // low byte, so u = 3, v = 2 reads texel 515. Both wrap at 256, and the texture must hold
        // 65536 bytes.
        uint8_t t = texture[((v >> 8) & 0xFF00) | ((u >> 16) & 0xFF)];
        if (t) p[i] = t;
    }
}

void span_textured(uint8_t* buf, const uint8_t* texture, int32_t x, int32_t n, int32_t row, int32_t u0,
                   int32_t v0, int32_t u1, int32_t v1) {
    if (odd_row_hidden(row) || n <= 0 || !texture) return;
    int32_t du = span_step(u0, u1, n), dv = span_step(v0, v1, n);
    int32_t u = fix16(low16(u0)), v = fix16(low16(v0));
    int32_t skip;
    if (!clip_span(x, n, skip)) return;
    u += mul32(du, skip);
    v += mul32(dv, skip);
    uint8_t* __restrict p = buf + row * kPictureWidth + x;
    // Unsigned steps: the same bits as the signed wrap, fewer instructions.
    uint32_t uu = uint32_t(u), vv = uint32_t(v);
    const uint32_t su = uint32_t(du), sv = uint32_t(dv);
    int32_t i = 0;
    // Four texels are looked up from one base position and then written, so none waits for the
    // step of the one before. The loop after this one draws the 0 to 3 pixels left over.
    for (; i + 4 <= n; i += 4) {
        // Here u is not masked to 8 bits as in the keyed span: a u outside 0..255 also sets bits
        // of the row part. The index still stays below 65536.
        const uint8_t t0 = texture[(uu >> 16) | ((vv >> 8) & 0xFF00)];
        const uint8_t t1 = texture[((uu + su) >> 16) | (((vv + sv) >> 8) & 0xFF00)];
        const uint8_t t2 = texture[((uu + 2 * su) >> 16) | (((vv + 2 * sv) >> 8) & 0xFF00)];
        const uint8_t t3 = texture[((uu + 3 * su) >> 16) | (((vv + 3 * sv) >> 8) & 0xFF00)];
        p[i] = t0;
        p[i + 1] = t1;
        p[i + 2] = t2;
        p[i + 3] = t3;
        uu += 4 * su;
        vv += 4 * sv;
    }
    for (; i < n; ++i, uu += su, vv += sv) p[i] = texture[(uu >> 16) | ((vv >> 8) & 0xFF00)];
}

// Has no interlace test of its own; poly_textured_z and poly_textured_z_exact make it before they
// call.
void span_textured_z(uint8_t* buf, const uint8_t* texture, int32_t x, int32_t n, int32_t z0, int32_t z1,
                     int32_t row, int32_t u0, int32_t v0, int32_t u1, int32_t v1) {
    if (n <= 0 || !texture || !zrow_ok(row)) return;
    const int32_t dz = span_step(z0, z1, n), du = span_step(u0, u1, n), dv = span_step(v0, v1, n);
    int32_t skip;
    if (!clip_span(x, n, skip)) return;
    uint32_t z = uint32_t(fix16(low16(z0))) + uint32_t(mul32(dz, skip));
    uint32_t u = uint32_t(fix16(low16(u0))) + uint32_t(mul32(du, skip));
    uint32_t v = uint32_t(fix16(low16(v0))) + uint32_t(mul32(dv, skip));
    uint8_t* __restrict p = buf + row * kPictureWidth + x;
    int16_t* __restrict zr = zbuffer.rows[row] + x;
    for (int32_t i = 0; i < n; ++i, z += uint32_t(dz), u += uint32_t(du), v += uint32_t(dv)) {
        const int32_t zi = int32_t(z) >> 16;
        const int16_t old = zr[i];
        // The single & evaluates both comparisons and leaves one branch. Picture and depth are
        // written together or not at all, and the texture is read only for pixels that pass.
        if ((zi > 0) & (zi < old)) {
            p[i] = texture[((v >> 8) & 0xFF00) | ((u >> 16) & 0xFF)];
            zr[i] = int16_t(zi);
        }
    }
}

void span_textured_z_tinted(uint8_t* buf, const uint8_t* texture, int32_t x, int32_t n, int32_t z0, int32_t z1,
                            int32_t row, int32_t u0, int32_t v0, int32_t u1, int32_t v1, int32_t base) {
    if (odd_row_hidden(row) || n <= 0 || !texture || !zrow_ok(row)) return;
    int32_t dz = span_step(z0, z1, n), du = span_step(u0, u1, n), dv = span_step(v0, v1, n);
    int32_t z = fix16(low16(z0)), u = fix16(low16(u0)), v = fix16(low16(v0));
    int32_t skip;
    if (!clip_span(x, n, skip)) return;
    z += mul32(dz, skip);
    u += mul32(du, skip);
    v += mul32(dv, skip);
    uint8_t* __restrict p = buf + row * kPictureWidth + x;
    int16_t* __restrict zr = zbuffer.rows[row] + x;
    for (int32_t i = 0; i < n; ++i, z += dz, u += du, v += dv) {
        int32_t zi = z >> 16;
        if (zi > 0 && zi < zr[i]) {
            // Only the low three bits of the texel count. Base 0 with texel 5 gives 5; base 32
            // with texel 5 gives 37, which has bits above the low three set and so becomes 39.
            uint8_t t = uint8_t(base + (texture[((v >> 8) & 0xFF00) | ((u >> 16) & 0xFF)] & 7));
            if (t & 0xF8) t = uint8_t((t & 0xF8) | 7);
            p[i] = t;
            zr[i] = int16_t(zi);
        }
    }
}

// Expects a row already clipped by the caller. The pattern starts at the span's left end, on its
// first pixel in even rows and its second in odd ones, not at a fixed screen column.
void span_dither(uint8_t* first, int32_t colour, int32_t n, int32_t row) {
    const uint8_t c = uint8_t(colour);
    for (int32_t i = row & 1; i < n; i += 2) first[i] = c;
}

// ---------------------------------------------------------------- family F

void poly_flat_z(uint8_t* buf, const int32_t* xs, const int32_t* ys, const int32_t* zs, int32_t count,
                 int32_t colour) {
    walk<true, true>(xs, ys, zs, count, [&](int32_t y, const Walker& a, const Walker& b) {
        RowF r;
        // Interlace is left to span_flat_z, hence SkipOdd false.
        if (row_f<2, false>(y, a, b, r)) span_flat_z(buf, r.start, r.n, r.z0, r.z1, y, colour);
    });
}

void poly_hue(uint8_t* buf, const int32_t* xs, const int32_t* ys, int32_t count, int32_t colour) {
    // The null depth list is never read, because walk touches zs only when Depth is true.
    walk<false, true>(xs, ys, nullptr, count, [&](int32_t y, const Walker& a, const Walker& b) {
        RowF r;
        if (row_f<1, false>(y, a, b, r)) span_hue(buf, r.start, r.n, y, colour);
    });
}

void poly_shade(uint8_t* buf, const int32_t* xs, const int32_t* ys, int32_t count, int32_t delta) {
    walk<false, true>(xs, ys, nullptr, count, [&](int32_t y, const Walker& a, const Walker& b) {
        RowF r;
        if (row_f<1, false>(y, a, b, r)) span_shade(buf, r.start, r.n, y, delta);
    });
}

void poly_flat(uint8_t* buf, const int32_t* xs, const int32_t* ys, int32_t count, int32_t colour) {
    const uint8_t c = uint8_t(colour);
    walk<false, true>(xs, ys, nullptr, count, [&](int32_t y, const Walker& a, const Walker& b) {
        RowF r;
        // memset knows nothing of interlace, so row_f skips the odd rows here; the n test leaves
        // out the empty rows that row_f lets through.
        if (row_f<1, true>(y, a, b, r) && r.n > 0) std::memset(buf + y * kPictureWidth + r.start, c, size_t(r.n));
    });
}

void poly_dither(uint8_t* buf, const int32_t* xs, const int32_t* ys, int32_t count, int32_t colour) {
    walk<false, true>(xs, ys, nullptr, count, [&](int32_t y, const Walker& a, const Walker& b) {
        RowF r;
        if (row_f<1, true>(y, a, b, r)) span_dither(buf + y * kPictureWidth + r.start, colour, r.n, y);
    });
}

// ---------------------------------------------------------------- family T

void poly_textured_keyed(uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys,
                         const int32_t* us, const int32_t* vs, int32_t count) {
    walk<false, false>(xs, ys, nullptr, count, [&](int32_t y, const Walker& a, const Walker& b) {
        // row_t does not look at y, so the row is tested here. Returning leaves only this
        // callback: walk still steps the edges and k.
        if (y < first_drawn_row || y < 0) return;
        RowT r;
        if (!row_t<1>(y, a, b, r)) return;
        span_textured_keyed(buf, texture, r.start, r.n, y, edge_value(us, ys, *r.s), edge_value(vs, ys, *r.s),
                            edge_value(us, ys, *r.e), edge_value(vs, ys, *r.e));
    });
}

void poly_textured(uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys,
                   const int32_t* us, const int32_t* vs, int32_t count) {
    walk<false, false>(xs, ys, nullptr, count, [&](int32_t y, const Walker& a, const Walker& b) {
        if (y < first_drawn_row || y < 0) return;
        RowT r;
        // One pixel longer than the rows of the other textured fillers, which pass 1.
        if (!row_t<2>(y, a, b, r)) return;
        span_textured(buf, texture, r.start, r.n, y, edge_value(us, ys, *r.s), edge_value(vs, ys, *r.s),
                      edge_value(us, ys, *r.e), edge_value(vs, ys, *r.e));
    });
}

void poly_textured_z(uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys,
                     const int32_t* zs, const int32_t* us, const int32_t* vs, int32_t count) {
    walk<true, false>(xs, ys, zs, count, [&](int32_t y, const Walker& a, const Walker& b) {
        // The interlace test has to stand here, as span_textured_z makes none; it also saves the
        // four edge_value divisions on hidden rows.
        if (y < first_drawn_row || y < 0 || odd_row_hidden(y)) return;
        RowT r;
        if (!row_t<1>(y, a, b, r)) return;
        // Depth comes from the walkers' accumulated z, while u and v are computed afresh from the
        // corners.
        span_textured_z(buf, texture, r.start, r.n, ipart(r.s->z), ipart(r.e->z), y, edge_value(us, ys, *r.s),
                        edge_value(vs, ys, *r.s), edge_value(us, ys, *r.e), edge_value(vs, ys, *r.e));
    });
}

void poly_textured_z_tinted(uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys,
                            const int32_t* zs, const int32_t* us, const int32_t* vs, int32_t count,
                            int32_t base) {
    walk<true, false>(xs, ys, zs, count, [&](int32_t y, const Walker& a, const Walker& b) {
        if (y < 0) return;
        RowT r;
        if (!row_t<1>(y, a, b, r)) return;
        // Hidden odd rows are dropped inside this span, not by the callback.
        span_textured_z_tinted(buf, texture, r.start, r.n, ipart(r.s->z), ipart(r.e->z), y,
                               edge_value(us, ys, *r.s), edge_value(vs, ys, *r.s), edge_value(us, ys, *r.e),
                               edge_value(vs, ys, *r.e), base);
    });
}

// Every value of every walker from its edge's corners, nothing accumulated.
void poly_textured_z_exact(uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys,
                           const int32_t* zs, const int32_t* us, const int32_t* vs, int32_t count) {
    if (count < 1) return;
    int32_t top = 0, bottom = 0;
    for (int32_t i = 1; i < count; ++i) {
        if (ys[i] < ys[top]) top = i;
        if (ys[i] > ys[bottom]) bottom = i;
    }
    if (ys[top] >= last_drawn_row || ys[bottom] <= first_drawn_row) return;
    struct Edge {
        int32_t prev, target, h, k;
        int32_t at(const int32_t* vals) const {
            // Truncates toward zero, unlike ipart in the accumulating walk. An edge from 30 to 10
            // over 8 rows gives 30 - 7 = 23 at k = 3, where the accumulated 22.5 is floored to 22.
            return vals[prev] + div32(mul32(vals[target] - vals[prev], k), h);
        }
    };
    // Height 1 and row 0 make at() return the top corner's own value until a real edge is taken.
    Edge a{top, top, 1, 0}, b{top, top, 1, 0};
    const int32_t ybot = ys[bottom];
    int32_t y = ys[top];
    int32_t restarts = 0;
    while (y < ybot && y <= last_drawn_row) {
        if (y >= ys[a.target]) {
            a.prev = a.target;
            a.target = a.target == 0 ? count - 1 : a.target - 1;
            a.h = low16(ys[a.target] - y);
            a.k = 0;
            // Passes over rising edges as well as horizontal ones, where walker_advance restarts
            // the row only for horizontal ones.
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
        if (y >= first_drawn_row && y >= 0 && !odd_row_hidden(y)) {
            int32_t xa = a.at(xs), xb = b.at(xs);
            const Edge* s = xa < xb ? &a : &b;
            const Edge* e = xa < xb ? &b : &a;
            int32_t start = xa < xb ? xa : xb;
            int32_t n = std::abs(xa - xb) + 1;
            if (!(n <= 0 || start >= kPictureWidth || start + n <= 0))
                span_textured_z(buf, texture, start, n, s->at(zs), e->at(zs), y, s->at(us), s->at(vs), e->at(us),
                                e->at(vs));
        }
        // Counted on undrawn rows too, since at() needs the full distance from the start of the
        // edge.
        ++a.k;
        ++b.k;
        ++y;
    }
}

// ---------------------------------------------------------------- triangles

int32_t tri_winding(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Positive for corners that run clockwise on a screen whose rows count downward: (0,0),
    // (10,0), (0,10) gives 100, and swapping the last two gives -100. The arithmetic wraps at 32
    // bits.
    return int32_t(uint32_t(mul32(x1 - x0, y2 - y0)) - uint32_t(mul32(x2 - x0, y1 - y0)));
}

void tri_flat(uint8_t* buf, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
              int32_t colour) {
    // Only negative winding is rejected; a triangle with its corners in one line gives 0 and goes
    // on to the filler.
    if (tri_winding(x0, y0, x1, y1, x2, y2) < 0) return;
    const int32_t xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2};
    poly_flat(buf, xs, ys, 3, colour);
}

void tri_flat_z_cw(uint8_t* buf, int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1,
                   int32_t x2, int32_t y2, int32_t z2, int32_t colour) {
    if (tri_winding(x0, y0, x1, y1, x2, y2) < 0) return;
    // This test is the sole difference from tri_flat_z, which draws either winding.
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
    poly_textured_z(buf, texture, xs, ys, zs, us, vs, 3);
}

// The unnamed list is ignored: this triangle neither tests nor writes depth.
void tri_textured(uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys, const int32_t*,
                  const int32_t* us, const int32_t* vs) {
    if (tri_winding(xs[0], ys[0], xs[1], ys[1], xs[2], ys[2]) < 0) return;
    poly_textured(buf, texture, xs, ys, us, vs, 3);
}
