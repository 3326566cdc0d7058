// Hall text: Johab glyph choice, string layout, clipping through the pixel
// target, glyph-image text and the message box.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/base/hangul.h"
#include "engine/base/image.h"
#include "engine/base/screen.h"
#include "platform/pc.h"
#include "scene/target.h"
#include "scene/text.h"
#include "support.h"

using namespace scene;
using namespace scene_test;

namespace {

// A glyph image of w x h, pixel (x, y) = value(x, y).
ImageSlot* make_image(int w, int h, uint8_t (*value)(int x, int y)) {
    ImageSlot* s = image_new(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s->data[4 + y * w + x] = value(x, y);
    return s;
}

class SceneText : public ::testing::Test {
protected:
    void SetUp() override {
        screen_setup();
        std::memset(&hangul_font, 0, sizeof hangul_font);
        std::memset(english_font, 0, sizeof english_font);
        set_pixel_target(PixelTarget{});
    }
    void TearDown() override {
        glyph_fonts_free();
        set_pixel_target(PixelTarget{});
    }
    // Glyph g of set s holds one pixel: row 2s + g / 16, column g % 16.
    static void mark(uint8_t* glyph, int s, int g) {
        const int r = 2 * s + g / 16, c = g % 16;
        glyph[2 * r + c / 8] |= uint8_t(0x80 >> (c % 8));
    }
    // The (set, glyph) whose marker landed at (100, 100) + offset, or (-1, -1).
    static std::pair<int, int> marker() {
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c)
                if (pixel(100 + c, 100 + r)) return {r / 2, (r % 2) * 16 + c};
        return {-1, -1};
    }
};

}  // namespace

TEST_F(SceneText, JohabSetSelection) {
    struct Case {
        uint16_t code;
        int is, ig, ms, mg, fs, fg;
    } cases[] = {
        {0x8861, 0, 1, 0, 1, 0, 0},                                       // ga: no final
        {0x8862, 4, 1, 1, 1, 0, 1},                                       // with a final after g
        {uint16_t(0x8000 | 3 << 10 | 13 << 5 | 1), 1, 2, 0, 9, 2, 0},     // o, no final
        {uint16_t(0x8000 | 17 << 10 | 3 << 5 | 5), 4, 16, 1, 1, 0, 4},    // final after k: medial set 1
        {uint16_t(0x8000 | 5 << 10 | 20 << 5 | 19), 5, 4, 2, 14, 2, 17},  // after another initial: set 2
        {uint16_t(0x8000 | 2 << 10 | 14 << 5 | 2), 6, 1, 1, 10, 0, 1},    // compound vowel
        {uint16_t(0x8000 | 2 << 10 | 16 << 5 | 1), 0, 1, 0, 0, 0, 0},     // vowel 16: glyph 0, plain sets
        {uint16_t(0x8000 | 2 << 10 | 3 << 5 | 18), 4, 1, 1, 1, 0, 0},     // final 18 maps to glyph 0
    };
    for (auto& c : cases) {
        // One component at a time: only that table holds markers.
        for (int part = 0; part < 3; ++part) {
            std::memset(&hangul_font, 0, sizeof hangul_font);
            if (part == 0)
                for (int s = 0; s < 7; ++s)
                    for (int g = 0; g < 20; ++g) mark(hangul_font.initials[s][g], s, g);
            if (part == 1)
                for (int s = 0; s < 3; ++s)
                    for (int g = 0; g < 22; ++g) mark(hangul_font.medials[s][g], s, g);
            if (part == 2)
                for (int s = 0; s < 3; ++s)
                    for (int g = 0; g < 28; ++g) mark(hangul_font.finals[s][g], s, g);
            screen_setup();
            hangul_glyph_draw(100, 100, c.code, 9);
            const std::pair<int, int> want[3] = {{c.is, c.ig}, {c.ms, c.mg}, {c.fs, c.fg}};
            EXPECT_EQ(marker(), want[part]) << std::hex << c.code << " part " << part;
            EXPECT_EQ(count_colour(9), 1);
        }
    }
}

TEST_F(SceneText, StringLayoutAndLength) {
    for (int c = 0; c < 128; ++c) english_font[c][0] = 0x80;  // one pixel: top-left
    for (int g = 0; g < 20; ++g) hangul_font.initials[0][g][0] = 0x80;
    for (int g = 0; g < 20; ++g) hangul_font.initials[4][g][0] = 0x80;
    struct Case {
        const char* text;
        int32_t length;
        std::vector<int> columns;  // where glyphs put their top-left pixel
    } cases[] = {
        {"AB", 2, {100, 108}},
        {"\x88\x61"
         "A",
         3,
         {100, 116}},
        {"ab ", 3, {100, 108, 116}},
        {"A\x88", 2, {100, 108}},  // the lone lead byte pairs with the NUL
        {"", 0, {}},
    };
    for (auto& c : cases) {
        screen_setup();
        EXPECT_EQ(hangul_string_draw(100, 50, c.text, 7), c.length) << c.text;
        std::vector<int> got;
        for (int x = 0; x < 640; ++x)
            if (pixel(x, 50) == 7) got.push_back(x);
        EXPECT_EQ(got, c.columns) << c.text;
    }
}

TEST_F(SceneText, PixelsClipToTheTarget) {
    for (auto& row : english_font['#']) row = 0xFF;
    ascii_glyph_draw(0, 0, '#', 5);
    EXPECT_EQ(pixel(0, 5), 0);  // column 0 and row 0 are never drawn
    EXPECT_EQ(pixel(5, 0), 0);
    EXPECT_EQ(pixel(1, 1), 5);
    EXPECT_EQ(count_colour(5), 7 * 15);

    // A 320 x 200 target: the same routine clips at its own edges.
    std::vector<uint8_t> small(320 * 200, 0);
    set_pixel_target(PixelTarget{small.data(), 320, 320, 200});
    screen_setup();
    ascii_glyph_draw(316, 190, '#', 5);
    int n = 0;
    for (uint8_t p : small) n += p == 5;
    EXPECT_EQ(n, 4 * 10);  // columns 316..319, rows 190..199
    EXPECT_EQ(small[199 * 320 + 319], 5);
    EXPECT_TRUE(drawn_box().empty());  // the Viewport is untouched
}

TEST_F(SceneText, GlyphTextCellsCaseAndClipping) {
    // Glyph images 4 wide, 20 tall: drawn transposed, 20 columns x 4 rows.
    for (int g = 0; g < 36; ++g) glyph_font2[g] = make_image(4, 20, [](int, int) { return uint8_t(3); });
    glyph_font1[10] = make_image(4, 20, [](int x, int) { return uint8_t(x == 1 ? 0 : 1); });
    glyph_text_draw_edge(100, 60, "A1 b", 1, 16);
    EXPECT_TRUE(drawn_box().empty());  // fonts not loaded: nothing
    glyph_fonts_loaded = 1;
    glyph_text_draw_edge(100, 60, "A1 b", 1, 16);
    EXPECT_EQ(pixel(125, 61), 19);
    // Cells of 10 pixels; the glyphs are 20 wide, so each later one covers the last.
    EXPECT_EQ(drawn_box().left, 100);
    EXPECT_EQ(drawn_box().right, 149);
    EXPECT_EQ(drawn_box().top, 60);
    EXPECT_EQ(drawn_box().bottom, 63);

    screen_setup();
    glyph_text_draw_edge(-15, 0, "aZ", 0, 250);  // font 1: only 'a' exists
    EXPECT_EQ(pixel(0, 0), uint8_t(1 + 250));
    EXPECT_EQ(pixel(4, 0), 251);  // column 19 of the glyph
    EXPECT_EQ(pixel(5, 0), 0);    // beyond it
    EXPECT_EQ(pixel(0, 1), 0);    // image column 1 is transparent
    EXPECT_EQ(drawn_box().right, 4);

    screen_setup();
    glyph_text_draw_edge(630, 398, "A", 1, 0);  // cut at column 639 and row 399
    EXPECT_EQ(drawn_box().right, 639);
    EXPECT_EQ(drawn_box().bottom, 399);
    EXPECT_EQ(count_colour(3), 10 * 2);
}

TEST_F(SceneText, MessageBoxGeometry) {
    struct Case {
        int length;
        int left, right;
        bool edges_across;  // top and bottom edges drawn
    } cases[] = {{30, 80, 560, true}, {1, 312, 328, true}, {43, -24, 664, true}, {44, -32, 672, false}};
    for (auto& c : cases) {
        screen_setup();
        std::memset(viewport.buffer, 0x33, 640 * 400);
        const std::string text(size_t(c.length), ' ');
        message_box_draw(text.c_str(), 0);
        const bool in_view = c.left > 0 && c.right < 640;
        if (in_view) {
            EXPECT_EQ(pixel(c.left, 200), 1) << c.length;
            EXPECT_EQ(pixel(c.right, 200), 1) << c.length;
            EXPECT_EQ(pixel(c.left - 1, 200), 0x33) << c.length;
        }
        EXPECT_EQ(pixel(320, 180) == 1, c.edges_across) << c.length;
        EXPECT_EQ(pixel(320, 220) == 1, c.edges_across) << c.length;
        EXPECT_EQ(pixel(320, 179), 0x33) << c.length;
        // Darkened in a checkerboard fixed to the screen, bounds included.
        const int inside = std::max(c.left, 0) + 2;
        EXPECT_EQ(pixel(inside, 190), (inside + 190) % 2 == 0 ? 0 : 0x33) << c.length;
        EXPECT_EQ(pixel(inside + 1, 190), (inside + 191) % 2 == 0 ? 0 : 0x33) << c.length;
    }
}

TEST_F(SceneText, MessageBoxWaitsForOneKey) {
    // The machine reads its key script when it starts: a fresh start gives
    // every run (a repeat too) the script's keys at their times.
    pc::reset();
    EXPECT_EQ(message_box("FIRST", 3), 'y');
    EXPECT_EQ(pixel(320 - 40, 200), 1);     // drawn before the wait
    EXPECT_EQ(message_box("AGAIN", 3), 0);  // an extended key: 0, its code stays waiting
    EXPECT_EQ(pc::getch(), 0x48);
}

TEST_F(SceneText, FontLoaderResults) {
    Bytes han(4480 + 2112 + 2688);
    for (size_t i = 0; i < han.size(); ++i) han[i] = uint8_t(i * 7);
    Bytes eng(2880, 0x5A);
    const std::string h = disc_write("han.fon", han), e = disc_write("eng.fon", eng);
    const std::string short_e = disc_write("short.fon", Bytes(16, 0x11));
    std::memset(english_font, 0x77, sizeof english_font);
    EXPECT_EQ(hangul_fonts_load_named_hall("D:\\none.fon", e.c_str()), 1);
    EXPECT_EQ(english_font[0][0], 0x77);  // nothing read
    EXPECT_EQ(hangul_fonts_load_named_hall(h.c_str(), "D:\\none.fon"), 2);
    EXPECT_EQ(hangul_font.initials[0][0][1], 7);  // the Hangul tables stay loaded
    EXPECT_EQ(hangul_font.finals[2][27][31], uint8_t((han.size() - 1) * 7));
    EXPECT_EQ(hangul_fonts_load_named_hall(h.c_str(), e.c_str()), 0);
    EXPECT_EQ(english_font[179][15], 0x5A);
    EXPECT_EQ(hangul_fonts_load_named_hall(h.c_str(), short_e.c_str()), 0);
    EXPECT_EQ(english_font[0][15], 0x11);  // a short file fills what it holds
    EXPECT_EQ(english_font[1][0], 0x5A);
}
