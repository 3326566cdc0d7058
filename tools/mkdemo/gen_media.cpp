// Demo data of the engine's media: the default palette, the bitmap fonts
// (from GNU Unifont), the glyph fonts, the effect sounds, the CD audio side
// and the installation's c:\vosk.cfg.
#include "tools/mkdemo/demo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

// ---------------------------------------------------------------- palette
// 16 hues x 16 shades; shade 0 darkest.  Hue 0 is the grey ramp (0 black,
// 15 white); the others run from dark through the full colour toward white.
demo::Bytes demo::standard_palette() {
    static const int hues[16][3] = {
        {63, 63, 63},  // 0 grey
        {63, 8, 8},    // 1 red
        {63, 32, 4},   // 2 orange
        {63, 60, 8},   // 3 yellow
        {36, 58, 8},   // 4 yellow-green
        {8, 54, 8},    // 5 green
        {8, 48, 36},   // 6 teal
        {8, 56, 60},   // 7 cyan
        {16, 40, 63},  // 8 sky blue
        {10, 14, 63},  // 9 blue
        {34, 14, 63},  // 10 violet
        {52, 12, 56},  // 11 purple
        {63, 12, 40},  // 12 magenta
        {63, 36, 44},  // 13 pink
        {40, 24, 10},  // 14 brown
        {50, 44, 30},  // 15 sand
    };
    Bytes p;
    for (int h = 0; h < 16; ++h)
        for (int s = 0; s < 16; ++s)
            for (int c = 0; c < 3; ++c) {
                int v;
                if (h == 0) {
                    v = s * 63 / 15;
                } else if (s <= 11) {
                    v = hues[h][c] * (s + 2) / 13;
                } else {  // toward white
                    int base = hues[h][c];
                    v = base + (63 - base) * (s - 11) / 5;
                }
                demo::put8(p, uint32_t(std::clamp(v, 0, 63)));
            }
    const uint8_t light_grey[3] = {60, 60, 60}, bright_red[3] = {63, 18, 14};
    for (int c = 0; c < 3; ++c) {
        p[size_t(3 * kSightGrey + c)] = light_grey[c];
        p[size_t(3 * kSightRed + c)] = bright_red[c];
    }
    return p;
}

demo::Bytes demo::bmp8(int w, int h, const std::vector<uint8_t>& px, const std::vector<std::array<uint8_t, 3>>& rgb) {
    Bytes b;
    put_str(b, "BM");
    pc::append_u32le(b, uint32_t(1078 + w * h));
    pc::append_u32le(b, 0);
    pc::append_u32le(b, 1078);
    pc::append_u32le(b, 40);
    pc::append_u32le(b, uint32_t(w));
    pc::append_u32le(b, uint32_t(h));
    pc::append_u16le(b, 1);
    pc::append_u16le(b, 8);
    pc::append_u32le(b, 0);
    pc::append_u32le(b, uint32_t(w * h));
    pc::append_u32le(b, 2835);
    pc::append_u32le(b, 2835);
    pc::append_u32le(b, 256);
    pc::append_u32le(b, 0);
    for (size_t i = 0; i < 256; ++i) {
        const std::array<uint8_t, 3> c = i < rgb.size() ? rgb[i] : std::array<uint8_t, 3>{0, 0, 0};
        put8(b, c[2]);
        put8(b, c[1]);
        put8(b, c[0]);
        put8(b, 0);
    }
    for (int y = h - 1; y >= 0; --y) b.insert(b.end(), px.begin() + y * w, px.begin() + (y + 1) * w);
    return b;
}

demo::Bytes demo::with_text_colours(Bytes p) {
    for (int i = kTextFirst; i <= kTextLast && size_t(3 * i + 2) < p.size(); ++i) {
        const int v = int(std::lround(text_level(i)));
        p[size_t(3 * i)] = uint8_t(v);
        p[size_t(3 * i + 1)] = uint8_t(v);
        p[size_t(3 * i + 2)] = uint8_t(std::lround(v * 0.96));
    }
    return p;
}

namespace {

using demo::Bytes;

// ---------------------------------------------------------------- Unifont
using Glyph16 = std::array<uint16_t, 16>;  // rows, bit 15 leftmost

struct Unifont {
    std::map<uint32_t, std::vector<uint8_t>> glyphs;  // code point -> row bytes

    explicit Unifont(const std::string& path) {
        std::ifstream f(path);
        if (!f) {
            std::fprintf(stderr, "mkdemo: cannot read %s (Debian package unifont)\n", path.c_str());
            std::exit(1);
        }
        std::string line;
        while (std::getline(f, line)) {
            auto colon = line.find(':');
            if (colon == std::string::npos) continue;
            uint32_t cp = uint32_t(std::strtoul(line.substr(0, colon).c_str(), nullptr, 16));
            if (cp >= 0x80 && (cp < 0xAC00 || cp > 0xD7A3)) continue;  // ASCII and syllables only
            std::string hex = line.substr(colon + 1);
            if (hex.size() != 32 && hex.size() != 64) continue;
            std::vector<uint8_t> bytes;
            for (size_t i = 0; i + 1 < hex.size(); i += 2)
                bytes.push_back(uint8_t(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
            glyphs[cp] = std::move(bytes);
        }
    }
    // A 16 x 16 glyph (8-wide glyphs sit in the left half); blank when absent.
    Glyph16 wide(uint32_t cp) const {
        Glyph16 g{};
        auto it = glyphs.find(cp);
        if (it == glyphs.end()) return g;
        const auto& b = it->second;
        for (int r = 0; r < 16; ++r)
            g[size_t(r)] =
                b.size() == 32 ? uint16_t(b[size_t(2 * r)] << 8 | b[size_t(2 * r + 1)]) : uint16_t(b[size_t(r)] << 8);
        return g;
    }
    std::array<uint8_t, 16> narrow(uint32_t cp) const {
        std::array<uint8_t, 16> g{};
        auto it = glyphs.find(cp);
        if (it == glyphs.end() || it->second.size() != 16) return g;
        std::copy(it->second.begin(), it->second.end(), g.begin());
        return g;
    }
};

// Precomposed syllable of jamo indexes l (0..18), v (0..20), t (0..27, 0 none).
Glyph16 syllable(const Unifont& u, int l, int v, int t) { return u.wide(0xAC00u + uint32_t((l * 21 + v) * 28 + t)); }

// Pixels set in at least 3/4 of the glyphs: the part they share.
Glyph16 shared(const std::vector<Glyph16>& gs) {
    Glyph16 out{};
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) {
            int n = 0;
            for (const auto& g : gs) n += (g[size_t(r)] >> (15 - c)) & 1;
            if (n * 4 >= int(gs.size()) * 3) out[size_t(r)] = uint16_t(out[size_t(r)] | (1u << (15 - c)));
        }
    return out;
}
Glyph16 minus(const Glyph16& a, const Glyph16& b) {
    Glyph16 o{};
    for (size_t r = 0; r < 16; ++r) o[r] = uint16_t(a[r] & ~b[r]);
    return o;
}
void put_glyph(Bytes& out, const Glyph16& g) {
    for (uint16_t row : g) {
        demo::put8(out, row >> 8);
        demo::put8(out, row & 0xFF);
    }
}

// Vowel indexes (Unicode order): a ae ya yae eo e yeo ye o wa wae oe yo u wo we wi yu eu ui i.
enum { A = 0, AE = 1, O = 8, WA = 9, U = 13, EU = 18 };
constexpr int kNone = 0, kNieun = 4;  // finals: none, n
constexpr int kIeung = 11, kGiyeok = 0, kKieuk = 15, kNieunInitial = 2;

// HXBHAN.FON: 7 initial sets x 20, 3 medial sets x 22, 3 final sets x 28.
// A first guess takes each jamo apart from Unifont's precomposed syllables
// (the pixels of a syllable that most syllables of the same context lack);
// then each glyph is refined, pixel by pixel, to agree with as many of the
// syllables that draw it as it can.  Glyph 0 of every set stays blank.
struct JamoFont {
    Glyph16 initials[7][20]{}, medials[3][22]{}, finals[3][28]{};
};

// The sets a syllable's three glyphs come from (the engine's rule).
void syllable_sets(int v, int t, int l, int& e, int& m, int& g) {
    // clang-format off
    switch (v) {
    case 8: case 12: case 18: e = 1; break;                              // o yo eu
    case 13: case 17: e = 2; break;                                      // u yu
    case 9: case 10: case 11: case 14: case 15: case 16: case 19: e = 3; break;
    default: e = 0;
    }
    switch (v) {
    case 1: case 3: case 5: case 7: case 10: case 15: g = 1; break;    // ae yae e ye wae we
    case 8: case 12: case 13: case 17: case 18: g = 2; break;          // o yo u yu eu
    default: g = 0;
    }
    // clang-format on
    m = 0;
    if (t != 0) {
        e = e == 0 ? 4 : e == 3 ? 6 : 5;
        m = (l == kGiyeok || l == kKieuk) ? 1 : 2;
    }
}

JamoFont first_guess(const Unifont& u) {
    JamoFont f;
    const int init_ctx[7][2] = {{A, kNone},  {O, kNone},  {U, kNone},  {WA, kNone},
                                {A, kNieun}, {O, kNieun}, {WA, kNieun}};
    for (int e = 0; e < 7; ++e) {
        std::vector<Glyph16> all;
        for (int l = 0; l < 19; ++l) all.push_back(syllable(u, l, init_ctx[e][0], init_ctx[e][1]));
        Glyph16 common = shared(all);
        for (int l = 0; l < 19; ++l) f.initials[e][l + 1] = minus(all[size_t(l)], common);
    }
    for (int m = 0; m < 3; ++m)
        for (int v = 0; v < 21; ++v) {
            std::vector<Glyph16> all;
            for (int l = 0; l < 19; ++l) {
                bool gk = l == kGiyeok || l == kKieuk;
                if (m == 0 || gk == (m == 1)) all.push_back(syllable(u, l, v, m == 0 ? kNone : kNieun));
            }
            f.medials[m][v + 1] = shared(all);
        }
    const int fin_vowel[3] = {A, AE, EU};
    for (int g = 0; g < 3; ++g) {
        std::vector<Glyph16> all;
        for (int t = 1; t < 28; ++t) all.push_back(syllable(u, kIeung, fin_vowel[g], t));
        Glyph16 common = shared(all);
        for (int t = 1; t < 28; ++t) f.finals[g][t] = minus(all[size_t(t - 1)], common);
    }
    return f;
}

void refine(const Unifont& u, JamoFont& f) {
    struct Use {
        Glyph16 target;
        Glyph16* part[3];
    };
    std::vector<Use> uses;
    for (int l = 0; l < 19; ++l)
        for (int v = 0; v < 21; ++v)
            for (int t = 0; t < 28; ++t) {
                int e, m, g;
                syllable_sets(v, t, l, e, m, g);
                uses.push_back({syllable(u, l, v, t), {&f.initials[e][l + 1], &f.medials[m][v + 1], &f.finals[g][t]}});
            }
    for (int round = 0; round < 4; ++round)
        for (int which = 0; which < 3; ++which) {
            // Votes per glyph and pixel, where the other two glyphs leave it
            // dark: how many syllables want it dark and how many lit.
            std::map<Glyph16*, std::array<std::array<int, 2>, 256>> votes;  // dark, lit
            for (const auto& use : uses) {
                Glyph16* self = use.part[which];
                if (which == 2 && self == &f.finals[0][0]) continue;
                auto& vote = votes[self];
                for (int r = 0; r < 16; ++r) {
                    uint16_t others = 0;
                    for (int k = 0; k < 3; ++k)
                        if (k != which) others = uint16_t(others | (*use.part[k])[size_t(r)]);
                    for (int c = 0; c < 16; ++c) {
                        uint16_t bit = uint16_t(1u << (15 - c));
                        if (others & bit) continue;
                        ++vote[size_t(r * 16 + c)][(use.target[size_t(r)] & bit) ? 1 : 0];
                    }
                }
            }
            for (auto& [glyph, vote] : votes) {
                if (glyph == &f.finals[1][0] || glyph == &f.finals[2][0]) continue;  // no final: blank
                for (int r = 0; r < 16; ++r) {
                    uint16_t row = 0;
                    for (int c = 0; c < 16; ++c) {
                        // Lit when at least half the syllables want it; a tie
                        // keeps the stroke (a gap reads worse than a stray pixel).
                        const auto& v = vote[size_t(r * 16 + c)];
                        if (v[1] > 0 && v[1] >= v[0]) row = uint16_t(row | (1u << (15 - c)));
                    }
                    (*glyph)[size_t(r)] = row;
                }
            }
        }
}

Bytes make_hangul_font(const Unifont& u) {
    JamoFont f = first_guess(u);
    refine(u, f);
    Bytes out;
    for (auto& set : f.initials)
        for (auto& g : set) put_glyph(out, g);
    for (auto& set : f.medials)
        for (auto& g : set) put_glyph(out, g);
    for (auto& set : f.finals)
        for (auto& g : set) put_glyph(out, g);
    return out;
}

// HXBENG.FON: 180 glyphs of 8 x 16.  Text advances only 4 pixels after a
// lower-case letter, digit, '-' or blank, so those glyphs are 3 columns
// wide, drawn here as small capitals in rows 4..12: every stroke two rows
// thick, because the shooting stages show each picture row on every other
// line of their page, and nine rows tall, so lines 10 rows apart (the stages'
// result screens) keep a blank row between them.  The others are Unifont's
// as they are.
const char* const kSmallGlyphs[37][9] = {
    {"###", "###", "#.#", "#.#", "#.#", "#.#", "#.#", "###", "###"},  // 0
    {"##.", "##.", ".#.", ".#.", ".#.", ".#.", ".#.", "###", "###"},
    {"###", "###", "..#", "###", "###", "#..", "#..", "###", "###"},
    {"###", "###", "..#", "###", "###", "..#", "..#", "###", "###"},
    {"#.#", "#.#", "#.#", "###", "###", "..#", "..#", "..#", "..#"},
    {"###", "###", "#..", "###", "###", "..#", "..#", "###", "###"},
    {"###", "###", "#..", "###", "###", "#.#", "#.#", "###", "###"},
    {"###", "###", "..#", "..#", "..#", "..#", "..#", "..#", "..#"},
    {"###", "###", "#.#", "###", "###", "#.#", "#.#", "###", "###"},
    {"###", "###", "#.#", "###", "###", "..#", "..#", "###", "###"},  // 9
    {"###", "###", "#.#", "###", "###", "#.#", "#.#", "#.#", "#.#"},  // a
    {"##.", "###", "#.#", "###", "##.", "#.#", "#.#", "###", "##."},
    {"###", "###", "#..", "#..", "#..", "#..", "#..", "###", "###"},
    {"##.", "###", "#.#", "#.#", "#.#", "#.#", "#.#", "###", "##."},
    {"###", "###", "#..", "###", "###", "#..", "#..", "###", "###"},
    {"###", "###", "#..", "###", "###", "#..", "#..", "#..", "#.."},
    {"###", "###", "#..", "#..", "#.#", "#.#", "#.#", "###", "###"},
    {"#.#", "#.#", "#.#", "###", "###", "#.#", "#.#", "#.#", "#.#"},
    {"###", "###", ".#.", ".#.", ".#.", ".#.", ".#.", "###", "###"},
    {"###", "###", "..#", "..#", "..#", "..#", "#.#", "###", "###"},
    {"#.#", "#.#", "#.#", "##.", "##.", "#.#", "#.#", "#.#", "#.#"},
    {"#..", "#..", "#..", "#..", "#..", "#..", "#..", "###", "###"},
    {"#.#", "###", "###", "#.#", "#.#", "#.#", "#.#", "#.#", "#.#"},
    {"###", "###", "#.#", "#.#", "#.#", "#.#", "#.#", "#.#", "#.#"},
    {".#.", "###", "#.#", "#.#", "#.#", "#.#", "#.#", "###", ".#."},
    {"###", "###", "#.#", "###", "###", "#..", "#..", "#..", "#.."},
    {"###", "###", "#.#", "#.#", "#.#", "#.#", "###", "###", "..#"},
    {"###", "###", "#.#", "###", "###", "##.", "#.#", "#.#", "#.#"},
    {"###", "###", "#..", "###", "###", "..#", "..#", "###", "###"},
    {"###", "###", ".#.", ".#.", ".#.", ".#.", ".#.", ".#.", ".#."},
    {"#.#", "#.#", "#.#", "#.#", "#.#", "#.#", "#.#", "###", "###"},
    {"#.#", "#.#", "#.#", "#.#", "#.#", "#.#", "###", ".#.", ".#."},
    {"#.#", "#.#", "#.#", "#.#", "#.#", "#.#", "###", "###", "#.#"},
    {"#.#", "#.#", "#.#", ".#.", ".#.", ".#.", "#.#", "#.#", "#.#"},
    {"#.#", "#.#", "#.#", "###", "###", ".#.", ".#.", ".#.", ".#."},
    {"###", "###", "..#", "..#", ".#.", ".#.", "#..", "###", "###"},  // z
    {"...", "...", "...", "###", "###", "...", "...", "...", "..."},  // -
};

Bytes make_english_font(const Unifont& u) {
    Bytes out;
    for (uint32_t c = 0; c < 180; ++c) {
        std::array<uint8_t, 16> g{};
        if (c >= 32 && c < 127) g = u.narrow(c);
        int small = -1;
        if (c >= '0' && c <= '9') small = int(c - '0');
        if (c >= 'a' && c <= 'z') small = 10 + int(c - 'a');
        if (c == '-') small = 36;
        if (small >= 0) {
            g.fill(0);
            for (int r = 0; r < 9; ++r)
                for (int k = 0; k < 3; ++k)
                    if (kSmallGlyphs[small][r][k] == '#') g[size_t(4 + r)] = uint8_t(g[size_t(4 + r)] | (0x80 >> k));
        }
        for (uint8_t row : g) demo::put8(out, row);
    }
    return out;
}

// ---------------------------------------------------------------- glyph fonts
// gfontN.ktf: 60 images: 0-9 the digits, 10-35 the letters, 36-59 signs
// (the glyph text routines draw only the first 36); stored transposed
// (stored row r is screen column r), so each image is 16 wide (screen rows)
// and 9 high (screen columns).  Pixels are grey shades, so a colour offset
// of 16 k moves them to hue k.
Bytes make_glyph_font(const Unifont& u, bool bold) {
    Bytes out;
    auto record = [&](const std::array<uint8_t, 16>& g) {
        const int w = 16, h = 9;
        pc::append_u32le(out, uint32_t(4 + w * h));
        pc::append_u16le(out, w);
        pc::append_u16le(out, h);
        for (int r = 0; r < h; ++r)        // screen column r
            for (int c = 0; c < w; ++c) {  // screen row c
                uint16_t row = uint16_t(g[size_t(c)] << 1);
                if (bold) row = uint16_t(row | row >> 1);
                bool on = (row >> (8 - r)) & 1;
                // The bold font (menus, result lines) keeps to shades 13..15,
                // so a menu's offsets 159 and 162 never share a colour.
                int shade = bold ? 15 - c * 3 / 16 : 15 - c / 4;
                demo::put8(out, on ? uint32_t(shade) : 0);
            }
    };
    for (char c = '0'; c <= '9'; ++c) record(u.narrow(uint32_t(c)));
    for (char c = 'A'; c <= 'Z'; ++c) record(u.narrow(uint32_t(c)));
    // ':' is image 48 and '\\' image 58: the installer shows folders with them.
    for (char c : std::string(".,;!?-+=/%():[]<>*#&'\"\\_")) record(u.narrow(uint32_t(uint8_t(c))));
    return out;
}

// ---------------------------------------------------------------- sounds
struct Noise {
    uint32_t seed;
    double next() {  // -1 .. 1
        seed = seed * 1103515245u + 12345u;
        return double((seed >> 8) & 0xFFFF) / 32767.5 - 1.0;
    }
};

constexpr double kPi = 3.14159265358979323846;

using demo::wav8;

// 16-bit mono PCM.
Bytes wav16(const std::vector<double>& s, uint32_t rate) {
    Bytes b;
    demo::put_str(b, "RIFF");
    pc::append_u32le(b, uint32_t(36 + 2 * s.size()));
    demo::put_str(b, "WAVEfmt ");
    pc::append_u32le(b, 16);
    pc::append_u16le(b, 1);
    pc::append_u16le(b, 1);
    pc::append_u32le(b, rate);
    pc::append_u32le(b, rate * 2);
    pc::append_u16le(b, 2);
    pc::append_u16le(b, 16);
    demo::put_str(b, "data");
    pc::append_u32le(b, uint32_t(2 * s.size()));
    for (double v : s) pc::append_u16le(b, uint32_t(int32_t(std::lround(32767 * std::clamp(v, -1.0, 1.0)))));
    return b;
}

constexpr uint32_t kFxRate = 11025;

std::vector<double> effect(const std::string& name) {
    Noise n{uint32_t(name.size() * 7919 + uint32_t(name[2]))};
    std::vector<double> s;
    auto secs = [&](double t) { return size_t(t * kFxRate); };
    double lp = 0;  // one-pole low-pass state
    auto lowpass = [&](double x, double a) { return lp += a * (x - lp); };
    if (name == "k_gun") {  // short crack
        for (size_t i = 0; i < secs(0.12); ++i) {
            double t = double(i) / kFxRate;
            s.push_back(n.next() * std::exp(-t * 35) * 0.9 + std::sin(2 * kPi * 90 * t) * std::exp(-t * 25) * 0.5);
        }
    } else if (name == "k_mis") {  // rising whoosh
        for (size_t i = 0; i < secs(0.9); ++i) {
            double t = double(i) / kFxRate;
            double env = std::min(1.0, t * 8) * std::exp(-t * 2.5);
            s.push_back(lowpass(n.next(), 0.05 + 0.4 * t) * 2.2 * env);
        }
    } else if (name == "k_lock") {  // two beeps
        for (size_t i = 0; i < secs(0.3); ++i) {
            double t = double(i) / kFxRate;
            bool on = t < 0.1 || (t > 0.15 && t < 0.25);
            s.push_back(on ? 0.6 * (std::sin(2 * kPi * 1200 * t) > 0 ? 1 : -1) : 0);
        }
    } else if (name == "k_edm") {  // falling tone
        for (size_t i = 0; i < secs(0.5); ++i) {
            double t = double(i) / kFxRate;
            double f = 900 - 1000 * t;
            s.push_back(0.6 * std::sin(2 * kPi * f * t) * (1 - t * 1.8));
        }
    } else if (name == "k_exp") {  // rumble
        for (size_t i = 0; i < secs(1.2); ++i) {
            double t = double(i) / kFxRate;
            s.push_back(lowpass(n.next(), 0.12) * 3.0 * std::exp(-t * 3));
        }
    } else if (name == "k_danger") {  // two-tone alarm
        for (size_t i = 0; i < secs(0.6); ++i) {
            double t = double(i) / kFxRate;
            double f = std::fmod(t, 0.2) < 0.1 ? 880 : 660;
            s.push_back(0.5 * (std::sin(2 * kPi * f * t) > 0 ? 1 : -1));
        }
    } else if (name == "k_hitme") {  // thud
        for (size_t i = 0; i < secs(0.35); ++i) {
            double t = double(i) / kFxRate;
            s.push_back((0.7 * std::sin(2 * kPi * (120 - 150 * t) * t) + 0.4 * n.next()) * std::exp(-t * 10));
        }
    } else {  // ktop1, ktop2: menu blips
        double f = name == "ktop1" ? 660 : 990;
        for (size_t i = 0; i < secs(0.15); ++i) {
            double t = double(i) / kFxRate;
            s.push_back(0.5 * std::sin(2 * kPi * f * t) * (1 - t / 0.15));
        }
    }
    return s;
}

// ---------------------------------------------------------------- CD music
constexpr uint32_t kMusicRate = 22050;

// A short loop of chords and a bass line; tune picks the progression.
std::vector<double> music(int tune) {
    static const int prog[2][4][3] = {{{57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {52, 55, 59}},
                                      {{50, 53, 57}, {55, 58, 62}, {57, 61, 64}, {50, 53, 57}}};
    auto freq = [](int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); };
    const double beat = 0.25;  // seconds, 16 beats a bar of chords ... 4 bars
    std::vector<double> s;
    size_t total = size_t(16 * beat * 4 * kMusicRate / 4);  // 16 beats a chord / 4 = 4 s a pass
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < total; ++i) {
            double t = double(i) / kMusicRate;
            int chord = int(t / (beat * 4)) % 4;
            int step = int(t / beat) % 4;
            double in_beat = std::fmod(t, beat);
            const int* c = prog[tune][chord];
            double v = 0;
            for (int k = 0; k < 3; ++k) v += 0.12 * std::sin(2 * kPi * freq(c[k]) * t);
            double arp = freq(c[step % 3] + 12);
            v += 0.18 * (std::fmod(t * arp, 1.0) < 0.5 ? 1 : -1) * std::exp(-in_beat * 10);
            v += 0.25 * std::sin(2 * kPi * freq(c[0] - 12) * t) * std::exp(-in_beat * 4);
            s.push_back(v * 0.8);
        }
    return s;
}

// ---------------------------------------------------------------- vosk.cfg
Bytes make_config() {
    Bytes b;
    std::string folder = "C:\\VOSK";
    folder.resize(80, ' ');
    demo::put_str(b, folder);
    demo::put8(b, 1);    // Sound Blaster 1.x
    demo::put8(b, 220);  // port 220h
    demo::put8(b, 5);    // IRQ
    demo::put8(b, 1);    // DMA
    demo::put8(b, '#');
    demo::put8(b, ' ');
    return b;
}

void generate(demo::Output& out) {
    out.disc_file("myp.pal", demo::standard_palette());
    Unifont u("/usr/share/unifont/unifont.hex");
    out.disc_file("HXBHAN.FON", make_hangul_font(u));
    out.disc_file("HXBENG.FON", make_english_font(u));
    out.disc_file("gfont1.ktf", make_glyph_font(u, false));
    out.disc_file("gfont2.ktf", make_glyph_font(u, true));
    out.disc_root_file("gfont1.ktf", make_glyph_font(u, false));  // the installer's, at the disc root
    out.disc_root_file("gfont2.ktf", make_glyph_font(u, true));
    for (const char* name : {"k_gun", "k_mis", "k_lock", "k_edm", "k_exp", "k_danger", "k_hitme", "ktop1", "ktop2"})
        out.archive_member(std::string(name) + ".wav", wav8(effect(name), kFxRate));
    // The disc: track 1 data, then the music of missions 1..15 (track =
    // mission + 1), two tunes taking turns.
    out.cdaudio_file("music1.wav", wav16(music(0), kMusicRate));
    out.cdaudio_file("music2.wav", wav16(music(1), kMusicRate));
    std::string toc = "# track  kind   sectors or file\n1 data 1500\n";
    for (int t = 2; t <= 17; ++t) toc += std::to_string(t) + " audio " + (t % 2 ? "music2.wav" : "music1.wav") + "\n";
    out.cdaudio_file("disc.toc", Bytes(toc.begin(), toc.end()));
    out.c_file("vosk.cfg", make_config());
}

}  // namespace

DEMO_GENERATOR("media", generate);
