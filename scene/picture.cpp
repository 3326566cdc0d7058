/*
 * Keeps one shared picture buffer, fills it from 640 x 400 picture files, and draws image slots
 * clipped onto a pixel target. The buffer must be allocated before a picture is loaded or
 * overlaid; both go through one row reader and differ only in what they do with each row. Image
 * drawing does not use the buffer unless a caller passes it as the destination.
 */
#include "scene/picture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/image.h"
#include "platform/bytes.h"
#include "platform/fatal.h"
#include "platform/pc.h"

namespace scene {

uint8_t* workbuf = nullptr;
size_t workbuf_size = 0;

void workbuf_alloc(size_t bytes) {
    // An existing buffer is kept whatever size is asked for, so a caller that needs another size
    // has to free it first.
    if (workbuf) return;
    workbuf = static_cast<uint8_t*>(std::malloc(bytes));
    if (!workbuf) pc::fatal_out_of_memory("picture buffer");
    workbuf_size = bytes;
}

void workbuf_free() {
    std::free(workbuf);
    workbuf = nullptr;
    workbuf_size = 0;
}

// Reads the picture's rows bottom up and hands each to `row` (row number,
// 640 bytes); 0 when the file cannot be read or is no 640 x 400 picture.
template <typename RowFn>
static int picture_read_rows(const std::string& file, RowFn row) {
    FILE* f = pc::fopen(file, "rb");
    if (!f) return 0;
    // Our pictures carry a BMP header; one that names another size is refused
    // rather than drawn as a sheared picture.
    uint8_t head[30] = {};
    const size_t got = std::fread(head, 1, sizeof head, f);
    // A file without the BM mark skips this check and is read from the same fixed offset.
    if (got == sizeof head && head[0] == 'B' && head[1] == 'M') {
        const int32_t w = pc::i32le(head + 18), h = pc::i32le(head + 22);
        const int bpp = pc::u16le(head + 28);
        // A top-down BMP stores a negative height and is refused here too. Rows of 640 bytes are a
        // multiple of 4, so they carry no padding and can be read back to back.
        if (w != kPictureRowBytes || h != kPictureRows || bpp != 8) {
            std::fprintf(stderr, "%s\n", pc::fatal_error_line(file, "not a 640 x 400 8-bit picture").c_str());
            std::fclose(f);
            return 0;
        }
    }
    if (std::fseek(f, kPicturePixelsAt, SEEK_SET) != 0) {
        std::fclose(f);
        return 0;
    }
    uint8_t line[kPictureRowBytes];
    for (int32_t r = kPictureRows - 1; r >= 0; --r) {
        if (std::fread(line, 1, sizeof line, f) != sizeof line) break;  // a short file: the rows not reached stay
        row(r, line);
    }
    std::fclose(f);
    return 1;
}

// A picture takes 256,000 bytes, which the default allocation covers. With less, the loaders
// return 0 before opening the file.
static bool workbuf_holds_picture() { return workbuf && workbuf_size >= size_t(kPictureRowBytes) * kPictureRows; }

int picture_load_bmp(const std::string& file) {
    if (!workbuf_holds_picture()) return 0;
    return picture_read_rows(file, [](int32_t r, const uint8_t* line) {
        std::memcpy(workbuf + size_t(r) * kPictureRowBytes, line, kPictureRowBytes);
    });
}

int picture_overlay_bmp(const std::string& file) {
    if (!workbuf_holds_picture()) return 0;
    return picture_read_rows(file, [](int32_t r, const uint8_t* line) {
        uint8_t* out = workbuf + size_t(r) * kPictureRowBytes;
        for (int32_t x = 0; x < kPictureRowBytes; ++x)
            if (line[x]) out[x] = line[x];
    });
}

void image_draw_mode(const PixelTarget& t, const ImageSlot* image, int32_t x, int32_t y, int32_t mode, int32_t offset) {
    if (!image || !image->data || !t.pixels) return;
    const int32_t w = image->width, h = image->height;
    // The pixels follow 4 leading bytes, so the slot must hold at least w * h + 4; the 64-bit
    // product cannot overflow.
    if (w <= 0 || h <= 0 || image->size < 4 || int64_t(image->size) - 4 < int64_t(w) * h) return;
    bool transposed = true;
    int32_t left, top, right_clamp, bottom_clamp;
    // Mode 0 centres the image as stored. The others swap its rows and columns: 1 centres it, and
    // 3, 4 and 5 put its top left, bottom left and bottom right corner at (x, y). The clamps are
    // exclusive ends, so width - 1 leaves the target's last column undrawn.
    switch (mode) {
    case 0:
        transposed = false;
        left = x - w / 2, top = y - h / 2, right_clamp = t.width - 1, bottom_clamp = t.height;
        break;
    case 1: left = x - h / 2, top = y - w / 2, right_clamp = t.width, bottom_clamp = t.height; break;
    case 3: left = x, top = y, right_clamp = t.width, bottom_clamp = t.height; break;
    case 4: left = x, top = y - w, right_clamp = t.width - 1, bottom_clamp = t.height - 1; break;
    case 5: left = x - h, top = y - w, right_clamp = t.width - 1, bottom_clamp = t.height - 1; break;
    default: return;
    }
    const int32_t cols = transposed ? h : w, rows = transposed ? w : h;
    int64_t right = int64_t(left) + cols, bottom = int64_t(top) + rows;
    if (right > right_clamp) right = right_clamp;
    if (bottom > bottom_clamp) bottom = bottom_clamp;
    const uint8_t* px = image->data + 4;
    for (int64_t sy = top < 0 ? 0 : top; sy < bottom; ++sy) {
        uint8_t* out = t.pixels + sy * t.pitch;
        for (int64_t sx = left < 0 ? 0 : left; sx < right; ++sx) {
            const int64_t i = sx - left, j = sy - top;  // box column and row
            // Transposed, each stored row becomes a screen column. For w = 3, h = 2 the box is 2
            // wide and 3 high, and its column 1, row 2 reads px[1 * 3 + 2], the last pixel.
            const uint8_t p = transposed ? px[i * w + j] : px[j * w + i];
            // Transparency is decided on the stored pixel, before the offset, so a sum that wraps
            // to 0 is still written.
            if (p) out[sx] = uint8_t(p + offset);
        }
    }
}

void sprite_draw_modes(const ImageSlot* image, int32_t x, int32_t y, int32_t mode, uint8_t* dest) {
    PixelTarget t = pixel_target();
    // Only the pixel pointer changes; clipping and row pitch still come from the current target.
    if (dest) t.pixels = dest;
    image_draw_mode(t, image, x, y, mode, 0);
}

}  // namespace scene
