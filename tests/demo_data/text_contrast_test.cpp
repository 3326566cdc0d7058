// The menus and result lines of the flying programs are text of the bold
// glyph font (gfont2.ktf) at colour offsets 159 (menu entries) and 162 (the
// selected entry, the result lines).  They are drawn while the scene behind
// is greyed (pause menu) or turned red (result screens); both keep only a
// colour's grey level, so that is what must differ from the background, and
// between a selected entry and the others.
// The shooting stages write their result lines and draw their sight in
// colours 5 and 17 of myp.pal, over black and over the stage films.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/rsc.h"
#include "platform/bytes.h"
#include "platform/pc.h"
#include "tests/support/scratch.h"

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

// How much red stands above the other two components.
int redness(const Palette& p, int c) { return p[size_t(c)][0] - (p[size_t(c)][1] + p[size_t(c)][2]) / 2; }

constexpr int kMenu = 159, kSelected = 162;
constexpr int kSelectedContrast = 18, kMenuContrast = 8;
constexpr int kSelectionStep = 15;             // selected against unselected, shade for shade
constexpr int kSightGrey = 5, kSightRed = 17;  // the stages' text and sight colours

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
    // The boss arena: the dome's dark sky (colour 0) and the fortress's greys.
    Palette boss{};
    if (load(kt / "boss.pal", boss)) {
        Scene s{"boss arena", boss, {}};
        for (int i = 0; i < 8; ++i)
            if (i != kSightGrey) s.background.push_back(i);
        out.push_back(s);
    }
    return out;
}

// The pixel values a glyph font's images use (its .ktf records: size word,
// 16-bit width and height, pixels).
std::vector<int> font_shades(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    bool used[256] = {};
    for (size_t at = 0; at + 8 <= b.size();) {
        const size_t w = pc::u16le(&b[at + 4]), h = pc::u16le(&b[at + 6]);
        if (w == 0 || h == 0 || at + 8 + w * h > b.size()) break;
        for (size_t k = 0; k < w * h; ++k) used[b[at + 8 + k]] = true;
        at += 8 + w * h;
    }
    std::vector<int> out;
    for (int v = 1; v < 256; ++v)
        if (used[v]) out.push_back(v);
    return out;
}

TEST(DemoTextContrast, MenuAndResultTextStandsOutOfTheFadedScene) {
    const fs::path kt = fs::path(VOSK_DEMO_DIR) / "d" / "KT";
    const std::vector<Scene> all = scenes(kt);
    if (all.empty()) GTEST_SKIP() << "demo data not built";
    ASSERT_EQ(all.size(), 5u);
    const std::vector<int> shades = font_shades(fs::path(VOSK_DEMO_DIR) / "d" / "gfont2.ktf");
    ASSERT_FALSE(shades.empty());
    for (const Scene& s : all) {
        int brightest_bg = 0;
        for (int c : s.background) brightest_bg = std::max(brightest_bg, grey(s.palette, c));
        int darkest_bg = 63;
        for (int c : s.background) darkest_bg = std::min(darkest_bg, grey(s.palette, c));
        for (int shade : shades) {
            const int sel = grey(s.palette, kSelected + shade), menu = grey(s.palette, kMenu + shade);
            // Text is lighter than the whole background, by a margin.
            EXPECT_GE(sel - brightest_bg, kSelectedContrast) << s.name << " colour " << kSelected + shade;
            EXPECT_GE(menu - brightest_bg, kMenuContrast) << s.name << " colour " << kMenu + shade;
            // The selected entry is clearly the brightest, shade for shade.
            EXPECT_GE(sel - menu, kSelectionStep) << s.name << " shade " << shade;
        }
        EXPECT_LT(darkest_bg, brightest_bg) << s.name;  // a real scene, not one flat colour
    }
}

// Colours 32..211 from a film's first frame (its full colour chunk), 6-bit;
// the stages keep the rest from myp.pal.
bool film_palette(const fs::path& archive, const char* member, Palette& out) {
    testing_support::set_machine_environment(archive.parent_path(), archive.parent_path(), "C:\\");
    pc::boot(0, nullptr);
    if (rsc_open(("C:\\" + archive.filename().string()).c_str()) != 1) return false;
    const int i = rsc_seek(member);
    const int32_t at = i < 0 ? 0 : rsc_member_offset(i), size = i < 0 ? 0 : rsc_member_size(i);
    rsc_close();
    if (i < 0 || size < 128 + 16 + 6) return false;
    std::ifstream f(archive, std::ios::binary);
    std::vector<uint8_t> b(static_cast<size_t>(size));
    f.seekg(at);
    f.read(reinterpret_cast<char*>(b.data()), size);
    if (!f) return false;
    auto u16 = [&](size_t k) { return pc::u16le(&b[k]); };
    auto u32 = [&](size_t k) { return pc::u32le(&b[k]); };
    const size_t frame = 128, chunks = u16(frame + 6);
    size_t c = frame + 16;
    for (size_t n = 0; n < chunks && c + 6 <= b.size(); ++n, c += u32(c)) {
        if (u16(c + 4) != 11) continue;
        size_t k = c + 8, colour = 0;
        for (int packets = u16(c + 6); packets > 0 && k + 2 <= b.size(); --packets) {
            colour += b[k];
            const size_t count = b[k + 1] ? b[k + 1] : 256;
            k += 2;
            for (size_t j = 0; j < count && colour < 256 && k + 3 <= b.size(); ++j, ++colour, k += 3)
                if (colour >= 32 && colour <= 211) out[colour] = {b[k], b[k + 1], b[k + 2]};
        }
        return true;
    }
    return false;
}

// The result lines (colour 5, the failed screen's limit label 5 or 11) on the
// black result screen.
TEST(DemoTextContrast, StageResultTextStandsOutOfBlack) {
    const fs::path kt = fs::path(VOSK_DEMO_DIR) / "d" / "KT";
    Palette p{};
    if (!load(kt / "myp.pal", p)) GTEST_SKIP() << "demo data not built";
    constexpr int kOnBlack = 40;  // two thirds of the way to white
    for (int c : {kSightGrey, 11}) EXPECT_GE(grey(p, c) - grey(p, 0), kOnBlack) << "colour " << c;
}

// The sight over the stage films: its grey marks stand above the sky, the
// hills, the ground and the posts of every film, its red marks are redder
// than all of them (their grey can match the sky's, their hue does not).
// Clouds drift behind only now and then and are left out.
TEST(DemoTextContrast, StageSightStandsOutOfTheFilms) {
    const fs::path kt = fs::path(VOSK_DEMO_DIR) / "d" / "KT";
    Palette base{};
    if (!load(kt / "myp.pal", base)) GTEST_SKIP() << "demo data not built";
    for (const char* film : {"a1.ktv", "a11.ktv", "a2.ktv", "a3.ktv", "a4.ktv", "a5.ktv"}) {
        Palette p = base;
        ASSERT_TRUE(film_palette(kt / "vwd.dat", film, p)) << film;
        for (int c = 32; c <= 207; ++c) {
            if (c >= 176 && c <= 191) continue;  // clouds
            const int bg = grey(p, c);
            EXPECT_GE(grey(p, kSightGrey) - bg, kMenuContrast) << film << " colour " << c;
            EXPECT_GE(redness(p, kSightRed) - redness(p, c), kMenuContrast) << film << " colour " << c;
        }
    }
}

// Colours 5 and 17 are light marks over every picture, so no model, sky or
// target texture may use them: they would show as specks.
TEST(DemoTextContrast, TexturesLeaveTheSightColoursAlone) {
    const fs::path kt = fs::path(VOSK_DEMO_DIR) / "d" / "KT";
    if (!fs::exists(kt / "myp.pal")) GTEST_SKIP() << "demo data not built";
    constexpr size_t kPixels = 1080, kSize = 256 * 256;  // texels after a 1080-byte header
    int textures = 0;
    for (const auto& e : fs::directory_iterator(kt)) {
        if (e.path().extension() != ".ktt") continue;
        std::ifstream f(e.path(), std::ios::binary);
        const std::vector<char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        ASSERT_EQ(b.size(), kPixels + kSize) << e.path().filename();
        const auto first = b.begin() + std::ptrdiff_t(kPixels);
        EXPECT_EQ(std::count(first, b.end(), char(kSightGrey)), 0) << e.path().filename();
        EXPECT_EQ(std::count(first, b.end(), char(kSightRed)), 0) << e.path().filename();
        ++textures;
    }
    EXPECT_GT(textures, 20);  // models, skies, the stages' targets, the fortress
}

}  // namespace
