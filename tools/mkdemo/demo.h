// The demo data set: every file the game and the tests run on, made here.
//
// Each part of the data lives in its own gen_*.cpp and registers itself with
// DEMO_GENERATOR.  Generators run in name order; the output must be the same
// bytes on every run (seeded noise only, no clocks).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/bytes.h"

namespace demo {

using Bytes = std::vector<uint8_t>;

// Where the files go.  Drive C holds the installation (vosk.cfg, the campaign
// folder), drive D is the game disc (the installer at its root, the game's data
// files and vwd.dat in its KT folder), cdaudio is the
// disc's audio side (tracks for the CD drive stand-in).
class Output {
public:
    explicit Output(std::string root);
    const std::string& root() const { return root_; }
    std::string drive_c() const { return root_ + "/c"; }
    std::string drive_d() const { return root_ + "/d"; }
    std::string cdaudio() const { return root_ + "/cdaudio"; }

    // The game's data folder on the disc (D:\KT).
    std::string game_dir() const { return drive_d() + "/KT"; }
    // A loose file in the game's data folder (D:\KT); name may hold sub-folders.
    void disc_file(const std::string& name, const Bytes& data);
    // A file at the root of the disc (the installer's own files).
    void disc_root_file(const std::string& name, const Bytes& data);
    // A file on drive C.
    void c_file(const std::string& name, const Bytes& data);
    // A file in the CD audio folder.
    void cdaudio_file(const std::string& name, const Bytes& data);
    // A member of the resource archive vwd.dat (packed after all generators).
    void archive_member(const std::string& name, const Bytes& data);

    const std::vector<std::pair<std::string, Bytes>>& archive_members() const { return members_; }

private:
    std::string root_;
    std::vector<std::pair<std::string, Bytes>> members_;
};

using GeneratorFn = std::function<void(Output&)>;
struct Registrar {
    Registrar(const char* name, GeneratorFn fn);
};

// Writers for building binary files (little-endian numbers: pc::append_u16le,
// pc::append_u32le, pc::append_f32le).
void put8(Bytes& b, uint32_t v);
void put_str(Bytes& b, const std::string& s);

// One .ktf image record covering cols x rows screen pixels, the pattern giving
// the colour at (col, row); stored transposed, as the cockpit drawing reads it.
using Pattern = std::function<uint8_t(int col, int row)>;
void put_ktf_image(Bytes& out, int cols, int rows, const Pattern& f);

// A 640 x 400 8-bit picture file (.dat, .kbd): a 1078-byte BMP header with
// the palette's colours, then the rows bottom row first.  palette: 768
// bytes of 6-bit values, or empty for a grey header palette.
Bytes picture_file(const Pattern& f, const Bytes& palette);

// The 8 x 16 ASCII glyph of GNU Unifont (Debian package unifont), bit 7 the
// leftmost pixel; blank for characters it lacks.
const std::array<uint8_t, 16>& ascii_glyph(char c);

// 8-bit mono PCM WAV with the canonical 44-byte header; samples -1..1.
Bytes wav8(const std::vector<double>& samples, uint32_t rate);

// The grey ramp every hall palette shares: colour 16 + k (k 0..15) is the
// grey of this level, 16 the lightest, 31 black.  The hall's fade into
// greys relies on all its palettes agreeing here.
inline int hall_grey_level(int k) { return (15 - k) * 63 / 15; }

// myp.pal: 16 hues of 16 shades (hue 0 the grey ramp; 1 red, 2 orange, ...,
// 13 pink, 14 brown, 15 sand), 6-bit components.  Colours 5 and 17 are the
// text and sight colours drawn over films and views: light grey and bright
// red, out of their ramps, so no picture uses them.
Bytes standard_palette();
constexpr int kSightGrey = 5, kSightRed = 17;
constexpr bool sight_colour(int i) { return i == kSightGrey || i == kSightRed; }
// Colour of shade s (0..15) of a myp.pal hue for pictures: the next shade up
// where the ramp gives a sight colour.
constexpr uint8_t ramp_colour(int hue, int s) {
    const int i = (hue << 4) | s;
    return uint8_t(sight_colour(i) ? i + 1 : i);
}

// An 8-bit Windows bitmap of w x h, rows top first in `px`; colour i from
// rgb[i] (8-bit components; black beyond the list).
Bytes bmp8(int w, int h, const std::vector<uint8_t>& px, const std::vector<std::array<uint8_t, 3>>& rgb);

// A stand-in program file: the real programs are the host's executables,
// started by name; these only give the installers something to copy.
inline Bytes stand_in(const std::string& name) {
    Bytes b;
    put_str(b, "MZ");
    put_str(b, " demo stand-in for " + name + "\r\n");
    return b;
}

// A 32-bit integer hash (seeded patterns that are the same every run).
inline uint32_t hash32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352d;
    x ^= x >> 15;
    x *= 0x846ca68b;
    x ^= x >> 16;
    return x;
}

// The flying programs write their menus and result lines with the bold
// glyph font (shades 13..15) at colour offsets 159 and 162 (selected):
// colours 169..177 are kept for that text, light greys brighter with the
// colour number.  An entry's 172..174 and the selected one's 175..177 lie
// 15 grey levels apart, so the selection shows even in the greyed scene.
constexpr int kTextFirst = 169, kTextLast = 177;
inline bool text_colour(int i) { return i >= kTextFirst && i <= kTextLast; }
// The text colour's level (0..63) at colour i of 169..177.
inline double text_level(int i) { return i >= kTextFirst + 6 ? 61.0 + (i - kTextFirst - 6) : 41.0 + (i - kTextFirst); }
// A palette (768 bytes) with the text colours put in.
Bytes with_text_colours(Bytes palette);

}  // namespace demo

#define DEMO_CAT2(a, b) a##b
#define DEMO_CAT(a, b) DEMO_CAT2(a, b)
#define DEMO_GENERATOR(name, fn) static ::demo::Registrar DEMO_CAT(demo_reg_, __LINE__)(name, fn)
