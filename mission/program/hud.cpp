#include "mission/program/hud.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "engine/base/draw2d.h"
#include "engine/base/hangul.h"

int32_t hud_last_heading = 0;
int32_t hud_last_pitch = 0;
int32_t hud_last_altitude = 0;

namespace {

int32_t wrap180(int32_t a) {
    if (a < -180) a += 360;
    if (a > 180) a -= 360;
    return a;
}

void tri(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4,
         int32_t x5, int32_t y5, int32_t x6, int32_t y6, int32_t c) {
    draw_line(x1, y1, x2, y2, c);
    draw_line(x3, y3, x4, y4, c);
    draw_line(x5, y5, x6, y6, c);
}

void text(int32_t x, int32_t y, const char* s, int32_t c) { hangul_text_draw(x, y, s, c); }

// The number in decimal, spaces in front up to `width` characters (as
// printf's "%*d" writes it).
const char* number(char (&buf)[24], int32_t v, int width = 0) {
    char digits[16];
    const int n = int(std::to_chars(digits, digits + sizeof digits, v).ptr - digits);
    const int pad = std::max(0, std::min(width, int(sizeof buf) - 1) - n);
    std::memset(buf, ' ', size_t(pad));
    std::memcpy(buf + pad, digits, size_t(n));
    buf[pad + n] = 0;
    return buf;
}

}  // namespace

int32_t hud_speed_row(int32_t speed, int32_t top_speed) {
    // No top speed (a load at the aircraft's capacity): the pointer rests at
    // the foot of the scale rather than dividing by zero.
    if (top_speed <= 0) return 240;
    return 160 - int32_t(int64_t(speed) * 180 / top_speed) + 80;
}

void hud_draw(const Vec3& position, int32_t heading, int32_t roll, int32_t pitch, int32_t speed, int32_t fuel,
              int32_t top_speed, int32_t shake, int32_t target_bearing) {
    const int32_t altitude = position.z;
    const int32_t M = shake >= 1 ? 5 : 17;
    const int32_t A = shake >= 1 ? 17 : 5;
    char buf[24];

    // 1. Roll indicator.
    auto P = [](int32_t a, int32_t r, int32_t& x, int32_t& y) {
        x = 320 + int32_t(float(r) * cos_f(a));
        y = 160 + int32_t(float(r) * sin_f(a));
    };
    int32_t ax, ay, bx, by;
    P(roll, 10, ax, ay);
    P(roll, 20, bx, by);
    draw_line(ax, ay, bx, by, M);
    draw_line(640 - ax, 320 - ay, 640 - bx, 320 - by, M);
    P(roll + 90, 10, ax, ay);
    P(roll + 90, 20, bx, by);
    draw_line(ax, ay, bx, by, M);

    // 2. Corner brackets.
    static const int16_t kBrackets[16][4] = {
        {150, 60, 170, 60},   {150, 60, 150, 80},   {154, 64, 160, 64},   {154, 64, 154, 70},
        {490, 260, 470, 260}, {490, 260, 490, 240}, {486, 256, 480, 256}, {486, 256, 486, 250},
        {150, 260, 170, 260}, {150, 260, 150, 240}, {154, 256, 160, 256}, {154, 256, 154, 250},
        {490, 60, 470, 60},   {490, 60, 490, 80},   {486, 64, 480, 64},   {486, 64, 486, 70},
    };
    for (const auto& b : kBrackets) draw_line(b[0], b[1], b[2], b[3], M);

    // 3. Heading tape.
    for (int32_t i = -180; i <= 178; i += 2) {
        const int32_t r = wrap180(i - heading);
        if (r >= -60 && r <= 60) draw_line(320 + 2 * r, 32, 320 + 2 * r, i % 10 == 0 ? 24 : 30, M);
    }

    // 4. Compass letters.
    static const struct {
        const char* text;
        int32_t bearing;
    } kLetters[8] = {{"s ", 0},    {"e ", 90},   {"w ", -90},  {"n ", 180},
                     {"se ", 45},  {"ne ", 135}, {"sw ", -45}, {"nw ", -135}};
    for (const auto& l : kLetters) {
        const int32_t r = wrap180(l.bearing - heading);
        if (r > -60 && r < 60) text(320 + 2 * r - (l.text[2] ? 8 : 2), 34, l.text, M);
    }

    // 5. Target mark.
    {
        const int32_t r = wrap180(target_bearing - heading);
        if (r > -60 && r < 60) {
            const int32_t L = 320 + 2 * r;
            tri(L, 20, L - 4, 16, L, 20, L + 4, 16, L + 4, 16, L - 4, 16, A);
            text(L - 12, 4, "target", A);
        }
    }

    // 6. Heading trend.
    if (heading < hud_last_heading) tri(194, 32, 190, 28, 194, 24, 190, 28, 194, 32, 194, 24, A);
    if (heading > hud_last_heading) tri(446, 32, 450, 28, 446, 24, 450, 28, 446, 32, 446, 24, A);

    // 7. Pitch tape.
    for (int32_t i = -180; i <= 178; i += 2) {
        const int32_t r = wrap180(i - pitch);
        if (r < -25 || r > 25) continue;
        const int32_t y = 160 + 2 * r;
        if (i % 10 == 0) {
            draw_line(560, y, 564, y, M);
            text(566, y - 2, number(buf, -i / 10), M);
        } else {
            draw_line(560, y, 562, y, M);
        }
    }

    // 8, 9. Pitch pointer and trend.
    tri(552, 158, 556, 160, 552, 162, 556, 160, 552, 158, 552, 162, A);
    if (pitch < hud_last_pitch) tri(560, 100, 564, 96, 568, 100, 564, 96, 560, 100, 568, 100, A);
    if (pitch > hud_last_pitch) tri(560, 220, 564, 224, 568, 220, 564, 224, 560, 220, 568, 220, A);

    // 10. Altitude scale.
    for (int32_t i = -50; i <= 50; i += 2) {
        const int32_t y = 160 - 2 * i;
        if (i % 10 == 0) {
            draw_line(600, y, 606, y, M);
            text(608, y - 2, number(buf, i + 50), M);
        } else {
            draw_line(600, y, 602, y, M);
        }
    }

    // 11, 12. Altitude pointer and trend.
    {
        const int32_t L = 260 - 2 * (altitude / 50);
        tri(592, L - 4, 596, L, 592, L + 4, 596, L, 592, L - 4, 592, L + 4, A);
    }
    if (hud_last_altitude < altitude) tri(600, 40, 604, 36, 608, 40, 604, 36, 600, 40, 608, 40, A);
    if (hud_last_altitude > altitude) tri(600, 280, 604, 284, 608, 280, 604, 284, 600, 280, 608, 280, A);

    // 13. Speed scale.
    for (int32_t i = -40; i <= 50; i += 2) {
        const int32_t y = 160 - 2 * i;
        if (i % 10 == 0) {
            draw_line(70, y, 64, y, M);
            text(50, y - 4, number(buf, i + 50, 3), M);
        } else {
            draw_line(70, y, 68, y, M);
        }
    }

    // 14, 15. Speed pointer and bar.
    const int32_t c = hud_speed_row(speed, top_speed);
    tri(86, c - 4, 82, c, 86, c + 4, 82, c, 86, c - 4, 86, c + 4, A);
    fill_rect(74, c, 80, 240, M);

    // 16, 17. Fuel.
    fill_rect(10, 160 - fuel * 190 / 100 + 90, 16, 250, M);
    text(0, 252, "fuel", fuel > 9 ? M : A);

    hud_last_heading = heading;
    hud_last_pitch = pitch;
    hud_last_altitude = altitude;
}
