// The shooting stages show each row of their 320 x 200 picture on every other
// line of a 320 x 400 page, and write their result screens with the English
// font (HXBENG.FON) in lines 10 or 20 rows apart.  A stroke one row thick
// shows there as a broken line, so every stroke of the glyphs those screens
// use must be at least two rows thick, and the lines must keep a blank row
// between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

}  // namespace
