// Helpers shared by the renderer's modules (not part of its interface).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/screen.h"

namespace render_detail {

// The Viewport's picture (row 40 of the back buffer), or null before graphics start-up.
inline uint8_t* viewport_pixels() { return viewport.buffer; }

// A whole data file read through the DOS drive mapping; empty when it cannot be opened.
std::optional<std::vector<uint8_t>> read_data_file(const char* name);

// Reads a 256 x 256 picture file (1080-byte header, then 65536 bytes) into
// out.  Returns 1 when read, 0 when the file is missing, -1 when it is too
// short (a one-line message naming the file is printed; out is unchanged).
int read_picture(const char* name, uint8_t* out, const char* what);

// One-line complaint about a refused data file.
void data_error(const char* name, const char* what);

// Float to int32, truncating toward zero; out-of-range values are held at the ends.
inline int32_t trunc_i32(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return int32_t(-2147483647 - 1);
    return int32_t(v);
}

}  // namespace render_detail
