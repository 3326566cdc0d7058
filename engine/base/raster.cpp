// The screen's target and the winding of a triangle.
#include "engine/base/raster.h"

#include "engine/base/raster_walk.h"

RasterTarget screen_raster_target() { return screen_target(); }

int32_t tri_winding(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return winding(x0, y0, x1, y1, x2, y2);
}
