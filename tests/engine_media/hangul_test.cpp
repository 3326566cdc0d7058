#include "engine/base/hangul.h"
#include "engine/base/screen.h"
#include "media_env.h"
#include "media_fixture.h"

#include <cstring>
#include <random>
#include <tuple>

namespace {

TEST(HangulGlyphs, SetsAndGlyphsFromTheCode) {
    auto code = [](int i, int m, int f) { return uint16_t(0x8000 | i << 10 | m << 5 | f); };
    struct Case {
        uint16_t code;
        JamoChoice want;
    } cases[] = {
        {0x8861, {0, 1, 0, 1, 0, 0}},           // ga: initial 2, vowel 3, no final
        {0x8862, {4, 1, 1, 1, 0, 1}},           // gag: final code 2, after g: medial set 1
        {code(3, 3, 2), {4, 2, 2, 1, 0, 1}},    // after n: medial set 2
        {code(2, 13, 1), {1, 1, 0, 9, 2, 0}},   // o: under the consonant
        {code(2, 20, 1), {2, 1, 0, 14, 2, 0}},  // u
        {code(2, 14, 1), {3, 1, 0, 10, 0, 0}},  // wa: compound
        {code(2, 20, 5), {5, 1, 1, 14, 2, 4}},  // u with a final
        {code(12, 14, 29), {6, 11, 2, 10, 0, 27}},
        {code(2, 4, 19), {4, 1, 1, 2, 1, 17}},  // ae: final set 1; final 19 is glyph 17
        {code(2, 16, 1), {0, 1, 0, 0, 0, 0}},   // vowel codes 16, 17, 24, 25: glyph 0, plain sets
        {code(2, 24, 1), {0, 1, 0, 0, 0, 0}},
        {code(1, 3, 18), {4, 0, 2, 1, 0, 0}},  // fill initial; final code 18 maps to 0
        {code(21, 29, 30), {4, 0, 2, 21, 0, 0}},
    };
    for (const auto& c : cases) {
        JamoChoice j = hangul_jamo_choice(c.code);
        EXPECT_EQ(j.initial_set, c.want.initial_set) << std::hex << c.code;
        EXPECT_EQ(j.initial_glyph, c.want.initial_glyph) << std::hex << c.code;
        EXPECT_EQ(j.medial_set, c.want.medial_set) << std::hex << c.code;
        EXPECT_EQ(j.medial_glyph, c.want.medial_glyph) << std::hex << c.code;
        EXPECT_EQ(j.final_set, c.want.final_set) << std::hex << c.code;
        EXPECT_EQ(j.final_glyph, c.want.final_glyph) << std::hex << c.code;
    }
}

// Fonts whose glyphs each mark their own top-left pixel, so the picture shows
// where every character went.
class HangulTextTest : public ViewportTest {
protected:
    HangulFont font_saved;
    uint8_t english_saved[180][16];
    void SetUp() override {
        ViewportTest::SetUp();
        font_saved = hangul_font;
        std::memcpy(english_saved, english_font, sizeof english_font);
        std::memset(&hangul_font, 0, sizeof hangul_font);
        std::memset(english_font, 0, sizeof english_font);
        for (auto& g : english_font) g[0] = 0x80;
    }
    void TearDown() override {
        hangul_font = font_saved;
        std::memcpy(english_font, english_saved, sizeof english_font);
        ViewportTest::TearDown();
    }
    std::vector<int> marks_on_row(int y) const {
        std::vector<int> xs;
        for (int x = 0; x < 640; ++x)
            if (at(x, y)) xs.push_back(x);
        return xs;
    }
};

TEST_F(HangulTextTest, AdvanceWidths) {
    // Every Hangul jamo glyph marks column 0 of its row 0 too.
    for (auto& set : hangul_font.initials)
        for (auto& g : set) g[0] = 0x80;
    struct Case {
        const char* text;
        std::vector<int> xs;
        int length;
    } cases[] = {
        {"ab", {10, 14}, 2},
        {"AB", {10, 19}, 2},
        {"\xB0\xA1 ", {10, 26}, 3},  // a syllable and a blank: 16 + 4
        {"-9Z!", {10, 14, 18, 27}, 4},
    };
    for (const auto& c : cases) {
        std::fill(pic.begin(), pic.end(), 0);
        EXPECT_EQ(hangul_text_draw(10, 20, c.text, 0x0F), c.length);
        EXPECT_EQ(marks_on_row(20), c.xs) << c.text;
    }
}

TEST_F(HangulTextTest, SyllableIsTheUnionOfItsThreeJamo) {
    // ga with final g (8862h): initial glyph 1 of set 4, medial 1 of set 1, final 1 of set 0.
    hangul_font.initials[4][1][0] = 0x80;  // (0, 0)
    hangul_font.medials[1][1][3] = 0x01;   // (15, 1)
    hangul_font.finals[0][1][30] = 0x80;   // (0, 15)
    hangul_font.initials[0][1][0] = 0x40;  // other sets stay out
    hangul_syllable_draw(100, 100, 0x8862, 0x1F);
    auto got = drawn();
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{100, 100}, {115, 101}, {100, 115}}));
    EXPECT_EQ(at(100, 100), 0x1F);
}

TEST_F(HangulTextTest, LoneLeadByteAtTheEndPairsWithTheTerminator) {
    // Final code 0 (glyph 0 of a with-final set) and initial set 4.
    hangul_font.finals[0][0][0] = 0x80;
    hangul_font.initials[4][1][0] = 0x40;
    EXPECT_EQ(hangul_text_draw(50, 50, "\x88", 3), 1);
    EXPECT_EQ(at(50, 50), 3);
    EXPECT_EQ(at(51, 50), 3);
}

TEST_F(HangulTextTest, TextAtTheEdgesLosesColumnAndRowZero) {
    for (auto& g : english_font) std::memset(g, 0xFF, 16);
    hangul_text_draw(0, 0, "A", 7);
    EXPECT_EQ(at(0, 5), 0);
    EXPECT_EQ(at(5, 0), 0);
    EXPECT_EQ(at(1, 1), 7);
    EXPECT_EQ(at(7, 15), 7);
    EXPECT_EQ(count_drawn(), 7u * 15u);
    hangul_text_draw(636, 396, "W", 7);  // cut at the right and bottom edges
    EXPECT_EQ(at(639, 399), 7);
}

TEST_F(HangulTextTest, GlyphsDrawTheirBitsAtEveryPlace) {
    // Random glyph bits drawn inside, across and beyond every edge, against
    // the bits plotted one by one under the pixel clip.
    std::mt19937 rng(11);
    for (auto& g : english_font)
        for (auto& b : g) b = uint8_t(rng());
    for (auto& set : hangul_font.initials)
        for (auto& g : set)
            for (auto& b : g) b = uint8_t(rng() & rng());
    std::vector<uint8_t> want(pic.size());
    auto plot = [&](int32_t x, int32_t y, uint8_t c) {
        if (x >= 1 && x < 640 && y >= 1 && y < 400) want[size_t(y) * 640 + size_t(x)] = c;
    };
    const int32_t xs[] = {-20, -16, -8, -7, -1, 0, 1, 2, 300, 623, 624, 625, 631, 632, 633, 639, 640, 700};
    const int32_t ys[] = {-20, -16, -15, -1, 0, 1, 2, 200, 383, 384, 385, 399, 400, 420};
    for (int32_t x : xs)
        for (int32_t y : ys) {
            const int ch = int(rng() % 180);
            const uint8_t colour = uint8_t(1 + rng() % 255);
            std::fill(pic.begin(), pic.end(), 0);
            std::fill(want.begin(), want.end(), 0);
            english_glyph_draw(x, y, ch, colour);
            for (int r = 0; r < 16; ++r)
                for (int c = 0; c < 8; ++c)
                    if (english_font[ch][r] & (0x80 >> c)) plot(x + c, y + r, colour);
            ASSERT_TRUE(pic == want) << "letter " << ch << " at " << x << "," << y;
            // ga: initial glyph 1 of set 0, the other jamo empty.
            std::fill(pic.begin(), pic.end(), 0);
            std::fill(want.begin(), want.end(), 0);
            hangul_syllable_draw(x, y, 0x8861, colour);
            const uint8_t* g = hangul_font.initials[0][1];
            for (int r = 0; r < 16; ++r)
                for (int c = 0; c < 16; ++c)
                    if (((g[2 * r] << 8 | g[2 * r + 1]) & (0x8000 >> c)) != 0) plot(x + c, y + r, colour);
            ASSERT_TRUE(pic == want) << "syllable at " << x << "," << y;
        }
}

TEST(HangulFonts, LoadResultsAndShortFiles) {
    media_test::root();
    HangulFont saved = hangul_font;
    std::vector<uint8_t> han(100, 0xAA);  // a short file: the rest reads as zero
    std::vector<uint8_t> eng(2880, 0x55);
    media_test::write_c("H.FON", han);
    media_test::write_c("E.FON", eng);
    media_test::remove_c("NONE.FON");
    EXPECT_EQ(hangul_fonts_load_named("C:\\NONE.FON", "C:\\E.FON"), 1);
    EXPECT_EQ(hangul_fonts_load_named("C:\\H.FON", "C:\\NONE.FON"), 2);
    EXPECT_EQ(hangul_font.initials[0][3][3], 0xAA);
    EXPECT_EQ(hangul_font.initials[0][3][4], 0x00);
    EXPECT_EQ(hangul_font.finals[2][27][31], 0x00);
    EXPECT_EQ(hangul_fonts_load_named("C:\\H.FON", "C:\\E.FON"), 0);
    EXPECT_EQ(english_font[179][15], 0x55);
    hangul_font = saved;
}

}  // namespace

namespace {

// Each set's glyphs mark their set: initial set s sets bit s of byte 0, medial
// set s bit s of byte 1, final set s bit s of byte 2.
TEST(ScreenText, ComposedSetsFollowTheVowelAndTheFinal) {
    ScreenHangulFont saved = screen_hangul_font;
    std::memset(&screen_hangul_font, 0, sizeof screen_hangul_font);
    for (int s = 0; s < 8; ++s)
        for (auto& g : screen_hangul_font.initials[s]) g[0] = uint8_t(1 << s);
    for (int s = 0; s < 4; ++s) {
        for (auto& g : screen_hangul_font.medials[s]) g[1] = uint8_t(1 << s);
        for (auto& g : screen_hangul_font.finals[s]) g[2] = uint8_t(1 << s);
    }
    auto code = [](int i, int m, int f) { return uint16_t(0x8000 | i << 10 | m << 5 | f); };
    struct Case {
        uint16_t code;
        uint8_t initial, medial, final_;
    } cases[] = {
        {code(2, 3, 1), 1 << 0, 1 << 0, 0},        // ga: g keeps medial set 0
        {code(2, 3, 2), 1 << 5, 1 << 2, 1 << 0},   // gag
        {code(3, 3, 2), 1 << 5, 1 << 3, 1 << 0},   // nag
        {code(3, 13, 1), 1 << 1, 1 << 1, 0},       // no: medial d = 9
        {code(3, 14, 5), 1 << 7, 1 << 3, 1 << 0},  // nwan: d = 10
        {code(1, 3, 1), 0, 1 << 0, 0},             // no initial consonant: not drawn
    };
    for (const auto& c : cases) {
        screen_text_compose_hangul(uint8_t(c.code >> 8), uint8_t(c.code));
        EXPECT_EQ(screen_text_glyph[0], c.initial) << std::hex << c.code;
        EXPECT_EQ(screen_text_glyph[1], c.medial) << std::hex << c.code;
        EXPECT_EQ(screen_text_glyph[2], c.final_) << std::hex << c.code;
    }
    screen_hangul_font = saved;
}

TEST(ScreenText, DoubleSizeBlocksStayInsideTheBackBuffer) {
    std::vector<uint8_t> buf(640 * 480, 0);
    std::vector<int32_t> rows(480);
    for (int y = 0; y < 480; ++y) rows[size_t(y)] = y * 640;
    auto saved = std::make_tuple(backbuf, row_offsets, screen_width, screen_height);
    backbuf = buf.data(), row_offsets = rows.data(), screen_width = 640, screen_height = 480;
    uint8_t bitmap[2] = {0xC0, 0x80};  // two rows of an 8-wide bitmap
    screen_text_transparent = 1;
    screen_text_set_scale(2);
    screen_text_put_bitmap(10, 20, 8, 2, bitmap, 9);
    EXPECT_EQ(buf[20 * 640 + 10], 9);
    EXPECT_EQ(buf[21 * 640 + 13], 9);  // pixel 1 of row 0 is columns 12-13
    EXPECT_EQ(buf[22 * 640 + 12], 0);  // row 1 has only its first pixel
    EXPECT_EQ(buf[23 * 640 + 11], 9);
    screen_text_put_bitmap(638, 478, 8, 2, bitmap, 9);  // runs off the corner: cut
    EXPECT_EQ(buf[479 * 640 + 639], 9);
    EXPECT_EQ(buf[479 * 640 + 638], 9);
    screen_text_set_scale(3);  // ignored
    screen_text_transparent = 0;
    screen_text_put_bitmap(100, 100, 8, 1, bitmap, 9);
    EXPECT_EQ(buf[100 * 640 + 104], uint8_t(screen_text_background)) << "opaque: clear bits in the background";
    EXPECT_EQ(buf[101 * 640 + 103], 9) << "still double size";
    screen_text_set_scale(1);
    std::tie(backbuf, row_offsets, screen_width, screen_height) = saved;
}

}  // namespace
