// Ground level under a world point: the surface the terrain renderer draws.
//
// A map cell (gx, gy) with corners A = (gx, gy), B = (gx + 1, gy),
// C = (gx + 1, gy + 1), D = (gx, gy + 1) is drawn as the two triangles
// A-C-B and A-D-C, split along the diagonal A-C.  The level is the height of
// that surface: for fx >= fy (triangle A-B-C)
//     z = A + (fx (B - A) + fy (C - B)) / c
// and otherwise (triangle A-D-C)
//     z = A + (fy (D - A) + fx (C - D)) / c
// with c the cell size, fx, fy the offsets inside the cell and each corner
// at -20 x its height byte.  The world repeats every 256 cells: coordinates
// are folded into one period first, negative ones included.
//
// Everything that asks for the ground (object floors and heights, the
// placement, the flight's ground limit and crash test) uses this routine.
#pragma once

#include <cstdint>

// byte_at(row, column) gives the height byte of a map point; row and column
// are always 0..255 here.
template <class ByteAt>
int32_t ground_level_at(int32_t cell, int32_t x, int32_t y, ByteAt&& byte_at) {
    if (cell <= 0) return 0;
    const int64_t period = int64_t(cell) * 256;
    int64_t fxw = int64_t(x) % period;
    if (fxw < 0) fxw += period;
    int64_t fyw = int64_t(y) % period;
    if (fyw < 0) fyw += period;
    const int32_t gx = int32_t(fxw / cell), gy = int32_t(fyw / cell);
    const int32_t fx = int32_t(fxw % cell), fy = int32_t(fyw % cell);
    const int32_t gx1 = (gx + 1) & 255, gy1 = (gy + 1) & 255;
    const int32_t a = -20 * int32_t(byte_at(gx, gy));
    const int32_t b = -20 * int32_t(byte_at(gx1, gy));
    const int32_t c = -20 * int32_t(byte_at(gx1, gy1));
    const int32_t d = -20 * int32_t(byte_at(gx, gy1));
    int64_t sum;
    if (fx >= fy) sum = int64_t(fx) * (b - a) + int64_t(fy) * (c - b);
    else sum = int64_t(fy) * (d - a) + int64_t(fx) * (c - d);
    return a + int32_t(sum / cell);
}

struct Terrain;
// The ground level of a mission's terrain (its cell size and height map);
// flat ground at 0 without one.
int32_t terrain_ground_level(const Terrain* terrain, int32_t x, int32_t y);
