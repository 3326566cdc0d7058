// The sky's filler for the band and the sun: poly_textured's pixels, with
// every row along which v passes few texture rows stretched straight from
// those rows, a piece per texture row.
#pragma once

#include "engine/base/raster.h"

#include <cstdint>

void poly_textured_rows(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, const int32_t* xs,
                        const int32_t* ys, const int32_t* us, const int32_t* vs, int32_t count);
