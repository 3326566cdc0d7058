// Result-screen pictures: "complet.ktf" and "fail.ktf", one bare image each
// (16-bit width, 16-bit height, pixels; no size word), drawn transposed and
// centred at (320, 50) over the last frame of the mission.  The lettering
// uses the highlight colours 249 (white), 250 (gold) and 251 (amber) that
// the screens ramp in; the plate uses the default palette's dark shades.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "tools/mkdemo/demo.h"

namespace {

using demo::Bytes;

// ASCII 8 x 16 glyphs of GNU Unifont (Debian package unifont).
std::map<char, std::array<uint8_t, 16>> ascii_glyphs() {
    std::map<char, std::array<uint8_t, 16>> out;
    std::ifstream f("/usr/share/unifont/unifont.hex");
    if (!f) {
        std::fprintf(stderr, "mkdemo: cannot read /usr/share/unifont/unifont.hex (Debian package unifont)\n");
        std::exit(1);
    }
    std::string line;
    while (std::getline(f, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const unsigned long cp = std::strtoul(line.substr(0, colon).c_str(), nullptr, 16);
        if (cp < 0x20 || cp > 0x7E || line.size() - colon - 1 != 32) continue;
        std::array<uint8_t, 16> g{};
        for (int r = 0; r < 16; ++r)
            g[size_t(r)] = uint8_t(std::strtoul(line.substr(colon + 1 + 2 * size_t(r), 2).c_str(), nullptr, 16));
        out[char(cp)] = g;
    }
    return out;
}

constexpr int kCols = 420;  // screen columns the picture covers
constexpr int kRows = 84;   // screen rows
constexpr int kScale = 3;

// Screen-oriented picture: a bevelled plate with the caption in the
// highlight colours, its top rows white, the middle gold, the foot amber.
Bytes result_picture(const std::string& caption, int plate_hue) {
    static const auto glyphs = ascii_glyphs();
    std::array<std::array<uint8_t, kCols>, kRows> px{};
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kCols; ++x) {
            const int edge = std::min(std::min(x, kCols - 1 - x), std::min(y, kRows - 1 - y));
            uint8_t c = 0;
            if (edge < 2) c = uint8_t(plate_hue << 4 | 12);
            else if (edge < 5) c = uint8_t(plate_hue << 4 | 8);
            else c = uint8_t(plate_hue << 4 | (2 + ((x + y) / 6) % 2));
            px[size_t(y)][size_t(x)] = c;
        }
    const int text_w = int(caption.size()) * 8 * kScale;
    const int x0 = (kCols - text_w) / 2, y0 = (kRows - 16 * kScale) / 2;
    for (size_t k = 0; k < caption.size(); ++k) {
        auto it = glyphs.find(caption[k]);
        if (it == glyphs.end()) continue;
        for (int gy = 0; gy < 16; ++gy)
            for (int gx = 0; gx < 8; ++gx) {
                if (!(it->second[size_t(gy)] & (0x80 >> gx))) continue;
                const uint8_t c = gy < 6 ? 249 : (gy < 11 ? 250 : 251);
                for (int sy = 0; sy < kScale; ++sy)
                    for (int sx = 0; sx < kScale; ++sx) {
                        const int x = x0 + (int(k) * 8 + gx) * kScale + sx, y = y0 + gy * kScale + sy;
                        px[size_t(y)][size_t(x)] = c;
                        // A dark drop shadow one pixel down and right.
                        if (y + 2 < kRows && x + 2 < kCols && px[size_t(y + 2)][size_t(x + 2)] < 249)
                            px[size_t(y + 2)][size_t(x + 2)] = uint8_t(plate_hue << 4 | 1);
                    }
            }
    }
    // Transposed: image row i is screen column i, image column j screen row j.
    Bytes out;
    const int w = kRows, h = kCols;
    demo::put16(out, uint32_t(w));
    demo::put16(out, uint32_t(h));
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) demo::put8(out, px[size_t(j)][size_t(i)]);
    return out;
}

void generate(demo::Output& out) {
    out.disc_file("complet.ktf", result_picture("MISSION COMPLETE", 1));
    out.disc_file("fail.ktf", result_picture("MISSION FAILED", 0));
}

}  // namespace

DEMO_GENERATOR("cockpit", generate);
