// The shooting stages show each row of their 320 x 200 picture on every other
// line of a 320 x 400 page, and write their result screens with the English
// font (HXBENG.FON) in lines 10 or 20 rows apart, under a picture centred on
// row 50 (complet.ktf, fail.ktf).  A stroke one row thick shows there as a
// broken line, so every stroke of the glyphs and of the pictures' lettering
// must be at least two rows thick, and the lines must keep a blank row
// between them and below the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/bytes.h"

namespace fs = std::filesystem;

namespace {

using Glyph = std::array<uint8_t, 16>;  // one byte a row, bit 7 leftmost

bool load_font(const fs::path& p, std::vector<Glyph>& out) {
    std::ifstream f(p, std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (b.size() < 180 * 16) return false;
    out.resize(180);
    for (size_t g = 0; g < 180; ++g)
        for (size_t r = 0; r < 16; ++r) out[g][r] = uint8_t(b[16 * g + r]);
    return true;
}

// The texts of the three result screens with the row of each line: labels at
// x 100, numbers at x 180 (up to two digits on these screens).
struct Line {
    int row;
    std::string text;
};
struct Screen {
    const char* name;
    std::vector<Line> lines;
};
const Screen kScreens[] = {
    {"complete", {{100, "target 0123456789"}, {120, "distroy 0123456789"}, {140, " miss 0123456789"}}},
    {"failed",
     {{100, "target 0123456789"}, {110, "distroy 0123456789"}, {120, " miss 0123456789"}, {130, " limit 511"}}},
    {"abandoned", {{110, "mission"}, {120, "abandon"}}},
};

TEST(DemoStageText, ResultGlyphStrokesAreTwoRowsThick) {
    std::vector<Glyph> font;
    if (!load_font(fs::path(VOSK_DEMO_DIR) / "d" / "KT" / "HXBENG.FON", font)) GTEST_SKIP() << "demo data not built";
    for (const Screen& s : kScreens)
        for (const Line& l : s.lines)
            for (char ch : l.text) {
                const Glyph& g = font[uint8_t(ch)];
                for (int bit = 7; bit >= 0; --bit) {
                    // Every run of set pixels down a column.
                    int run = 0;
                    for (int r = 0; r <= 16; ++r) {
                        const bool on = r < 16 && ((g[size_t(r)] >> bit) & 1);
                        if (on) ++run;
                        if (!on && run > 0) {
                            EXPECT_GE(run, 2) << s.name << " '" << ch << "' column " << 7 - bit << " row " << r - run;
                            run = 0;
                        }
                    }
                }
            }
}

TEST(DemoStageText, ResultLinesKeepABlankRowBetweenThem) {
    std::vector<Glyph> font;
    if (!load_font(fs::path(VOSK_DEMO_DIR) / "d" / "KT" / "HXBENG.FON", font)) GTEST_SKIP() << "demo data not built";
    for (const Screen& s : kScreens) {
        int previous_last = -1000;
        for (const Line& l : s.lines) {
            int first = 16, last = -1;
            for (char ch : l.text)
                for (int r = 0; r < 16; ++r)
                    if (font[uint8_t(ch)][size_t(r)]) {
                        first = std::min(first, r);
                        last = std::max(last, r);
                    }
            ASSERT_LE(first, last) << s.name << " line at " << l.row << " draws nothing";
            EXPECT_GT(l.row + first, previous_last + 1) << s.name << " line at " << l.row;
            previous_last = l.row + last;
        }
    }
}

// Every vertical run of pixels `on` accepts, column by column: its shortest.
template <class On>
int thinnest_run(int width, int height, On on) {
    int thinnest = 1000;
    for (int x = 0; x < width; ++x) {
        int run = 0;
        for (int y = 0; y <= height; ++y) {
            if (y < height && on(x, y)) {
                ++run;
            } else if (run > 0) {
                thinnest = std::min(thinnest, run);
                run = 0;
            }
        }
    }
    return thinnest;
}

TEST(DemoStageText, ResultPicturesLetterThickAndStayAboveTheText) {
    const fs::path kt = fs::path(VOSK_DEMO_DIR) / "d" / "KT";
    std::vector<Glyph> font;
    if (!load_font(kt / "HXBENG.FON", font)) GTEST_SKIP() << "demo data not built";
    int first_ink = 16;  // the first row any result line inks, below its top
    for (const Screen& s : kScreens)
        for (const Line& l : s.lines)
            for (char ch : l.text)
                for (int r = 0; r < 16; ++r)
                    if (font[uint8_t(ch)][size_t(r)]) first_ink = std::min(first_ink, r);
    for (const char* name : {"complet.ktf", "fail.ktf"}) {
        std::ifstream f(kt / name, std::ios::binary);
        const std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        ASSERT_GE(b.size(), 4u) << name;
        const int w = pc::u16le(&b[0]), h = pc::u16le(&b[2]);  // shown h wide and w high
        ASSERT_EQ(b.size(), size_t(4 + w * h)) << name;
        // Screen (x, y) of the picture is stored byte 4 + x * w + y.
        const int lettering = thinnest_run(h, w, [&](int x, int y) { return b[size_t(4 + x * w + y)] >= 249; });
        EXPECT_GE(lettering, 2) << name;
        EXPECT_LT(lettering, 1000) << name << " has no lettering";
        const int top = 50 - w / 2;
        EXPECT_LT(top + w, 100 + first_ink - 1) << name << " reaches the first result line";
    }
}

}  // namespace
