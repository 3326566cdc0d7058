#include "scene/raster.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/raster.h"
#include "engine/base/zbuf.h"

namespace scene {

namespace {

constexpr int32_t kWidth = 640;

int32_t int_part(int32_t fx) { return fx >> 16; }  // arithmetic: floors
int32_t wrap_add(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
int32_t fix(int32_t v) { return int32_t(uint32_t(v) << 16); }
// (target - current) * 65536 / rows, truncated toward zero, kept in 32 bits.
int32_t edge_step(int32_t target, int32_t current, int32_t rows) {
    return int32_t((int64_t(target) - current) * 65536 / rows);
}

struct Walker {
    int32_t x = 0, z = 0, dx = 0, dz = 0;  // 16.16
    int32_t prev = 0, target = 0;          // corner indices of the current edge
    int32_t k = 0;                         // rows since this edge was taken
};

// The edge walk of the polygon fillers.  fill(y, A, B) is called for each
// row y from the top corner's row while y < the bottom corner's row and
// y <= last_drawn_row.  StepFirst: both walkers step before the row is
// filled (the flat fillers); otherwise after it (the textured filler).
template <bool Depth, bool StepFirst, typename Fill>
void walk_polygon(const int32_t* xs, const int32_t* ys, const int32_t* zs, int32_t count, Fill fill) {
    if (count < 3) return;
    int32_t top = 0, bottom = 0;
    for (int32_t i = 1; i < count; ++i) {
        if (ys[i] < ys[top]) top = i;
        if (ys[i] > ys[bottom]) bottom = i;
    }
    if (ys[top] >= last_drawn_row || ys[bottom] <= first_drawn_row) return;
    Walker a, b;
    a.x = b.x = fix(xs[top]);
    if (Depth) a.z = b.z = fix(zs[top]);
    a.prev = a.target = b.prev = b.target = top;

    // Moves a walker on when row y has reached its target corner.  Returns
    // false when it passed a horizontal edge, so the row starts again.
    auto advance = [&](Walker& w, int32_t y, int32_t dir) {
        if (y < ys[w.target]) return true;
        int32_t next = w.target + dir;
        if (next < 0) next = count - 1;
        if (next >= count) next = 0;
        w.prev = w.target;
        w.target = next;
        w.k = 0;
        if (ys[next] == y) {
            w.x = fix(xs[next]);
            if (Depth) w.z = fix(zs[next]);
            w.dx = w.dz = 0;
            return false;
        }
        w.dx = edge_step(xs[next], int_part(w.x), ys[next] - y);
        if (Depth) w.dz = edge_step(zs[next], int_part(w.z), ys[next] - y);
        return true;
    };
    auto step = [&](Walker& w) {
        w.x = wrap_add(w.x, w.dx);
        if (Depth) w.z = wrap_add(w.z, w.dz);
        ++w.k;
    };

    for (int32_t y = ys[top]; y < ys[bottom] && y <= last_drawn_row; ++y) {
        // A convex polygon passes at most count horizontal edges in a row.
        int32_t guard = 2 * count + 2;
        while (guard-- > 0) {
            if (!advance(a, y, -1)) continue;
            if (!advance(b, y, +1)) continue;
            break;
        }
        if (StepFirst) {
            step(a);
            step(b);
            fill(y, a, b);
        } else {
            fill(y, a, b);
            step(a);
            step(b);
        }
    }
}

// One row of the flat fillers: the span between the walkers plus one pixel,
// clipped to columns 0..640.  False when the row is not drawn.
bool flat_row(int32_t y, const Walker& a, const Walker& b, int32_t& left, int32_t& length, int32_t& zl, int32_t& zr) {
    if (y < first_drawn_row || y < 0) return false;
    const int32_t xa = int_part(a.x), xb = int_part(b.x);
    const bool a_left = xa < xb;
    left = a_left ? xa : xb;
    length = std::abs(xa - xb) + 1;
    zl = int_part(a_left ? a.z : b.z);
    zr = int_part(a_left ? b.z : a.z);
    if (left < 0) {
        length += left;
        left = 0;
    }
    if (left + length > kWidth) length = kWidth - left;
    return !(left > kWidth || length < 0);
}

// Texture coordinate of a walker on its current edge, exact for its row.
int32_t edge_value(const int32_t* vals, const int32_t* ys, const Walker& w) {
    const int32_t h = int16_t(ys[w.target] - ys[w.prev]);
    const int32_t a = vals[w.prev];
    if (h == 0) return a;
    return int32_t(int64_t(int32_t(uint32_t(vals[w.target]) - uint32_t(a))) * w.k / h) + a;
}

}  // namespace

void zbuf_clear_hall() {
    for (int32_t y = first_drawn_row < 0 ? 0 : first_drawn_row; y <= last_drawn_row && y < kZbufRows; ++y)
        if (int16_t* row = zbuffer.rows[y])
            for (int x = 0; x < kZbufCols; ++x) row[x] = kZbufEmpty;
}

void poly_flat_z_hall(uint8_t* buf, const int32_t* xs, const int32_t* ys, const int32_t* zs, int32_t count,
                      int32_t colour) {
    walk_polygon<true, true>(xs, ys, zs, count, [&](int32_t y, const Walker& a, const Walker& b) {
        int32_t left, length, zl, zr;
        if (flat_row(y, a, b, left, length, zl, zr)) span_flat_z(buf, left, length, zl, zr, y, colour);
    });
}

void poly_flat_hall(uint8_t* buf, const int32_t* xs, const int32_t* ys, int32_t count, int32_t colour) {
    walk_polygon<false, true>(xs, ys, nullptr, count, [&](int32_t y, const Walker& a, const Walker& b) {
        int32_t left, length, zl, zr;
        if (flat_row(y, a, b, left, length, zl, zr) && length > 0)
            std::memset(buf + y * kWidth + left, uint8_t(colour), size_t(length));
    });
}

void tri_flat_z_hall(uint8_t* buf, int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1, int32_t x2,
                     int32_t y2, int32_t z2, int32_t colour) {
    const int32_t xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2}, zs[3] = {z0, z1, z2};
    poly_flat_z_hall(buf, xs, ys, zs, 3, colour);
}

void span_textured_z_hall(uint8_t* buf, const uint8_t* texture, int32_t x, int32_t count, int32_t z0, int32_t z1,
                          int32_t y, int32_t u0, int32_t v0, int32_t u1, int32_t v1) {
    span_textured_z(buf, texture, x, count, z0, z1, y, u0, v0, u1, v1);
}

uint8_t shade_texel_hall(uint8_t texel, int32_t shade) {
    int32_t level = (texel & 0x0F) + shade;
    // Above 15 is the brightest level; below 0 is the darkest, not a wrap.
    if (level > 15) level = 15;
    if (level < 0) level = 0;
    return uint8_t((texel & 0xF0) | level);
}

void span_textured_shade_z_hall(uint8_t* buf, const uint8_t* texture, int32_t x, int32_t count, int32_t z0, int32_t z1,
                                int32_t y, int32_t u0, int32_t v0, int32_t u1, int32_t v1, int32_t shade) {
    if ((y & 1) && interlace) return;
    int32_t n = int16_t(count), px = int16_t(x);
    if (n <= 0 || y < 0 || y >= kZbufRows || !zbuffer.rows[y]) return;
    const int32_t sz = int16_t(z0), su = int16_t(u0), sv = int16_t(v0);
    const int32_t dz = int32_t((int64_t(int16_t(z1)) - sz) * 65536 / n);
    const int32_t du = int32_t((int64_t(int16_t(u1)) - su) * 65536 / n);
    const int32_t dv = int32_t((int64_t(int16_t(v1)) - sv) * 65536 / n);
    int32_t az = fix(sz), au = fix(su), av = fix(sv);
    if (px < 0) {
        const int32_t skip = -px;
        az = int32_t(uint32_t(az) + uint32_t(dz) * uint32_t(skip));
        au = int32_t(uint32_t(au) + uint32_t(du) * uint32_t(skip));
        av = int32_t(uint32_t(av) + uint32_t(dv) * uint32_t(skip));
        n += px;
        px = 0;
    }
    if (px + n > kWidth) n = kWidth - px;
    uint8_t* row = buf + y * kWidth;
    int16_t* zrow = zbuffer.rows[y];
    for (int32_t i = 0; i < n; ++i, ++px) {
        const int16_t d = int16_t(int_part(az));
        if (d > 0 && d < zrow[px]) {
            const uint8_t t = texture[((int_part(av) & 255) << 8) | (int_part(au) & 255)];
            row[px] = shade_texel_hall(t, shade);
            zrow[px] = d;
        }
        az = wrap_add(az, dz);
        au = wrap_add(au, du);
        av = wrap_add(av, dv);
    }
}

void poly_textured_shade_z(uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys,
                           const int32_t* zs, const int32_t* us, const int32_t* vs, int32_t count, int32_t shade) {
    if (!buf || !texture) return;
    walk_polygon<true, false>(xs, ys, zs, count, [&](int32_t y, const Walker& a, const Walker& b) {
        if (y < 0) return;
        const int32_t xa = int_part(a.x), xb = int_part(b.x);
        const Walker& s = xa < xb ? a : b;
        const Walker& e = xa < xb ? b : a;
        const int32_t start = xa < xb ? xa : xb;
        const int32_t n = std::abs(xa - xb) + 1;
        if (n <= 0 || start >= kWidth || start + n <= 0) return;
        span_textured_shade_z_hall(buf, texture, start, n, int_part(s.z), int_part(e.z), y, edge_value(us, ys, s),
                                   edge_value(vs, ys, s), edge_value(us, ys, e), edge_value(vs, ys, e), shade);
    });
}

}  // namespace scene
