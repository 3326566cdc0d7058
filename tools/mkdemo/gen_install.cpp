// Demo data of the installer: its picture and palette at the disc root, and
// small stand-ins for the game's programs in D:\KT for the copies to find.
// (The glyph fonts at the disc root come from gen_media.cpp.)
#include "tools/mkdemo/demo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr int kW = 640, kH = 400;

// Colours: 0 black; 1..15 the menu text (grey to white); 16..47 the sky;
// 48..63 the hills; 64..79 the title; 168..182 the highlight (amber).
demo::Bytes make_palette() {
    demo::Bytes p(768, 0);
    // Components are 6-bit, 0..63, as in VGA palettes. Entries never set stay black.
    auto set = [&](int i, int r, int g, int b) {
        p[size_t(3 * i)] = uint8_t(std::clamp(r, 0, 63));
        p[size_t(3 * i + 1)] = uint8_t(std::clamp(g, 0, 63));
        p[size_t(3 * i + 2)] = uint8_t(std::clamp(b, 0, 63));
    };
    for (int i = 1; i <= 15; ++i) set(i, 24 + i * 39 / 15, 24 + i * 39 / 15, 26 + i * 37 / 15);
    for (int i = 0; i < 32; ++i) set(16 + i, 2 + i / 4, 4 + i * 10 / 31, 12 + i * 30 / 31);
    for (int i = 0; i < 16; ++i) set(48 + i, 3 + i / 2, 8 + i, 5 + i / 3);
    for (int i = 0; i < 16; ++i) set(64 + i, 30 + i * 2, 30 + i * 2, 34 + i * 29 / 15);
    for (int i = 0; i < 15; ++i) set(168 + i, 40 + i * 23 / 14, 26 + i * 30 / 14, 4 + i * 8 / 14);
    return p;
}

// 5 x 7 capitals for the title.
const char* letter(char c) {
    switch (c) {
    case 'V': return "10001100011000110001100010101000100";
    case 'O': return "01110100011000110001100011000101110";
    case 'S': return "01111100001000001110000010000111110";
    case 'K': return "10001100101010011000101001001010001";
    case 'I': return "11111001000010000100001000010011111";
    case 'N': return "10001110011010110011100011000110001";
    case 'T': return "11111001000010000100001000010000100";
    case 'A': return "01110100011000111111100011000110001";
    case 'L': return "10000100001000010000100001000011111";
    default: return nullptr;
    }
}

demo::Bytes make_picture() {
    std::vector<uint8_t> px(size_t(kW) * kH);
    // Lightest at the top: y = 0 gives 32, which min holds to 31 so that index 47 stays out of the
    // hill colours; y = 399 gives 16.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) px[size_t(y) * kW + size_t(x)] = uint8_t(16 + std::min(31, (kH - y) * 32 / kH));
    // Two ridges of hills.
    for (int x = 0; x < kW; ++x) {
        const double t = x / double(kW);
        const int far = int(300 - 40 * std::sin(t * 7.1) - 25 * std::sin(t * 17.3 + 1));
        const int near = int(340 - 30 * std::sin(t * 4.3 + 2) - 12 * std::sin(t * 23.0));
        // Indexes 48..54, one step darker to lighter per 8 rows below the ridge.
        for (int y = far; y < kH; ++y) px[size_t(y) * kW + size_t(x)] = uint8_t(48 + std::clamp((y - far) / 8, 0, 6));
        // Must follow the far ridge, since it paints over it; indexes 56..63.
        for (int y = near; y < kH; ++y)
            px[size_t(y) * kW + size_t(x)] = uint8_t(56 + std::clamp((y - near) / 10, 0, 7));
    }
    // The title, left of the menu panel.
    auto title = [&](const std::string& text, int x0, int y0, int scale) {
        for (size_t k = 0; k < text.size(); ++k) {
            const char* g = letter(text[k]);
            // The position comes from k, so a character without a shape leaves a gap.
            if (!g) continue;
            for (int r = 0; r < 7; ++r)
                for (int c = 0; c < 5; ++c) {
                    if (g[r * 5 + c] != '1') continue;
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx) {
                            // A letter advances 6 cells: 5 drawn and 1 blank.
                            const int x = x0 + int(k) * 6 * scale + c * scale + dx, y = y0 + r * scale + dy;
                            // Fades downwards from 79 to 68: at scale 8 the last row is 55, and 55
                            // * 12 / 56 = 11.
                            px[size_t(y) * kW + size_t(x)] = uint8_t(64 + 15 - (r * scale + dy) * 12 / (7 * scale));
                        }
                }
        }
    };
    title("VOSK", 40, 110, 8);
    title("INSTALL", 40, 180, 4);
    const demo::Bytes pal = make_palette();
    std::vector<std::array<uint8_t, 3>> rgb(256);
    // Scales 0..63 to the bitmap's 8-bit range; 63 becomes 252.
    for (size_t i = 0; i < 256; ++i)
        rgb[i] = {uint8_t(pal[3 * i] * 4), uint8_t(pal[3 * i + 1] * 4), uint8_t(pal[3 * i + 2] * 4)};
    return demo::bmp8(kW, kH, px, rgb);
}

using demo::stand_in;

void generate(demo::Output& out) {
    out.disc_root_file("install.ktd", make_picture());
    out.disc_root_file("install.pal", make_palette());
    out.disc_root_file("install.exe", stand_in("install"));
    for (const char* p : {"kt2", "vosk", "mofli", "mofl", "hall", "ktmain", "ktboss", "ktli0", "ktli1", "title",
                          "prologue", "epilogue", "staff", "dos4gw"})
        out.disc_file(std::string(p) + ".exe", stand_in(p));
}

}  // namespace

DEMO_GENERATOR("install", generate);
