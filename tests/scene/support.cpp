/*
 * Gives the scene tests a known machine and known input. A scratch folder is mapped as drive D:
 * during static initialisation; a Mesh or texel function is turned into file bytes, written there,
 * and the returned D: name is handed to the loaders under test. Drawing tests call screen_setup
 * first, since the pixel helpers read through the viewport buffer it installs. The screen,
 * z-buffer and model store are shared globals, so they must be reset between tests.
 */
#include "support.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/base/screen.h"
#include "engine/base/trig.h"
#include "engine/base/zbuf.h"
#include "platform/bytes.h"
#include "platform/pc.h"
#include "scene/raster.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace scene_test {

namespace {

// The scratch disc is mapped before the machine boots, once a process, and
// is empty at the start of every test.  The key script lives beside it.
struct Disc {
    std::string folder;
    testing_support::TempFolder keys_folder{"scene-keys"};
    Disc() {
        folder = testing_support::per_test_folder("scene").string();
        testing_support::set_machine_environment(folder, folder, "D:\\");
        // Keys for the message box: a letter, then an extended key.
        const std::string keys = (keys_folder / "keys.txt").string();
        // The unnamed stream is closed at the end of this statement, so the script is complete
        // before its path is published.
        std::ofstream(keys) << "@1 tap y\n@2 tap up\n";
        ::setenv("VOSK_KEYS", keys.c_str(), 1);
    }
};
// Built on the first call, so it is ready whichever static initialiser asks first.
Disc& disc() {
    static Disc d;
    return d;
}
// Set up before any test touches the machine.
const bool disc_ready = (disc(), true);

// viewport.buffer points into this vector, so it must not be resized.
std::vector<uint8_t> screen(640 * 400);

}  // namespace

const std::string& disc_folder() { return disc().folder; }

std::string disc_write(const std::string& name, const Bytes& data) {
    std::ofstream f(disc().folder + "/" + name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    return "D:\\" + name;
}

// A file that cannot be opened gives an empty result, not an error.
Bytes disc_read(const std::string& name) {
    std::ifstream f(disc().folder + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

void screen_setup() {
    (void)disc_ready;
    if (!sin_tables.sin_i) trig_init();
    viewport.buffer = screen.data();
    viewport.width = 640;
    viewport.height = 400;
    viewport.centre_x = 320;
    viewport.centre_y = 200;
    std::memset(screen.data(), 0, screen.size());
    zbuf_alloc();
    // The row window must be set before the clear below, which touches only the rows inside it; a
    // window left by an earlier test would keep old depths outside it.
    first_drawn_row = 0;
    last_drawn_row = 399;
    interlace = 0;
    scene::zbuf_clear_hall();
}

uint8_t pixel(int x, int y) { return viewport.buffer[y * 640 + x]; }

int count_colour(int colour) {
    int n = 0;
    for (int i = 0; i < 640 * 400; ++i) n += viewport.buffer[i] == colour;
    return n;
}

Box drawn_box(uint8_t bg) {
    Box b;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
            if (viewport.buffer[y * 640 + x] != bg) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

Bytes model_file(const Mesh& m) {
    Bytes b;
    // Vertices come in threes and faces in fours; a leftover value would be written but not
    // counted, shifting all that follows.
    const size_t nv = m.verts.size() / 3, nf = m.faces.size() / 4;
    pc::append_u16le(b, uint32_t(nv));
    pc::append_u16le(b, uint32_t(nf));
    for (float f : m.verts) pc::append_f32le(b, f);
    for (uint16_t i : m.faces) pc::append_u16le(b, i);
    // Six values a face are always written, with zeros where the mesh has too few.
    for (size_t i = 0; i < nf * 6; ++i) pc::append_u32le(b, i < m.uvs.size() ? uint32_t(m.uvs[i]) : 0);
    return b;
}

Mesh cube(float h) {
    Mesh m;
    // Bits 0, 1 and 2 of i choose the sign of x, y and z: vertex 5 (binary 101) is (h, -h, h).
    for (int i = 0; i < 8; ++i) {
        m.verts.push_back(i & 1 ? h : -h);
        m.verts.push_back(i & 2 ? h : -h);
        m.verts.push_back(i & 4 ? h : -h);
    }
    // Each quad counter-clockwise seen from outside: both triangles face out.
    const uint16_t quads[6][4] = {{0, 1, 5, 4}, {3, 2, 6, 7}, {2, 0, 4, 6}, {1, 3, 7, 5}, {2, 3, 1, 0}, {4, 5, 7, 6}};
    for (auto& q : quads) {
        // Each quad splits along q0-q2 into two triangles, each followed by a zero fourth word.
        for (uint16_t i : {q[0], q[1], q[2], uint16_t(0), q[0], q[2], q[3], uint16_t(0)}) m.faces.push_back(i);
        // Three u then three v: q0 is (0, 0), q1 (255, 0), q2 (255, 255) and, below, q3 (0, 255).
        for (int32_t v : {0, 255, 255, 0, 0, 255}) m.uvs.push_back(v);
        for (int32_t v : {0, 255, 0, 0, 255, 255}) m.uvs.push_back(v);
    }
    return m;
}

Bytes texture_file(uint8_t (*texel)(int u, int v)) {
    Bytes b(1080, 0);
    for (int v = 0; v < 256; ++v)
        for (int u = 0; u < 256; ++u) b.push_back(texel(u, v));
    return b;
}

// The slot comes from new but its data from calloc, so they are released with delete and free
// respectively.
ImageSlot* image_new(int w, int h) {
    auto* s = new ImageSlot;
    s->width = w;
    s->height = h;
    s->size = 4 + w * h;
    s->data = static_cast<uint8_t*>(std::calloc(size_t(s->size), 1));
    pc::put_u16le(s->data, uint32_t(w));
    pc::put_u16le(s->data + 2, uint32_t(h));
    return s;
}

void clear_store() {
    scene::models_free_16();
    // Freeing leaves the counts in place, so the slots are blanked too, but only afterwards:
    // blanking first would lose the pointers to free.
    for (auto& s : scene::scene_models) s = scene::SceneModelSlot{};
    scene::model_set_draw_distance(100000);
}

}  // namespace scene_test
