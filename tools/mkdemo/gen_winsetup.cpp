// Demo data of the Windows setup programs: the PIF template, the icon and
// the dialog's background at the disc root; the second program's
// background, the dialog font and stand-in programs in D:\WINSETUP.
#include "tools/mkdemo/demo.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int kW = 640, kH = 480;

// A 640 x 480 8-bit bitmap; colours 0..239 from `rgb` (8-bit components).
demo::Bytes bitmap(const std::vector<uint8_t>& px, const std::vector<std::array<uint8_t, 3>>& rgb) {
    return demo::bmp8(kW, kH, px, rgb);
}

// Dusk over hills, the dialog's panel area left calm.
demo::Bytes wizard_background() {
    std::vector<std::array<uint8_t, 3>> rgb;
    for (int i = 0; i < 128; ++i) rgb.push_back({uint8_t(20 + i), uint8_t(30 + i * 3 / 4), uint8_t(90 + i)});
    for (int i = 0; i < 64; ++i) rgb.push_back({uint8_t(10 + i / 2), uint8_t(40 + i), uint8_t(20 + i / 3)});
    std::vector<uint8_t> px(size_t(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) px[size_t(y) * kW + size_t(x)] = uint8_t(std::min(127, y * 128 / kH));
    for (int x = 0; x < kW; ++x) {
        const double t = x / double(kW);
        const int top = int(400 - 30 * std::sin(t * 6.3) - 14 * std::sin(t * 19.0 + 1));
        for (int y = top; y < kH; ++y) px[size_t(y) * kW + size_t(x)] = uint8_t(128 + std::clamp((y - top) / 2, 0, 63));
    }
    return bitmap(px, rgb);
}

// Night with stars, for the program-menu step.
demo::Bytes setup_background() {
    std::vector<std::array<uint8_t, 3>> rgb;
    for (int i = 0; i < 64; ++i) rgb.push_back({0, uint8_t(i / 4), uint8_t(20 + i)});
    rgb.push_back({200, 200, 220});
    std::vector<uint8_t> px(size_t(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) px[size_t(y) * kW + size_t(x)] = uint8_t(63 - y * 64 / kH);
    uint32_t r = 12345;
    for (int k = 0; k < 300; ++k) {
        r = r * 1103515245u + 12345u;
        const int x = int((r >> 8) % kW);
        r = r * 1103515245u + 12345u;
        const int y = int((r >> 8) % (kH * 2 / 3));
        px[size_t(y) * kW + size_t(x)] = 64;
    }
    return bitmap(px, rgb);
}

// A 967-byte program information file for GQ58.BAT: the basic section, then
// the PIFEX, 386 and VMM sections.  setupwiz fills the program file (36),
// start-up folder (101) and icon file (627) and keeps every other byte.
demo::Bytes pif_template() {
    demo::Bytes p(967, 0);
    auto text = [&](size_t at, const std::string& s) { std::copy(s.begin(), s.end(), p.begin() + std::ptrdiff_t(at)); };
    auto w16 = [&](size_t at, uint32_t v) { pc::put_u16le(p.data() + at, v); };
    text(2, "VARNHOLT                      ");  // title, 30 characters
    w16(0x20, 640);                             // memory wanted, KB
    w16(0x22, 128);                             // memory needed
    text(36, "GQ58.BAT");
    p[0x63] = 0x10;  // close on exit
    text(101, "C:\\");
    w16(0x171, 0);
    // Section headings: name (16), next heading, data offset, data size.
    auto heading = [&](size_t at, const std::string& name, uint32_t next, uint32_t data, uint32_t size) {
        text(at, name);
        w16(at + 16, next);
        w16(at + 18, data);
        w16(at + 20, size);
    };
    heading(0x171, "MICROSOFT PIFEX", 0x187, 0x000, 0x171);
    heading(0x187, "WINDOWS 386 3.0", 0x205, 0x19D, 0x068);
    heading(0x205, "WINDOWS VMM 4.0", 0xFFFF, 0x21B, 0x1AC);
    w16(0x19D, 640);
    w16(0x19F, 128);
    text(0x21B + 88, "PIFMGR.DLL");
    uint32_t sum = 0;
    for (size_t i = 2; i < 0x171; ++i) sum += p[i];
    p[1] = uint8_t(sum);
    return p;
}

// The game's icon: a 32 x 32, 16-colour icon file (a silver arrowhead on
// blue, transparent corners).
demo::Bytes icon() {
    demo::Bytes b;
    pc::append_u16le(b, 0);
    pc::append_u16le(b, 1);
    pc::append_u16le(b, 1);
    demo::put8(b, 32);
    demo::put8(b, 32);
    demo::put8(b, 16);
    demo::put8(b, 0);
    pc::append_u16le(b, 1);
    pc::append_u16le(b, 4);
    pc::append_u32le(b, 40 + 64 + 512 + 128);
    pc::append_u32le(b, 22);
    pc::append_u32le(b, 40);
    pc::append_u32le(b, 32);
    pc::append_u32le(b, 64);
    pc::append_u16le(b, 1);
    pc::append_u16le(b, 4);
    pc::append_u32le(b, 0);
    pc::append_u32le(b, 512 + 128);
    pc::append_u32le(b, 0);
    pc::append_u32le(b, 0);
    pc::append_u32le(b, 16);
    pc::append_u32le(b, 0);
    const uint8_t colours[16][3] = {{0, 0, 0},       {0, 0, 128},     {0, 64, 192},  {255, 255, 255},
                                    {192, 192, 192}, {128, 128, 128}, {255, 200, 0}, {200, 40, 20}};
    for (const auto& c : colours) {
        demo::put8(b, c[2]);
        demo::put8(b, c[1]);
        demo::put8(b, c[0]);
        demo::put8(b, 0);
    }
    auto colour_at = [](int x, int y) -> int {  // y from the top
        const double dx = x - 15.5, dy = y - 15.5;
        if (dx * dx + dy * dy > 15.5 * 15.5) return -1;
        const int ax = std::abs(x - 16);
        if (y >= 5 && y <= 26 && ax <= (y - 5) / 2) return y > 22 ? 6 : ax == (y - 5) / 2 ? 5 : 4;
        return dx * dx + dy * dy > 13.5 * 13.5 ? 2 : 1;
    };
    for (int row = 31; row >= 0; --row)
        for (int x = 0; x < 32; x += 2) {
            const int a = std::max(0, colour_at(x, row)), c = std::max(0, colour_at(x + 1, row));
            demo::put8(b, uint32_t(a << 4 | c));
        }
    for (int row = 31; row >= 0; --row)
        for (int byte = 0; byte < 4; ++byte) {
            uint32_t m = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (colour_at(byte * 8 + bit, row) < 0) m |= 0x80u >> bit;
            demo::put8(b, m);
        }
    return b;
}

demo::Bytes dialog_font() {
    demo::Bytes b;
    for (int c = 32; c <= 126; ++c) {
        const auto& g = demo::ascii_glyph(char(c));
        b.insert(b.end(), g.begin(), g.end());
    }
    return b;
}

using demo::stand_in;

void generate(demo::Output& out) {
    out.disc_root_file("GQ58.pif", pif_template());
    out.disc_root_file("setup.dat", icon());
    out.disc_root_file("setupwiz.bmp", wizard_background());
    out.disc_root_file("setupwiz.exe", stand_in("setupwiz"));
    out.disc_root_file("WINSETUP/setup.bmp", setup_background());
    out.disc_root_file("WINSETUP/dialog.fnt", dialog_font());
    out.disc_root_file("WINSETUP/Start.exe", stand_in("start"));
    out.disc_root_file("WINSETUP/setup.exe", stand_in("setup"));
}

}  // namespace

DEMO_GENERATOR("winsetup", generate);
