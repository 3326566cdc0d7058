// The menus and result lines of the flying programs are glyph text at colour
// offsets 159 (menu entries) and 162 (the selected entry, the result lines):
// glyph shades 10..15 make colours 169..177.  They are drawn while the scene
// behind is greyed (pause menu) or turned red (result screens); both keep only
// a colour's grey level, so that is what must differ from the background.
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

using Palette = std::array<std::array<int, 3>, 256>;

bool load(const fs::path& p, Palette& out) {
    std::ifstream f(p, std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (b.size() < 768) return false;
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) out[size_t(i)][size_t(c)] = uint8_t(b[size_t(3 * i + c)]);
    return true;
}

// The grey level the pause and result fades give a colour (0..63).
int grey(const Palette& p, int c) { return (p[size_t(c)][0] + p[size_t(c)][1] + p[size_t(c)][2]) / 3; }

constexpr int kMenu = 159, kSelected = 162;
constexpr int kShadeFirst = 10, kShadeLast = 15;  // the glyph font's shades
constexpr int kSelectedContrast = 18, kMenuContrast = 8;

struct Scene {
    std::string name;
    Palette palette;
    std::vector<int> background;  // colours behind the text
};

// A mission's palette as the game sets it: 48..207 from the mission's own,
// the rest from myp.pal.  Behind the middle of the view in level flight are
// the sky (hue 4) and the far ground in its haze (hue 3).
std::vector<Scene> scenes(const fs::path& kt) {
    std::vector<Scene> out;
    Palette base{};
    if (!load(kt / "myp.pal", base)) return out;
    for (int m = 2; m <= 5; ++m) {
        char name[16];
        std::snprintf(name, sizeof name, "mp%03d.pal", m);
        Palette own{};
        if (!load(kt / name, own)) continue;
        Scene s{std::string("mission ") + std::to_string(m), base, {}};
        for (int i = 48; i <= 207; ++i) s.palette[size_t(i)] = own[size_t(i)];
        for (int i = 48; i < 80; ++i) s.background.push_back(i);
        out.push_back(s);
    }
    // The boss arena: the dome's dark sky (colour 0) and its greys.
    Palette boss{};
    if (load(kt / "boss.pal", boss)) {
        Scene s{"boss arena", boss, {}};
        for (int i = 0; i < 8; ++i) s.background.push_back(i);
        out.push_back(s);
    }
    return out;
}

TEST(DemoTextContrast, MenuAndResultTextStandsOutOfTheFadedScene) {
    const fs::path kt = fs::path(VOSK_DEMO_DIR) / "d" / "KT";
    const std::vector<Scene> all = scenes(kt);
    if (all.empty()) GTEST_SKIP() << "demo data not built";
    ASSERT_EQ(all.size(), 5u);
    for (const Scene& s : all) {
        int brightest_bg = 0;
        for (int c : s.background) brightest_bg = std::max(brightest_bg, grey(s.palette, c));
        int darkest_bg = 63;
        for (int c : s.background) darkest_bg = std::min(darkest_bg, grey(s.palette, c));
        for (int shade = kShadeFirst; shade <= kShadeLast; ++shade) {
            const int sel = grey(s.palette, kSelected + shade), menu = grey(s.palette, kMenu + shade);
            // Text is lighter than the whole background, by a margin.
            EXPECT_GE(sel - brightest_bg, kSelectedContrast) << s.name << " colour " << kSelected + shade;
            EXPECT_GE(menu - brightest_bg, kMenuContrast) << s.name << " colour " << kMenu + shade;
            // The selected entry is the brightest, shade for shade.
            EXPECT_GT(sel, menu) << s.name << " shade " << shade;
        }
        EXPECT_LT(darkest_bg, brightest_bg) << s.name;  // a real scene, not one flat colour
    }
}

}  // namespace
