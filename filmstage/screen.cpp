/*
 * Sets up the stage's 320 x 200 back buffer and draws text and flight gauges into it, beside small
 * helpers for the mouse driver and sound voices. stage_gfx_init() has to run before the drawing
 * calls, because it creates the buffer and makes it the target of the scene routines that draw
 * lines. The gauges remember the previous call's readings to show which way each one is moving.
 */
#include "filmstage/screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/base/hangul.h"
#include "engine/base/palette.h"
#include "engine/base/screen.h"
#include "engine/base/sound.h"
#include "engine/base/trig.h"
#include "film/display.h"
#include "platform/pc.h"
#include "scene/draw.h"
#include "scene/target.h"
#include "scene/text.h"

namespace stage {

// Values from the previous stage_hud_draw() call; the first call compares against 0.
int32_t hud_last_altitude = 0, hud_last_heading = 0, hud_last_pitch = 0;

namespace {
constexpr int32_t kWidth = 320, kHeight = 200;
void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
    scene::draw_line_hall(x1, y1, x2, y2, colour);
}
}  // namespace

uint8_t* backbuf() { return film::stage_view.backbuf; }

int stage_fonts_load() { return scene::hangul_fonts_load_named_hall("HXBHAN.FON", "HXBENG.FON"); }

int stage_gfx_init() {
    vga_set_border(0);
    film::stage_view_init();
    trig_init();
    // Must follow stage_view_init(), since backbuf() returns the pointer held by the stage view.
    scene::set_pixel_target({backbuf(), kWidth, kWidth, kHeight});
    return stage_fonts_load();
}

void stage_gfx_shutdown() {
    trig_free();
    // The target is cleared before the buffer is freed, so the scene routines are not left
    // pointing at released memory.
    scene::set_pixel_target({});
    film::stage_view_free();
}

void put_pixel_320(int32_t x, int32_t y, int32_t colour) {
    uint8_t* b = backbuf();
    // Accepts x 1..319 and y 1..199; row 0 and column 0 are not written.
    if (b && x > 0 && x < kWidth && y > 0 && y < kHeight) b[y * kWidth + x] = uint8_t(colour);
}

void fill_rect_unclipped(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
    uint8_t* b = backbuf();
    if (!b) return;
    // The run starts at x1 and excludes its far end; its length is the distance between the two
    // columns, whichever is larger. Only the buffer's ends clip it: x1 = 310 and x2 = 330 fill 10
    // bytes on the row and 10 at the start of the next.
    const int64_t n = std::llabs(int64_t(x2) - x1);
    constexpr int64_t kEnd = int64_t(kWidth) * kHeight;
    // Only the rows whose run can touch the picture.
    const int64_t lo = std::max<int64_t>(y1, (-int64_t(x1) - n) / kWidth - 1);
    // The spare row at each end of the range covers truncation in the division; the clamps in the
    // loop do the exact trimming.
    const int64_t hi = std::min<int64_t>(y2, (kEnd - x1) / kWidth + 1);
    for (int64_t y = lo; y <= hi; ++y) {
        int64_t from = y * kWidth + x1, to = from + n;
        if (from < 0) from = 0;
        if (to > kEnd) to = kEnd;
        if (from < to) std::memset(b + from, colour, size_t(to - from));
    }
}

int32_t stage_text_draw(int32_t x, int32_t y, const char* text, int32_t colour) {
    const auto* s = reinterpret_cast<const uint8_t*>(text);
    int32_t pen = x;
    while (*s) {
        if (*s & 0x80) {
            if (!s[1]) break;  // a lead byte without its second byte
            scene::hangul_glyph_draw(pen, y, uint16_t(s[0] << 8 | s[1]), colour);
            pen += 16;
            s += 2;
        } else {
            scene::ascii_glyph_draw(pen, y, *s, colour);
            // The letter a advances 6 pixels and other single-byte characters 10, so "abandon"
            // takes 62 pixels.
            pen += *s == 'a' ? 6 : 10;
            ++s;
        }
    }
    // The result is the text's length in bytes, not its width, even when drawing stopped early.
    return int32_t(std::strlen(text));
}

void stage_hud_draw(int32_t altitude, int32_t heading, int32_t pitch, int32_t gauge, int32_t percent, int32_t gauge_max,
                    int32_t highlight) {
    // A positive highlight swaps the two colours, so scales and markers stay distinct from each
    // other.
    const int32_t first = highlight > 0 ? 5 : 17, second = highlight > 0 ? 17 : 5;
    static const int16_t fixed[19][4] = {
        {165, 80, 170, 80},   {155, 80, 150, 80},   {160, 75, 160, 70},                          // centre
        {75, 30, 85, 30},     {75, 30, 75, 40},     {77, 32, 80, 32},     {77, 32, 77, 35},      // upper left
        {245, 130, 235, 130}, {245, 130, 245, 120}, {243, 128, 240, 128}, {243, 128, 243, 125},  // lower right
        {75, 130, 85, 130},   {75, 130, 75, 120},   {77, 128, 80, 128},   {77, 128, 77, 125},    // lower left
        {245, 30, 235, 30},   {245, 30, 245, 40},   {243, 32, 240, 32},   {243, 32, 243, 35},    // upper right
    };
    for (const auto& l : fixed) line(l[0], l[1], l[2], l[3], first);

    // Takes the short way round the circle: tick -170 at heading 170 differs by -340, which
    // becomes 20 and is drawn at column 180. One correction is enough while the reading stays
    // within -180..180.
    auto wrapped = [](int32_t n) { return n > 180 ? n - 360 : (n < -180 ? n + 360 : n); };
    for (int32_t i = -180; i <= 178; i += 2) {
        const int32_t n = wrapped(i - heading);
        if (std::abs(n) <= 60) line(160 + n, 16, 160 + n, i % 10 == 0 ? 12 : 15, first);
    }
    line(160, 10, 158, 8, second);
    line(160, 10, 162, 8, second);
    line(162, 8, 158, 8, second);
    // The side arrow appears only when the reading changed since the last call; equal readings
    // draw neither.
    if (heading < hud_last_heading) {
        line(97, 16, 95, 14, second);
        line(97, 12, 95, 14, second);
        line(97, 16, 97, 12, second);
    } else if (heading > hud_last_heading) {
        line(223, 16, 225, 14, second);
        line(223, 12, 225, 14, second);
        line(223, 16, 223, 12, second);
    }

    for (int32_t i = -180; i <= 178; i += 2) {
        const int32_t n = wrapped(i - pitch);
        if (std::abs(n) <= 25) line(280, 80 + n, i % 10 == 0 ? 282 : 281, 80 + n, first);
    }
    line(276, 78, 278, 80, second);
    line(276, 82, 278, 80, second);
    line(276, 78, 276, 82, second);
    if (pitch < hud_last_pitch) {
        line(280, 50, 282, 48, second);
        line(284, 50, 282, 48, second);
        line(280, 50, 284, 50, second);
    } else if (pitch > hud_last_pitch) {
        line(280, 110, 282, 112, second);
        line(284, 110, 282, 112, second);
        line(280, 110, 284, 110, second);
    }

    for (int32_t i = -50; i <= 50; i += 2) line(300, 80 - i, i % 10 == 0 ? 303 : 301, 80 - i, first);
    // Altitude 0 puts the marker on row 130 and 5000 on row 30, the two ends of the scale. Other
    // values move it past the ends.
    const int32_t m = 130 - altitude / 50;
    line(296, m - 2, 298, m, second);
    line(296, m + 2, 298, m, second);
    line(296, m - 2, 296, m + 2, second);
    if (altitude > hud_last_altitude) {
        line(300, 20, 302, 18, second);
        line(304, 20, 302, 18, second);
        line(300, 20, 304, 20, second);
    } else if (altitude < hud_last_altitude) {
        line(300, 140, 302, 142, second);
        line(304, 140, 302, 142, second);
        line(300, 140, 304, 140, second);
    }

    for (int32_t i = -40; i <= 50; i += 2) line(35, 80 - i, i % 10 == 0 ? 32 : 34, 80 - i, first);
    // A zero maximum skips the gauge and avoids a division by zero.
    if (gauge_max != 0) {
        // Half of the maximum gives 160 - 90 = row 70. The bar runs from there down to row 120 and
        // vanishes when the marker is lower than that.
        const int32_t g = int32_t(160 - int64_t(gauge) * 180 / gauge_max);
        line(43, g - 2, 41, g, second);
        line(43, g + 2, 41, g, second);
        line(43, g - 2, 43, g + 2, second);
        fill_rect_unclipped(37, g, 40, 120, first);
    }
    // 100 percent fills rows 30..125, 50 percent starts at row 78, and 0 still leaves row 125.
    fill_rect_unclipped(5, int32_t(125 - int64_t(percent) * 95 / 100), 8, 125, first);

    // Stored last, because the arrows above compare against the old values.
    hud_last_heading = heading;
    hud_last_pitch = pitch;
    hud_last_altitude = altitude;
}

void stage_mouse_reset() {
    pc::Regs r;
    r.eax = 0;
    pc::int386(0x33, r);
}

void stage_mouse_buttons(uint16_t* buttons) {
    pc::Regs r;
    // Mouse driver function 3 returns the button bits in BX: bit 0 left, bit 1 right.
    r.eax = 3;
    pc::int386(0x33, r);
    *buttons = uint16_t(r.ebx);
}

void stage_mouse_motion(int16_t* dx, int16_t* dy) {
    pc::Regs r;
    // Function 0Bh returns the signed movement since its previous call and clears the counters, so
    // a second reader in the same pass would take motion away from the first.
    r.eax = 0x0B;
    pc::int386(0x33, r);
    *dx = int16_t(r.ecx);
    *dy = int16_t(r.edx);
}

int sfx_play_steal(int32_t volume, int32_t loop_flag, ModSample* sample) {
    if (sound_on == 0 || !sample) return -1;
    int v = sfx_free_voice();
    if (v < 0) {
        // With no free voice, a random one is cut off, but never one of the last three: 8 voices
        // give 0..4. voice_count must therefore be above 3 here.
        v = pc::rand() % (voice_count - 3);
        voice_stop(v);
    }
    voice_play(v, volume, loop_flag, sample);
    return v;
}

}  // namespace stage
