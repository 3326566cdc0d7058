// The films: the logo archive vosk.dat (logo.fli and its seven sounds) and
// the cut-scene films with their cue scripts that kt2 plays between the
// programs.  Each film is a still scene (sky, hills, ground) with a title in
// Unifont lettering and an aircraft crossing it, so the frames after the
// first are small deltas.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tools/fli/fli_writer.h"
#include "tools/mkdemo/demo.h"
#include "tools/rscpack/rsc_writer.h"

namespace {

using demo::Bytes;
using fli_writer::Palette;
// The same size as fli_writer's kWidth x kHeight, and it has to stay so: FilmWriter::add takes a
// bare pointer to 64,000 bytes, which is the W * H that the pictures here allocate.
constexpr int W = 320, H = 200;
constexpr double kPi = 3.14159265358979323846;
// Used both to sample the sounds in tone() and as the rate given to wav8, so a sound's length in
// seconds holds only while the two agree.
constexpr uint32_t kRate = 11025;

struct Rgb {
    int r, g, b;
};

// Colours: 0 black, 1 text shadow, 14 subtitle, 15 title, 32..95 sky,
// 96..159 ground, 160..175 hills, 176..183 the aircraft, 192..207 the sun.
constexpr int kShadow = 1, kSubtitle = 14, kTitle = 15, kSky = 32, kGround = 96, kHills = 160, kPlane = 176, kSun = 192;

// Fills colours first..first + n - 1 in a straight line from a to b, both ends included, in 6-bit
// components. The divisor is held at 1 or more so that a ramp of one colour (n = 1) does not
// divide by zero and simply gets a. Example: red from 8 to 40 over 64 colours gives 8 + 32 * 32 /
// 63 = 24 at i = 32.
void ramp(Palette& p, int first, int n, Rgb a, Rgb b) {
    for (int i = 0; i < n; ++i) {
        const int c = first + i;
        p[size_t(3 * c)] = uint8_t(a.r + (b.r - a.r) * i / std::max(n - 1, 1));
        p[size_t(3 * c + 1)] = uint8_t(a.g + (b.g - a.g) * i / std::max(n - 1, 1));
        p[size_t(3 * c + 2)] = uint8_t(a.b + (b.b - a.b) * i / std::max(n - 1, 1));
    }
}

// The themes below are filled by position, so the order of these fields matters. Note that the
// near ground comes before the far one here, while film_palette runs its ramp from far to near.
struct Theme {
    Rgb sky_top, sky_horizon, ground_near, ground_far, hill_dark, hill_light, sun;
};

Palette film_palette(const Theme& t) {
    Palette p{};
    ramp(p, kShadow, 1, {4, 4, 8}, {4, 4, 8});
    ramp(p, kSubtitle, 1, {63, 56, 20}, {63, 56, 20});
    ramp(p, kTitle, 1, {63, 63, 63}, {63, 63, 63});
    ramp(p, kSky, 64, t.sky_top, t.sky_horizon);
    ramp(p, kGround, 64, t.ground_far, t.ground_near);
    ramp(p, kHills, 16, t.hill_dark, t.hill_light);
    ramp(p, kPlane, 8, {10, 10, 12}, {50, 52, 56});
    ramp(p, kSun, 16, t.sun, {63, 63, 56});
    return p;
}

uint32_t hash(uint32_t x) { return demo::hash32(x); }

using Picture = std::vector<uint8_t>;

// Writes just the set bits of each glyph, so the picture shows through between the strokes. Each
// pixel is clipped on its own, so text may run over any edge.
void text(Picture& pic, int x, int y, const std::string& s, int scale, uint8_t colour) {
    for (size_t i = 0; i < s.size(); ++i) {
        const auto& g = demo::ascii_glyph(s[i]);
        for (int r = 0; r < 16; ++r)
            for (int b = 0; b < 8; ++b) {
                if (!(g[size_t(r)] & (0x80 >> b))) continue;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx) {
                        const int px = x + int(i) * 8 * scale + b * scale + dx, py = y + r * scale + dy;
                        if (px >= 0 && px < W && py >= 0 && py < H) pic[size_t(W * py + px)] = colour;
                    }
            }
    }
}

// Centred text with a shadow one pixel down and right (two with scale 2+).
void title(Picture& pic, int y, const std::string& s, int scale, uint8_t colour) {
    // Example: the 13 letters of "MISSION START" at scale 2 are 208 pixels wide and start at x =
    // 56. At scale 1 a line of more than 40 characters gets a negative x and loses both ends to
    // the clipping in text(). The shadow goes first so that the lettering covers it.
    const int x = (W - int(s.size()) * 8 * scale) / 2, off = scale > 1 ? 2 : 1;
    text(pic, x + off, y + off, s, scale, kShadow);
    text(pic, x, y, s, scale, colour);
}

struct Scene {
    const char* name;  // film and script name
    const char* line1;
    const char* line2;
    Theme theme;
    int frames;
    // background() hashes seed to seed + 3, so the same seed gives the same hills and sun on each
    // run.
    uint32_t seed;
    std::vector<std::pair<int, std::string>> cues;  // frame, WAV
};

Picture background(const Scene& s) {
    Picture pic(size_t(W * H));
    constexpr int horizon = 130;
    // Phases of the two ridge waves, 0 to 6.27, nearly a full turn.
    const double p1 = (hash(s.seed) % 628) / 100.0, p2 = (hash(s.seed + 1) % 628) / 100.0;
    const int sun_x = 40 + int(hash(s.seed + 2) % 240), sun_y = 96 + int(hash(s.seed + 3) % 12);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint8_t c;
            // The waves add up to at most 22 either way, so the ridge lies between rows 90 and
            // 134. Where it falls at or below the horizon (130), that column has no hill.
            const int ridge = horizon - 18 - int(14 * std::sin(x / 37.0 + p1) + 8 * std::sin(x / 13.0 + p2));
            if (y < horizon) {
                const int dx = x - sun_x, dy = y - sun_y, d2 = dx * dx + dy * dy;
                c = uint8_t(kSky + std::min(63, y * 64 / horizon));
                // Brightest in the middle: shade 15 at d2 = 0, down to 1 at d2 = 195. The hill
                // test comes after this one and overwrites it, which puts the sun behind the
                // ridge.
                if (d2 < 14 * 14) c = uint8_t(kSun + std::min(15, 15 - d2 * 15 / 196));
                if (y >= ridge)
                    c = uint8_t(kHills + std::clamp((horizon - y) * 15 / 32 + int(hash(x * 7 + y) % 2), 0, 15));
            } else {
                // 0 at the horizon (far colour) to 62 on the bottom row (near colour). The hash
                // then shifts it by -2..2 as grain, and the clamp keeps that inside the 64 ground
                // colours.
                const int shade = (y - horizon) * 63 / (H - horizon);
                c = uint8_t(kGround + std::clamp(shade + int(hash(uint32_t(x * 131 + y * 7919)) % 5) - 2, 0, 63));
            }
            pic[size_t(W * y + x)] = c;
        }
    title(pic, 24, s.line1, 2, kTitle);
    if (*s.line2) title(pic, 70, s.line2, 1, kSubtitle);
    return pic;
}

// A small delta-wing aircraft with its nose at (x, y), flying right.
void aircraft(Picture& pic, int x, int y) {
    for (int i = 0; i < 26; ++i) {
        // The wing widens by one pixel each side for every three columns behind the nose, up to 8.
        // The shade falls from 7 on the centre line towards the edges but stays at 1 or more, so
        // the colours keep within 177..183.
        const int half = i / 3;
        for (int dy = -half; dy <= half; ++dy) {
            const int px = x - i, py = y + dy;
            if (px >= 0 && px < W && py >= 0 && py < H)
                pic[size_t(W * py + px)] = uint8_t(kPlane + 7 - std::abs(dy) * 7 / (half + 1));
        }
    }
}

Bytes make_film(const Scene& s) {
    const Palette pal = film_palette(s.theme);
    const Picture back = background(s);
    fli_writer::FilmWriter w;
    for (int k = 0; k < s.frames; ++k) {
        // Starting from a fresh copy of the background wipes out the aircraft of the frame before,
        // so two frames differ just where the aircraft was and is.
        Picture pic = back;
        // The first frame has the nose at -10, so the aircraft is wholly outside the picture. With
        // 40 frames it moves 9 pixels a frame and ends with its nose at 341, its tail still
        // showing from column 316, having climbed from row 112 to 83.
        aircraft(pic, -10 + k * (W + 40) / s.frames, 112 - k * 30 / s.frames);
        w.add(pic.data(), pal);
    }
    return w.finish();
}

// First line the number of cues and the film's name, then one line per cue. For "start": "2
// start.fli", "-100 fengine.wav", "4 fwhoosh.wav". Negative frame numbers are written as they are.
std::string script(const Scene& s) {
    std::string t = std::to_string(s.cues.size()) + " " + s.name + ".fli\n";
    for (auto& [frame, wav] : s.cues) t += std::to_string(frame) + " " + wav + "\n";
    return t;
}

// ---------------------------------------------------------------- sounds

std::vector<double> tone(double seconds, const std::function<double(double t)>& f) {
    std::vector<double> s(size_t(seconds * kRate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = f(double(i) / kRate);
    return s;
}

// Maps the low 16 bits of the hash to -1..1; the same index gives the same value, which keeps the
// sounds identical on each run.
double noise(uint32_t i) { return double(hash(i) & 0xFFFF) / 32767.5 - 1.0; }

std::vector<double> chime(double freq, double seconds) {
    return tone(seconds, [=](double t) {
        // A 5 ms linear attack avoids a click at the start, then the sound decays. The peak cannot
        // pass 0.6 * 1.3 = 0.78, inside the range wav8 takes.
        const double env = std::exp(-t * 6.0) * std::min(1.0, t * 200);
        return 0.6 * env * (std::sin(2 * kPi * freq * t) + 0.3 * std::sin(2 * kPi * freq * 2.01 * t));
    });
}

std::vector<double> engine_drone() {
    // A whole number of periods, so the loop joins without a click.
    return tone(1.0, [](double t) {
        // One second holds 80 saw and 160 sine periods. A new length or pitch must keep both
        // counts whole: 0.99 s would cut the saw at 79.2.
        const double saw = std::fmod(t * 80.0, 1.0) * 2 - 1;
        return 0.25 * saw + 0.1 * std::sin(2 * kPi * 160 * t) + 0.05 * noise(uint32_t(t * kRate));
    });
}

std::vector<double> whoosh() {
    double lp = 0;
    return tone(0.7, [&](double t) {
        const double cut = 0.05 + 0.4 * std::sin(kPi * t / 0.7);
        // A one-pole low-pass over the noise. The cut-off factor swells from 0.05 to 0.45 and
        // back, so the sound brightens towards the middle while the sine below also shapes its
        // loudness.
        lp += cut * (noise(uint32_t(t * kRate) + 77) - lp);
        return 1.6 * lp * std::sin(kPi * t / 0.7);
    });
}

std::vector<double> boom() {
    double lp = 0;
    return tone(0.9, [&](double t) {
        lp += 0.08 * (noise(uint32_t(t * kRate) + 991) - lp);
        return 3.0 * lp * std::exp(-t * 4.0);
    });
}

// ---------------------------------------------------------------- logo

constexpr int kLogoFrames = 72;
constexpr int kLogoGold = 64;  // 16 shades of the lettering

Palette logo_palette(int frame) {
    Palette p{};
    ramp(p, 1, 3, {10, 10, 14}, {40, 40, 48});  // stars
    ramp(p, kTitle, 1, {63, 63, 63}, {63, 63, 63});
    ramp(p, kShadow + 15, 1, {63, 63, 63}, {63, 63, 63});
    ramp(p, kLogoGold, 16, {30, 18, 2}, {63, 54, 20});
    // A bright band runs through the lettering's shades from frame 24 on.
    if (frame >= 24) {
        // A cycle of 20 frames: the band visits the 16 shades, then rests for four frames. It
        // lights shade 0 at frame 24, shade 15 at frame 39, and starts again at 44. Since
        // logo_picture gives higher shades to lower rows, it travels down the letters.
        const int band = (frame - 24) % 20;
        if (band < 16) {
            const int c = kLogoGold + band;
            p[size_t(3 * c)] = 63;
            p[size_t(3 * c + 1)] = 63;
            p[size_t(3 * c + 2)] = 50;
        }
    }
    // The last eight frames fade everything out.
    if (frame >= kLogoFrames - 8) {
        // 87 percent at frame 64, down to 0 at frame 71, so the last frame is black. It runs after
        // the band is set so that the band fades too; a frame past the last would make the level
        // negative.
        const int level = (kLogoFrames - 1 - frame) * 100 / 8;
        for (auto& v : p) v = uint8_t(v * level / 100);
    }
    return p;
}

Picture logo_picture(int frame) {
    Picture pic(size_t(W * H), 0);
    for (int k = 0; k < 90; ++k) {
        // Hashed from the star's number and not from the frame, so the stars stand still.
        const uint32_t h = hash(uint32_t(k) + 5000);
        pic[size_t(W * (h % H) + (h >> 8) % W)] = uint8_t(1 + (h >> 20) % 3);
    }
    // "VOSK" in 48 x 96 letters, the rows in the gold shades, wiped in from the left.
    Picture letters(size_t(W * H), 0);
    const int scale = 6, x0 = (W - 4 * 8 * scale) / 2, y0 = 30;
    // The letters go into a mask of their own, where 255 just means set; the loop below picks the
    // real colour by row, six rows to a shade.
    text(letters, x0, y0, "VOSK", scale, 255);
    // The letters span columns 64..255, so they begin to show at frame 5 and are complete at frame
    // 19, before the band starts at 24.
    const int wipe = std::min(W, frame * 14);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < std::min(wipe, W); ++x)
            if (letters[size_t(W * y + x)])
                pic[size_t(W * y + x)] = uint8_t(kLogoGold + std::clamp((y - y0) * 16 / 96, 0, 15));
    if (frame >= 36) title(pic, 150, "a flight into the valley", 1, kTitle);
    return pic;
}

Bytes make_logo() {
    fli_writer::FilmWriter w;
    for (int k = 0; k < kLogoFrames; ++k) {
        const Picture pic = logo_picture(k);
        // Between frames 19 and 35, and again from 36 on, the picture stays the same and the
        // movement comes from the palette alone.
        w.add(pic.data(), logo_palette(k));
    }
    return w.finish();
}

// ---------------------------------------------------------------- the set

const Theme kDay{{8, 20, 48}, {40, 50, 60}, {10, 34, 8}, {24, 40, 20}, {12, 18, 24}, {26, 32, 40}, {63, 60, 40}};
const Theme kDusk{{12, 6, 24}, {60, 30, 16}, {28, 18, 8}, {44, 28, 14}, {10, 6, 12}, {30, 16, 20}, {63, 44, 16}};
const Theme kNight{{0, 0, 6}, {10, 12, 28}, {4, 8, 6}, {10, 14, 16}, {2, 2, 6}, {10, 10, 18}, {50, 50, 56}};
const Theme kFire{{20, 2, 0}, {56, 24, 4}, {16, 6, 2}, {34, 14, 4}, {8, 2, 2}, {30, 8, 4}, {63, 50, 10}};

// A scene's name becomes the name of its .fli and .seq files, so names must differ. The WAVs in
// the cues must be among the four that generate() stores.
std::vector<Scene> scenes() {
    return {
        {"start",
         "MISSION START",
         "all systems go, good hunting",
         kDay,
         40,
         11,
         {{-100, "fengine.wav"}, {4, "fwhoosh.wav"}}},
        {"mic", "MISSION 2", "complete - the valley is ours", kDay, 36, 12, {{2, "fchime.wav"}}},
        {"myt", "MISSION 3", "complete - the canyon is quiet", kDusk, 36, 13, {{2, "fchime.wav"}}},
        {"sum", "MISSION 4", "complete - the desert road is cut", kDusk, 36, 14, {{2, "fchime.wav"}}},
        {"dib",
         "MISSION 5",
         "complete - the snow base has fallen",
         kNight,
         50,
         15,
         {{2, "fchime.wav"}, {20, "fwhoosh.wav"}}},
        {"beforebw", "FINAL BATTLE", "the dome lies ahead", kFire, 40, 16, {{-100, "fengine.wav"}, {10, "fboom.wav"}}},
        // Shown after a won, an ended and every shooting stage alike.
        {"end", "FLIGHT OVER", "returning to base", kDay, 32, 17, {{-100, "fengine.wav"}}},
        {"bom", "CONTINUE", "back to the hangar", kNight, 32, 18, {{3, "fchime.wav"}}},
        {"die", "GAME OVER", "the squadron is lost", kFire, 40, 19, {{0, "fboom.wav"}, {14, "fboom.wav"}}},
    };
}

void generate(demo::Output& out) {
    // The film goes into the shared archive, but its script is a loose file in the game's data
    // folder.
    for (const Scene& s : scenes()) {
        out.archive_member(std::string(s.name) + ".fli", make_film(s));
        const std::string t = script(s);
        out.disc_file(std::string(s.name) + ".seq", Bytes(t.begin(), t.end()));
    }
    out.archive_member("fengine.wav", demo::wav8(engine_drone(), kRate));
    out.archive_member("fwhoosh.wav", demo::wav8(whoosh(), kRate));
    out.archive_member("fboom.wav", demo::wav8(boom(), kRate));
    out.archive_member("fchime.wav", demo::wav8(chime(880, 0.6), kRate));

    std::vector<std::pair<std::string, Bytes>> logo = {{"logo.fli", make_logo()}};
    // Pitches in Hz. The second partial of the highest, about 2650 Hz, stays below half the sample
    // rate.
    const double notes[7] = {523.3, 587.3, 659.3, 784.0, 880.0, 1046.5, 1318.5};
    for (int k = 0; k < 7; ++k)
        logo.emplace_back("l" + std::to_string(k + 1) + ".wav", demo::wav8(chime(notes[k], 0.4), kRate));
    out.disc_file("vosk.dat", rsc_build_archive(logo));
}

}  // namespace

DEMO_GENERATOR("films", generate);
