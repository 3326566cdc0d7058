// The textured family of polygon fillers (family T of raster_walk.h): keyed,
// plain, depth-tested (with the fast walk of small corners), tinted and exact.
#include "engine/base/raster.h"

#include "engine/base/raster_coverage.h"
#include "engine/base/raster_spans.h"
#include "engine/base/step_reciprocal.h"

// Draws textured polygons row by row from the span between two edges. The general path gives walk
// a callback in which row_t finds the span with its left and right walkers, and a span routine
// draws it. Depth-tested polygons go through textured_z_polygon, which takes the separate walk of
// poly_textured_z_fast when all corner values are small. poly_textured_z_exact works every value
// out from the corners instead. These two walks keep their own edge state, which has to move on
// once for each row, drawn or not.
void poly_textured_keyed(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, const int32_t* xs,
                         const int32_t* ys, const int32_t* us, const int32_t* vs, int32_t count) {
    const TexCorners tc{us, vs};
    walk<false, false>(
        t, xs, ys, nullptr, count,
        [&](int32_t y, const Walker& a, const Walker& b) {
            // A negative y is dropped even if first_row would let it through, since y * pitch
            // would then point before buf.
            if (y < t.first_row || y < 0) return;
            RowT r;
            if (!row_t<1>(t, a, b, r)) return;
            // r.s is the walker at the span's left end and r.e the one at its right. Either may be
            // a or b, so the texture ends have to be read through them.
            span_textured_keyed(t, buf, texture, r.start, r.n, y, edge_u(*r.s), edge_v(*r.s), edge_u(*r.e),
                                edge_v(*r.e));
        },
        &tc);
}

namespace {

// poly_textured's walk: row(y, span) for each span it hands to span_textured
// (odd rows under interlace included: span_textured leaves them).
template <typename Row>
inline void textured_spans(const RasterTarget& t, const int32_t* xs, const int32_t* ys, const int32_t* us,
                           const int32_t* vs, int32_t count, Row&& row) {
    // tc lives on this frame and is lent to walk for the length of the call. walk gets null in its
    // place unless both us and vs are given.
    const TexCorners tc{us, vs};
    walk<false, false>(
        t, xs, ys, nullptr, count,
        [&](int32_t y, const Walker& a, const Walker& b) {
            if (y < t.first_row || y < 0) return;
            RowT r;
            if (!row_t<2>(t, a, b, r)) return;
            row(y, TexturedSpan{r.start, r.n, edge_u(*r.s), edge_v(*r.s), edge_u(*r.e), edge_v(*r.e)});
        },
        us && vs ? &tc : nullptr);
}

}  // namespace

void poly_textured(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys,
                   const int32_t* us, const int32_t* vs, int32_t count) {
    textured_spans(t, xs, ys, us, vs, count, [&](int32_t y, const TexturedSpan& s) {
        span_textured(t, buf, texture, s.x, s.n, y, s.u0, s.v0, s.u1, s.v1);
    });
}

// Hands the spans to a callback instead of drawing them. The span passed to row is a temporary, so
// a callback that needs it later has to copy it; context goes through unread.
void poly_textured_spans(const RasterTarget& t, const int32_t* xs, const int32_t* ys, const int32_t* us,
                         const int32_t* vs, int32_t count, TexturedSpanFn row, void* context) {
    textured_spans(t, xs, ys, us, vs, count, [&](int32_t y, const TexturedSpan& s) {
        // textured_spans also delivers the odd rows hidden by interlace. poly_textured can leave
        // them to span_textured, but a callback would see them, so they are dropped here.
        if (!odd_row_hidden(t, y)) row(context, y, s);
    });
}

namespace {

// poly_textured_z for polygons whose corners all lie in -2^14..2^14-1: no
// 16.16 value, rise or product then wraps, so an edge's texture coordinates
// can be stepped by quotient and remainder instead of divided each row, and
// a row inside the target needs no clipping.  Same walk, same pixels.

inline bool fast_corners(const int32_t* const* lists, int32_t count) {
    // One unsigned comparison tests both bounds: -16385 + 16384 is -1, which becomes a huge number
    // and counts as wide, 16383 gives 32767 and passes, and 16384 gives 32768 and fails. The
    // results are gathered with OR, so there is no branch for each value.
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
    // After k rows q * h + r equals |rise| * k, with r in 0..h-1.
    __m128i q = _mm_setzero_si128(), r = _mm_setzero_si128();
    // The quotient step is kept one too high because the comparison mask in step() is -1 where
    // there is no carry: adding the mask takes the 1 off again.
    __m128i qs1 = _mm_set1_epi32(1), rs = _mm_setzero_si128();  // steps of q (plus 1) and r
    __m128i h = _mm_set1_epi32(1);
    // XOR with sign and then subtracting it negates q where sign is -1 and leaves it alone where
    // it is 0. Working on magnitudes makes falling values truncate towards the first corner, just
    // as rising ones do.
    __m128i sign = _mm_setzero_si128(), base = _mm_setzero_si128();  // sign: 0 or -1

    // Lanes 0-1 (Lane 0) or 2-3 (Lane 2) of v set to lo, hi.
    template <int Lane>
    static void put(__m128i& v, int32_t lo, int32_t hi) {
        // The pair sits in the low half of p. Lane 0 replaces the low half of v and Lane 2 the
        // high half; the other half belongs to the other walker and has to survive.
        const __m128i p = _mm_unpacklo_epi32(_mm_cvtsi32_si128(lo), _mm_cvtsi32_si128(hi));
        if constexpr (Lane == 0) v = _mm_castpd_si128(_mm_move_sd(_mm_castsi128_pd(v), _mm_castsi128_pd(p)));
        else v = _mm_unpacklo_epi64(v, p);
    }
    // A walker's new edge, from (u0, v0) to (u1, v1) over `rows` rows; an edge
    // that does not go down gets height 1 and no rise: a walker never fills
    // a row past k = 0 on it.
    template <int Lane>
    void start(int32_t u0, int32_t u1, int32_t v0, int32_t v1, int32_t rows) {
        // Example: u from 10 to 3 over 3 rows has a magnitude of 7, so quotient 2 and remainder 1.
        // The rows then give 10, 8, 6 and, with the carry on the third step, exactly 3.
        const int32_t ru = u1 - u0, rv = v1 - v0;
        const int32_t mu = ru < 0 ? -ru : ru, mv = rv < 0 ? -rv : rv;
        int32_t qu = 0, qv = 0, rmu = 0, rmv = 0;
        if (rows > 1) {
            qu = mu / rows;
            rmu = mu % rows;
            qv = mv / rows;
            // One row takes the whole rise in a single step, with no remainder and no division.
            rmv = mv % rows;
        } else if (rows == 1) {
            qu = mu;
            qv = mv;
        }
        const int32_t hh = rows > 0 ? rows : 1;
        // Quotient and remainder restart at zero, so rounding from the previous edge is not
        // carried past the corner.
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
        // Both r and rs are below h, so their sum is below 2 * h and one subtraction is enough to
        // bring r back into range.
        r = _mm_sub_epi32(r, _mm_andnot_si128(stay, h));
        q = _mm_add_epi32(q, _mm_add_epi32(qs1, stay));
    }
    // u and v on a's edge (lanes 0-1) and on b's (lanes 2-3).
    __m128i values() const { return _mm_add_epi32(base, _mm_sub_epi32(_mm_xor_si128(q, sign), sign)); }
};

struct FastWalker {
    // prev and target are corner numbers. target_y repeats ys[target] so that the row loop can
    // test for the edge's end without indexing the list.
    int32_t prev = 0, target = 0, target_y = 0;
    // x and z are 16.16 and accumulate dx and dz a row at a time. The texture coordinates of the
    // same edge are held in EdgeCoords.
    int32_t x = 0, dx = 0, z = 0, dz = 0;
};

template <int Lane>
inline bool fast_advance(FastWalker& w, EdgeCoords& e, int32_t next, const int32_t* xs, const int32_t* ys,
                         const int32_t* zs, const int32_t* us, const int32_t* vs, int32_t y) {
    // The old target has to be saved before it is overwritten: the new edge's texture coordinates
    // start from that corner.
    w.prev = w.target;
    w.target = next;
    w.target_y = ys[next];
    e.start<Lane>(us[w.prev], us[next], vs[w.prev], vs[next], ys[next] - ys[w.prev]);
    const int32_t dy = ys[next] - y;
    // The new corner lies on the current row, so the edge has no rows of its own. The walker jumps
    // to the corner, and false tells the caller to take the next edge before drawing.
    if (dy == 0) {
        w.x = fix16(xs[next]);
        w.dx = 0;
        w.z = fix16(zs[next]);
        w.dz = 0;
        return false;
    }
    // The slope runs from the walker's present whole column to the corner, over the rows left.
    // From column 10 to 13 in 2 rows dx is 3 * 65536 / 2 = 98304, or 1.5 columns a row. A fraction
    // already in w.x stays there.
    w.dx = div32(fix16(xs[next] - ipart(w.x)), dy);
    w.dz = div32(fix16(zs[next] - ipart(w.z)), dy);
    return true;
}

void poly_textured_z_fast(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, const int32_t* xs,
                          const int32_t* ys, const int32_t* zs, const int32_t* us, const int32_t* vs, int32_t count,
                          bool may_be_hidden) {
    int32_t top, bottom;
    if (!polygon_ends(t, ys, count, top, bottom)) return;
    FastWalker a, b;
    EdgeCoords edges;
    // Both walkers start with the top corner as their target, so the first pass of the loop gives
    // each of them its first edge before a row is drawn.
    a.prev = a.target = b.prev = b.target = top;
    a.target_y = b.target_y = ys[top];
    a.x = b.x = fix16(xs[top]);
    a.z = b.z = fix16(zs[top]);
    // ybot is exclusive, so the bottom corner's row is not drawn. Corners from 10 to 20 fill rows
    // 10 to 19, or 10 to 14 when last_row is 14. The 1 is added only when last_row is below
    // another row number, so it cannot overflow.
    const int32_t ybot = t.last_row >= ys[bottom] ? ys[bottom] : t.last_row + 1;
    const int32_t yfirst = std::max(t.first_row, 0);
    // Kept apart from the target: stores into the picture could alias it.
    const int32_t width = t.width, pitch = t.pitch;
    const bool interlace = t.interlace;
    int16_t* const* const zrows = t.zbuf;
    // No row can wait for its clear while this polygon is drawn when none
    // does now: its rows then come straight from the target.
    const bool plain_rows = plain_depth_rows(t);
    // These limits let every row through unless triangle_rows narrows them.
    int32_t shown_from = INT32_MIN, shown_to = INT32_MAX;
    if (may_be_hidden && count == 3 && plain_rows) {
        triangle_rows(t, xs, ys, zs, top, bottom, shown_from, shown_to);
        // An empty range means that no row of the triangle can show.
        if (shown_from > shown_to) return;
    }
    int32_t y = ys[top];
    // Counts edges without rows taken one after another. More than 2 * count of them with no row
    // reached ends the walk, so odd corner lists cannot keep it looping on one row.
    int32_t restarts = 0;
    while (y < ybot) {
        if (y >= a.target_y) {
            // Walker a goes backwards through the corners and b forwards, each wrapping at the end
            // of the list, so they go down opposite sides of the polygon.
            const int32_t next = a.target == 0 ? count - 1 : a.target - 1;
            if (!fast_advance<0>(a, edges, next, xs, ys, zs, us, vs, y)) {
                if (++restarts > 2 * count) return;
                // y has not moved, so the loop comes back and tests both walkers again on the same
                // row.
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
        // Only the drawing is skipped on these rows. The stepping below still runs, since the next
        // row's values build on it.
        if (y >= yfirst && y >= shown_from && !(interlace && (y & 1))) {
            const int32_t xa = ipart(a.x), xb = ipart(b.x);
            const bool a_first = xa < xb;
            const int32_t start = a_first ? xa : xb;
            // Both end columns belong to the span: edges at 12 and 5 give start 5 and 8 pixels,
            // and edges on the same column give 1.
            const int32_t n = (a_first ? xb - xa : xa - xb) + 1;
            // A walker's depth may step past its corners' range: kept to 16 bits as in the spans.
            const int32_t z0 = low16(ipart(a_first ? a.z : b.z)), z1 = low16(ipart(a_first ? b.z : a.z));
            // u0, v0 at the first pixel, u1, v1 at the last.
            const __m128i vals = edges.values();
            // All ones when a is on the left, else zero. The mask picks vals as it stands or with
            // its halves swapped, so ends holds u0, v0, u1, v1 from left to right without a
            // branch.
            const __m128i pick = _mm_set1_epi32(-int32_t(a_first));
            const __m128i ends = _mm_or_si128(_mm_and_si128(pick, vals),
                                              _mm_andnot_si128(pick, _mm_shuffle_epi32(vals, _MM_SHUFFLE(1, 0, 3, 2))));
            // Unpacks the ends for the two slower cases below; the usual case keeps them in
            // registers.
            auto apart = [&](int32_t& u0, int32_t& v0, int32_t& u1, int32_t& v1) {
                alignas(16) int32_t e[4];
                _mm_store_si128(reinterpret_cast<__m128i*>(e), ends);
                u0 = e[0];
                v0 = e[1];
                u1 = e[2];
                v1 = e[3];
            };
            // Only a span wholly inside the row may skip clipping. One partly outside goes to
            // textured_z_row, and one wholly outside draws nothing.
            if (start >= 0 && start + n <= width) {
                // A row with no depth pointer is not drawn.
                if (int16_t* zr = plain_rows ? zrows[y] : zrow(t, y)) {
                    if (n < 1024) {
                        // z, u and v and their three steps at once (see step_reciprocal.h).
                        const __m128i duv = _mm_sub_epi32(_mm_unpackhi_epi64(ends, ends), ends);
                        // The lanes become z, u and v differences, the order textured_z_pixels
                        // expects: the byte shift frees lane 0 for depth.
                        const __m128i d = _mm_or_si128(_mm_slli_si128(duv, 4), _mm_cvtsi32_si128(z1 - z0));
                        const __m128d r = _mm_set1_pd(step_reciprocals.r[n]);
                        // The product is already a 16.16 step, as the differences are not shifted
                        // beforehand, and the conversion truncates towards zero. Only two doubles
                        // fit a register, so z and u go first and v follows.
                        const __m128i zu = _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtepi32_pd(d), r));
                        const __m128i vv = _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtepi32_pd(_mm_unpackhi_epi64(d, d)), r));
                        // Lane 3 is left holding u1, which textured_z_pixels does not use.
                        const __m128i first = _mm_or_si128(_mm_slli_si128(ends, 4), _mm_cvtsi32_si128(z0));
                        textured_z_pixels(buf + y * pitch + start, zr + start, texture, n, width - start,
                                          _mm_slli_epi32(first, 16), _mm_unpacklo_epi64(zu, vv));
                    } else {
                        int32_t u0, v0, u1, v1;
                        apart(u0, v0, u1, v1);
                        // Wider spans work out the same steps by integer division, one reciprocal
                        // of n serving all three.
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
                // The full, unclipped n goes in: textured_z_row needs it for the steps before it
                // cuts the span.
                textured_z_row(t, buf, texture, start, n, z0, z1, y, u0, v0, u1, v1);
            }
        }
        a.x += a.dx;
        b.x += b.dx;
        a.z += a.dz;
        b.z += b.dz;
        // One step for each row keeps the texture coordinates level with x and z.
        edges.step();
        ++y;
    }
}

// may_be_hidden: whether a triangle's box is first looked at for rows wholly
// behind what is drawn (not for the terrain, drawn from far to near).
void textured_z_polygon(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, const int32_t* xs,
                        const int32_t* ys, const int32_t* zs, const int32_t* us, const int32_t* vs, int32_t count,
                        bool may_be_hidden) {
    // Without a texture the general walk is taken, and textured_z_row then draws nothing.
    if (count >= 1 && texture) {
        // fast_corners reads exactly five lists, each with count values.
        const int32_t* const lists[5] = {xs, ys, zs, us, vs};
        if (fast_corners(lists, count))
            return poly_textured_z_fast(t, buf, texture, xs, ys, zs, us, vs, count, may_be_hidden);
    }
    const TexCorners tc{us, vs};
    walk<true, false>(
        t, xs, ys, zs, count,
        [&](int32_t y, const Walker& a, const Walker& b) {
            if (y < t.first_row || y < 0 || odd_row_hidden(t, y)) return;
            RowT r;
            if (!row_t<1>(t, a, b, r)) return;
            const int32_t ua = edge_u(a), va = edge_v(a), ub = edge_u(b), vb = edge_v(b);
            // Comparing addresses tells which walker is on the left, so depth and texture ends are
            // swapped together.
            const bool a_first = r.s == &a;
            textured_z_row(t, buf, texture, r.start, r.n, ipart(a_first ? a.z : b.z), ipart(a_first ? b.z : a.z), y,
                           a_first ? ua : ub, a_first ? va : vb, a_first ? ub : ua, a_first ? vb : va);
        },
        &tc);
}

}  // namespace

void poly_textured_z(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys,
                     const int32_t* zs, const int32_t* us, const int32_t* vs, int32_t count) {
    // Asks for the hidden-row check, which poly_textured_z_fast makes for triangles only.
    textured_z_polygon(t, buf, texture, xs, ys, zs, us, vs, count, true);
}

void poly_textured_z_tinted(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, const int32_t* xs,
                            const int32_t* ys, const int32_t* zs, const int32_t* us, const int32_t* vs, int32_t count,
                            int32_t base) {
    const TexCorners tc{us, vs};
    walk<true, false>(
        t, xs, ys, zs, count,
        [&](int32_t y, const Walker& a, const Walker& b) {
            if (y < 0) return;
            RowT r;
            if (!row_t<1>(t, a, b, r)) return;
            span_textured_z_tinted(t, buf, texture, r.start, r.n, ipart(r.s->z), ipart(r.e->z), y, edge_u(*r.s),
                                   edge_v(*r.s), edge_u(*r.e), edge_v(*r.e), base);
        },
        &tc);
}

// Every value of every walker from its edge's corners, nothing accumulated.
void poly_textured_z_exact(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, const int32_t* xs,
                           const int32_t* ys, const int32_t* zs, const int32_t* us, const int32_t* vs, int32_t count) {
    if (count < 1) return;
    int32_t top, bottom;
    if (!polygon_ends(t, ys, count, top, bottom)) return;
    struct Edge {
        int32_t prev, target, h, k;
        // Multiplies before dividing, so no rounding builds up from row to row: from 10 to 17 with
        // h = 3, row k = 2 gives 10 + 14 / 3 = 14.
        int32_t at(const int32_t* vals) const { return vals[prev] + div32(mul32(vals[target] - vals[prev], k), h); }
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
            // An edge that is level or goes up has no rows here and is passed over at once, which
            // also keeps at() from dividing by zero.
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
            // On equal columns b counts as the left edge, as in the fast walk.
            const Edge* s = xa < xb ? &a : &b;
            const Edge* e = xa < xb ? &b : &a;
            int32_t start = xa < xb ? xa : xb;
            int32_t n = std::abs(xa - xb) + 1;
            if (!(n <= 0 || start >= t.width || start + n <= 0))
                span_textured_z(t, buf, texture, start, n, s->at(zs), e->at(zs), y, s->at(us), s->at(vs), e->at(us),
                                e->at(vs));
        }
        // k counts rows since the edge began, so it has to rise on undrawn rows too.
        ++a.k;
        ++b.k;
        ++y;
    }
}

// ---------------------------------------------------------------- the screen

void poly_textured_keyed(uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys, const int32_t* us,
                         const int32_t* vs, int32_t count) {
    poly_textured_keyed(screen_target(), buf, texture, xs, ys, us, vs, count);
}

void poly_textured(uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys, const int32_t* us,
                   const int32_t* vs, int32_t count) {
    poly_textured(screen_target(), buf, texture, xs, ys, us, vs, count);
}

void poly_textured_z(uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys, const int32_t* zs,
                     const int32_t* us, const int32_t* vs, int32_t count) {
    poly_textured_z(screen_target(), buf, texture, xs, ys, zs, us, vs, count);
}

void poly_textured_z_exact(uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys,
                           const int32_t* zs, const int32_t* us, const int32_t* vs, int32_t count) {
    poly_textured_z_exact(screen_target(), buf, texture, xs, ys, zs, us, vs, count);
}

void poly_textured_z_tinted(uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys,
                            const int32_t* zs, const int32_t* us, const int32_t* vs, int32_t count, int32_t base) {
    poly_textured_z_tinted(screen_target(), buf, texture, xs, ys, zs, us, vs, count, base);
}

// ---------------------------------------------------------------- triangles

void tri_textured_z(uint8_t* buf, const uint8_t* texture, int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1,
                    int32_t z1, int32_t x2, int32_t y2, int32_t z2, int32_t u0, int32_t v0, int32_t u1, int32_t v1,
                    int32_t u2, int32_t v2) {
    if (winding(x0, y0, x1, y1, x2, y2) < 0) return;
    const int32_t xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2}, zs[3] = {z0, z1, z2};
    const int32_t us[3] = {u0, u1, u2}, vs[3] = {v0, v1, v2};
    // Passes false, so no rows are looked up as hidden first; the depth test on each pixel still
    // applies.
    textured_z_polygon(screen_target(), buf, texture, xs, ys, zs, us, vs, 3, false);
}

// The unnamed list is not read, and the triangle is drawn without a depth test.
void tri_textured(uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys, const int32_t*,
                  const int32_t* us, const int32_t* vs) {
    if (winding(xs[0], ys[0], xs[1], ys[1], xs[2], ys[2]) < 0) return;
    poly_textured(buf, texture, xs, ys, us, vs, 3);
}
