// A whole scene through the headless machine: 16 models from a scene list
// (shaded, textured, wireframe), hall text, glyph text and a message box,
// presented and captured, against a golden image.
//
// VOSK_UPDATE_GOLDEN=1 rewrites tests/scene/golden/scene16.png.
#include <gtest/gtest.h>
#include "tests/support/golden.h"
#include "tests/support/png_io.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/base/hangul.h"
#include "engine/base/image.h"
#include "engine/base/palette.h"
#include "engine/base/screen.h"
#include "engine/base/zbuf.h"
#include "platform/pc.h"
#include "scene/scene.h"
#include "support.h"

using namespace scene;
using namespace scene_test;

namespace {

// Builds its own palette, fonts, models and textures, loads them through the engine's file readers
// or straight into its font tables, draws one fixed frame and compares the screenshot byte by byte
// with a stored picture. Setup fills global state that the drawing reads, so screen, fonts,
// palette and models must be ready before draw_scene, and the back buffer must be presented before
// the capture. Slot numbers tie the helpers together: load_scene picks shape, size and texture
// mapping by slot, and draw_scene picks the drawing routine by the same ranges. A change to any
// shape, colour or position here changes the picture and calls for a new golden image.
const std::string kGolden = std::string(VOSK_SOURCE_DIR) + "/tests/scene/golden/scene16.png";

// ---------------------------------------------------------------- fixtures
// 16 hues of 16 shades; hue 1 is what the flat shading draws in.
Bytes palette() {
    static const int base[16][3] = {{63, 63, 63}, {40, 52, 63}, {63, 40, 20}, {30, 63, 30}, {63, 63, 20}, {63, 20, 20},
                                    {50, 30, 63}, {10, 20, 45}, {63, 45, 50}, {20, 63, 63}, {63, 50, 10}, {45, 63, 20},
                                    {63, 30, 63}, {30, 40, 30}, {55, 45, 35}, {35, 35, 50}};
    Bytes p;
    // Colour index is hue * 16 + shade, and shade s keeps (s + 1) / 16 of the base. Index 0x17 is
    // hue 1, shade 7: 40, 52, 63 become 20, 26, 31. Components stay within the 0 to 63 range of
    // the VGA DAC.
    for (int h = 0; h < 16; ++h)
        for (int s = 0; s < 16; ++s)
            for (int c = 0; c < 3; ++c) p.push_back(uint8_t(base[h][c] * (s + 1) / 16));
    return p;
}

// Reads lines of the form "code point:bitmap", both in hex. A file that cannot be opened gives an
// empty map, which load_fonts reports.
std::map<uint32_t, std::vector<uint8_t>> unifont() {
    std::map<uint32_t, std::vector<uint8_t>> glyphs;
    std::ifstream f("/usr/share/unifont/unifont.hex");
    std::string line;
    while (std::getline(f, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const uint32_t cp = uint32_t(std::stoul(line.substr(0, colon), nullptr, 16));
        // Stops after the Hangul Jamo block, which relies on the file being sorted by code point.
        if (cp > 0x11FF) break;
        std::vector<uint8_t> bytes;
        // Two hex digits make a byte, so an 8 x 16 glyph gives 16 bytes and a 16 x 16 one gives
        // 32. Callers tell the two widths apart by that size.
        for (size_t i = colon + 1; i + 1 < line.size(); i += 2)
            bytes.push_back(uint8_t(std::stoul(line.substr(i, 2), nullptr, 16)));
        glyphs[cp] = bytes;
    }
    return glyphs;
}

// Fonts of our own from GNU Unifont: English from ASCII, every jamo set from
// the Hangul Jamo block, glyph images from the ASCII letters and digits.
void load_fonts() {
    auto u = unifont();
    ASSERT_FALSE(u.empty()) << "GNU Unifont (package unifont) is needed";
    std::memset(&hangul_font, 0, sizeof hangul_font);
    std::memset(english_font, 0, sizeof english_font);
    for (uint32_t c = 0x20; c < 0x7F; ++c)
        if (u[c].size() == 16) std::memcpy(english_font[c], u[c].data(), 16);
    // A glyph that is missing or not 16 pixels wide leaves its entry blank from the memset above.
    auto jamo = [&](uint8_t* out, uint32_t cp) {
        if (u[cp].size() == 32) std::memcpy(out, u[cp].data(), 32);
    };
    // Entry 0 of each set stays blank and real jamo start at 1, so initial 19 comes from 0x1112.
    // All sets get the same glyph, so the choice of set does not change a jamo's shape here.
    for (int s = 0; s < 7; ++s)
        for (int g = 1; g < 20; ++g) jamo(hangul_font.initials[s][g], 0x1100 + g - 1);
    for (int s = 0; s < 3; ++s)
        for (int g = 1; g < 22; ++g) jamo(hangul_font.medials[s][g], 0x1161 + g - 1);
    for (int s = 0; s < 3; ++s)
        for (int g = 1; g < 28; ++g) jamo(hangul_font.finals[s][g], 0x11A8 + g - 1);
    // Glyph images are stored transposed: image row = screen column.
    const char* chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int g = 0; g < 36; ++g) {
        const std::vector<uint8_t>& bits = u[uint32_t(chars[g])];
        ImageSlot* img = image_new(16, 8);
        // Pixels start after a 4-byte header. Screen column 2, row 6 lands at 4 + 2 * 16 + 6 = 42
        // with colour 0x09 + 6 / 3 = 0x0B; the colours run from 0x09 at the top to 0x0E at the
        // bottom.
        for (int col = 0; col < 8; ++col)
            for (int row = 0; row < 16; ++row)
                if (bits.size() == 16 && (bits[size_t(row)] & (0x80 >> col)))
                    img->data[4 + col * 16 + row] = uint8_t(0x09 + row / 3);
        glyph_font2[g] = img;
        // The second font gets an image of its own, so the two tables never share a slot.
        ImageSlot* copy = image_new(16, 8);
        std::memcpy(copy->data, img->data, size_t(img->size));
        glyph_font1[g] = copy;
    }
    glyph_fonts_loaded = 1;
}

// Low-poly shapes, all faces counter-clockwise seen from outside.
Mesh shape(int kind, float r) {
    Mesh m;
    // push_back, not insert of a list: GCC 12 at -O3 warns falsely on that.
    auto v = [&](float x, float y, float z) {
        m.verts.push_back(x);
        m.verts.push_back(y);
        m.verts.push_back(z);
    };
    // Each face takes four indices, the last one 0, and six texture coordinates. The zeros are
    // placeholders that load_scene replaces for the slots drawn with textures.
    auto f = [&](int a, int b, int c) {
        m.faces.insert(m.faces.end(), {uint16_t(a), uint16_t(b), uint16_t(c), 0});
        m.uvs.insert(m.uvs.end(), {0, 0, 0, 0, 0, 0});
    };
    switch (kind) {
    case 0: return cube(r);
    case 1:  // pyramid
        v(-r, -r, -r), v(r, -r, -r), v(r, r, -r), v(-r, r, -r), v(0, 0, r);
        f(0, 1, 4), f(1, 2, 4), f(2, 3, 4), f(3, 0, 4), f(0, 3, 2), f(0, 2, 1);
        return m;
    case 2:  // octahedron
        v(r, 0, 0), v(-r, 0, 0), v(0, r, 0), v(0, -r, 0), v(0, 0, r), v(0, 0, -r);
        f(0, 2, 4), f(2, 1, 4), f(1, 3, 4), f(3, 0, 4), f(2, 0, 5), f(1, 2, 5), f(3, 1, 5), f(0, 3, 5);
        return m;
    default: {  // a sphere of 8 segments and 6 rings
        // Two poles and 5 rings of 8 vertices make 42 vertices, with the south pole at index 41.
        // The faces are 8 + 8 at the caps and 64 between the rings.
        const int seg = 8, ring = 6;
        v(0, 0, r);
        for (int i = 1; i < ring; ++i)
            for (int j = 0; j < seg; ++j) {
                const double t = M_PI * i / ring, p = 2 * M_PI * j / seg;
                v(float(r * std::sin(t) * std::cos(p)), float(r * std::sin(t) * std::sin(p)), float(r * std::cos(t)));
            }
        v(0, 0, -r);
        const int south = 1 + (ring - 1) * seg;
        // Rings count from 1 because ring 0 is the north pole. The modulo closes each ring: at(1,
        // 8) is at(1, 0), vertex 1.
        auto at = [&](int i, int j) { return 1 + (i - 1) * seg + (j % seg); };
        for (int j = 0; j < seg; ++j) f(0, at(1, j), at(1, j + 1));
        for (int i = 1; i < ring - 1; ++i)
            for (int j = 0; j < seg; ++j) {
                f(at(i, j), at(i + 1, j), at(i + 1, j + 1));
                f(at(i, j), at(i + 1, j + 1), at(i, j + 1));
            }
        // The ring vertices are taken in reverse order so that the south cap also faces outward.
        for (int j = 0; j < seg; ++j) f(south, at(ring - 1, j + 1), at(ring - 1, j));
        return m;
    }
    }
}

uint8_t tex_checker(int u, int v) { return uint8_t(((u / 32 + v / 32) & 1) ? 0x2C : 0x38); }
uint8_t tex_stripes(int u, int v) { return uint8_t(0x50 + ((u + v) / 16) % 16); }
uint8_t tex_rings(int u, int v) {
    const int d = (u - 128) * (u - 128) + (v - 128) * (v - 128);
    // Ring colours stay in hue 9, shades 3 to 14. At distance 30 from the centre d is 900, which
    // gives 0x94.
    return uint8_t(0x90 + (d / 900) % 12 + 3);
}

// The 16 slots through a scene list: shapes, some with textures.
void load_scene() {
    std::string list;
    for (int slot = 0; slot < 16; ++slot) {
        const std::string model = "m" + std::to_string(slot) + ".3dk";
        Mesh m = shape(slot % 4, slot < 6 ? 220.0f : 110.0f);
        if (slot >= 14)  // the projecting wireframe sees the model where it stands
            for (size_t i = 1; i < m.verts.size(); i += 3) m.verts[i] += 900.0f;
        // Model and texture files must be on the disc before the list naming them is loaded.
        disc_write(model, model_file(m));
        list += model + " t" + std::to_string(slot % 3) + ".tex\n";
    }
    disc_write("t0.tex", texture_file(tex_checker));
    disc_write("t1.tex", texture_file(tex_stripes));
    disc_write("t2.tex", texture_file(tex_rings));
    list += "~ ~\n";
    scene_list_load(disc_write("scene.ktd", Bytes(list.begin(), list.end())));
    // Slots 6 to 10 are the ones draw_scene textures, and their coordinates are still all zero.
    // Only slot 7 is a sphere (7 % 4 == 3); the others get the planar mapping.
    for (int slot = 6; slot < 11; ++slot) {
        if (slot % 4 == 3) model_texcoords_spherical(slot);
        else model_texcoords_planar(slot);
    }
}

void draw_scene(int32_t turn) {
    // Backdrop: a dark blue ramp.
    for (int y = 0; y < 400; ++y) std::memset(viewport.buffer + y * 640, 0x70 + y / 100, 640);
    zbuf_clear_hall();
    int32_t x, y, d;
    // Top row: flat-shaded models relative to a camera at the origin.
    for (int i = 0; i < 6; ++i) {
        const int32_t sx = 70 + 100 * i;
        // The offsets undo a perspective of 400 / depth around (320, 200), so that each model
        // lands on a chosen screen point: column 70 at depth 4000 needs x = (70 - 320) * 4000 /
        // 400 = -2500.
        model_draw_shaded(&x, &y, &d, (sx - 320) * 4000 / 400, 4000, (200 - 85) * 4000 / 400, 0, 0, 0, turn + 40 * i,
                          25, 30 + 10 * i, i);
    }
    // Middle row: textured, two by camera and three at screen points.
    for (int i = 0; i < 2; ++i)
        model_draw_textured(&x, &y, &d, (90 + 460 * i - 320) * 1500 / 400, 1500, (200 - 145) * 1500 / 400, 0, 0, 0,
                            turn + 60 * i, 20, 35, 6 + i);
    for (int i = 0; i < 3; ++i) model_draw_textured_at(200 + 120 * i, 145, 1600, 30 + 50 * i, 20, -30, 8 + i);
    // Bottom row: wireframes, the mission map's colours.
    for (int i = 0; i < 3; ++i) model_draw_at(70 + 110 * i, 290, 300, 0, (turn + 45 * i) % 360, 90, 11 + i, 12, 11);
    // Slots 14 and 15 are the two whose vertices load_scene moved 900 along y.
    for (int i = 0; i < 2; ++i) model_draw_wire(430 + 120 * i, 290, 0, turn + 30 * i, 0, 14 + i, 0x4F, 0x47);
    // Hall text.
    const char hangul[] = {char(0xD0), char(0x65), char(0x8B), char(0x69), ' ', 'H', 'a', 'l',
                           'l',        ' ',        '1',        '9',        '9', '4', 0};
    hangul_string_draw(16, 376, hangul, 0x0F);
    glyph_text_draw_edge(16, 12, "SCENE 16", 1, 0x40);
    glyph_text_draw_edge(470, 12, "models", 0, 0x00);
    message_box_draw("KEEP YOUR BRIEFING FIRST", 0x20);
}

// ---------------------------------------------------------------- images
using testing_support::read_png;
using testing_support::write_png;

}  // namespace

TEST(SceneCapture, SixteenModelsAndHallText) {
    (void)disc_folder();
    clear_store();
    screen_setup();  // the raster settings a fresh start has (interlace off, every row drawn)
    gfx_init();
    ASSERT_NE(viewport.buffer, nullptr);
    load_fonts();
    const std::string pal = disc_write("scene.pal", palette());
    palette_load_hall(pal.c_str());
    load_scene();
    for (int i = 0; i < kSceneSlots; ++i) ASSERT_EQ(model_slot_used_16(i), 1) << i;
    draw_scene(20);
    // Everything so far went to the back buffer; the screenshot sees it only once presented.
    backbuf_present();

    int w = 0, h = 0;
    std::vector<uint8_t> shot = pc::screenshot_rgb(&w, &h);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    if (testing_support::updating_golden()) {
        ASSERT_TRUE(write_png(kGolden, shot, w, h));
        GTEST_SKIP() << "golden image rewritten: " << kGolden;
    }
    std::vector<uint8_t> golden;
    int gw = 0, gh = 0;
    ASSERT_TRUE(read_png(kGolden, golden, gw, gh)) << "no golden image; run with VOSK_UPDATE_GOLDEN=1";
    // Equal dimensions have to be settled first, since the loop below indexes both pictures by the
    // golden one's size.
    ASSERT_EQ(gw, w);
    ASSERT_EQ(gh, h);
    size_t differ = 0, first = 0;
    // Counts every differing byte but remembers only the first. With three bytes to a pixel, byte
    // 1925 is pixel 641, reported as (1, 1).
    for (size_t i = 0; i < golden.size(); ++i)
        if (golden[i] != shot[i] && differ++ == 0) first = i;
    if (differ) {
        const std::string keep = testing_support::write_failed_picture("scene-scene16", shot, w, h);
        FAIL() << differ << " bytes differ from the golden image, first at pixel (" << (first / 3) % 640 << ", "
               << (first / 3) / 640 << "); this run's picture: " << keep;
    }
    models_free_16();
    glyph_fonts_free();
    gfx_shutdown();
}
