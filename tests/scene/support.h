// Shared fixtures of the scene library tests: a scratch game disc, the
// screen buffers, and small builders for model and picture files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/image.h"
#include "scene/store.h"

namespace scene_test {

using Bytes = std::vector<uint8_t>;

// Host folder mapped as drive D (the current drive) for this test process.
const std::string& disc_folder();
// Writes a file on the scratch disc; returns its DOS name "D:\\name".
std::string disc_write(const std::string& name, const Bytes& data);
Bytes disc_read(const std::string& name);

// Back buffer view, z-buffer and sine tables, all cleared.
void screen_setup();
uint8_t pixel(int x, int y);
int count_colour(int colour);
// Rows and columns that hold a colour other than bg.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
};
Box drawn_box(uint8_t bg = 0);

struct Mesh {
    std::vector<float> verts;     // x, y, z a vertex
    std::vector<uint16_t> faces;  // i0, i1, i2, extra a face
    std::vector<int32_t> uvs;     // u0 u1 u2 v0 v1 v2 a face
};
Bytes model_file(const Mesh& m);
// A cube of half-size h centred on the origin, faces wound outward.
Mesh cube(float h);
// A texture file (1080-byte header, then 256 x 256 texels).
Bytes texture_file(uint8_t (*texel)(int u, int v));
void clear_store();
// An image slot of w x h zero pixels, allocated as the base library frees it.
ImageSlot* image_new(int w, int h);

}  // namespace scene_test
