// Coverage looks: the rows a polygon would fill across the whole target,
// and the boxes and triangle rows whose stored depths all lie in front of a
// depth, so that nothing of them would show.
#include "engine/base/raster.h"

#include "engine/base/raster_coverage.h"

bool depth_box_hidden(const RasterTarget& t, int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t zmin,
                      int32_t zmax) {
    for (const int32_t v : {x0, x1, y0, y1, zmin, zmax})
        if (v < -kFastLimit || v >= kFastLimit) return false;
    if (zmin < 1 || zmin > zmax || !plain_depth_rows(t) || !clip_depth_box(t, x0, x1, y0, y1)) return false;
    for (int32_t y = y0; y <= y1; ++y)
        if (t.zbuf[y] && beyond_in_row(t.zbuf[y], x0, x1, int16_t(zmin))) return false;
    return true;
}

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

bool depth_box_hidden(int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t zmin, int32_t zmax) {
    return depth_box_hidden(screen_target(), x0, x1, y0, y1, zmin, zmax);
}
