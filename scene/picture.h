// The work buffer, the 640 x 400 picture reader and the anchored image drawer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "scene/target.h"

struct ImageSlot;

namespace scene {

constexpr size_t kWorkbufBytes = 640 * 404;  // 258,560
constexpr int32_t kPictureRowBytes = 640;
constexpr int32_t kPictureRows = 400;
constexpr long kPicturePixelsAt = 1078;

// The one picture buffer, null while none is allocated, and its size.
extern uint8_t* workbuf;
extern size_t workbuf_size;

// Allocates the work buffer when none is allocated (the installer asks for
// a larger one); contents not set.
void workbuf_alloc(size_t bytes = kWorkbufBytes);
void workbuf_free();
// Reads a 640 x 400 8-bit picture (pixel rows from byte 1078, bottom row
// first) into work-buffer rows 399 down to 0.  0 when the file cannot be
// read, is no 640 x 400 picture, or there is no work buffer large enough;
// the buffer is then unchanged.  A short file leaves the rows it does not
// reach unchanged.
int picture_load_bmp(const std::string& file);
// The same picture laid over the work buffer: only its pixels that are not
// 0 replace the buffer's.
int picture_overlay_bmp(const std::string& file);

// Draws the image in one of seven anchor modes (2, 6 and any other value
// draw nothing) into the pixel target, or, when dest is given, into a
// picture of the target's size and pitch at dest.  Colour 0 is transparent.
void sprite_draw_modes(const ImageSlot* image, int32_t x, int32_t y, int32_t mode, uint8_t* dest);
// The same drawer with a colour offset ((pixel + offset) mod 256), onto a
// given target.  Glyph text uses mode 3 of it.
void image_draw_mode(const PixelTarget& t, const ImageSlot* image, int32_t x, int32_t y, int32_t mode, int32_t offset);

}  // namespace scene
