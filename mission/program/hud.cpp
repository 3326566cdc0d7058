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

// The sight: the roll indicator turns about it, and the pitch and altitude
// scales are centred on its row.
constexpr int32_t kSightX = 320;
constexpr int32_t kSightY = 160;
// Every tape moves 2 pixels a degree (the altitude scale 2 a step).
constexpr int32_t kTapeStep = 2;
// The roll indicator's strokes run from 10 to 20 pixels out.
constexpr int32_t kRollInner = 10;
constexpr int32_t kRollOuter = 20;
// Ticks of the side scales: long ones carry a number.
constexpr int32_t kShortTick = 2;
constexpr int32_t kPitchLongTick = 4;
constexpr int32_t kScaleLongTick = 6;  // altitude and speed

// Heading tape along the top, 60 degrees either side of the sight.
constexpr int32_t kHeadingSpan = 60;
constexpr int32_t kHeadingTickFoot = 32;
constexpr int32_t kHeadingLongTickTop = 24;  // every 10 degrees
constexpr int32_t kHeadingShortTickTop = 30;
constexpr int32_t kCompassLetterRow = 34;
constexpr int32_t kTargetMarkTip = 20;  // the mark's point, 4 rows below its top
constexpr int32_t kTargetLabelRow = 4;
constexpr int32_t kHeadingTrendRow = 28;
constexpr int32_t kHeadingTrendLeftTip = 190;
constexpr int32_t kHeadingTrendRightTip = 450;

// Pitch tape right of the sight, 25 degrees either side.
constexpr int32_t kPitchSpan = 25;
constexpr int32_t kPitchTapeX = 560;
constexpr int32_t kPitchLabelX = 566;
constexpr int32_t kPitchPointerX = 552;
constexpr int32_t kPitchTrendX = 564;
constexpr int32_t kPitchTrendUpTip = 96;
constexpr int32_t kPitchTrendDownTip = 224;

// Altitude scale at the right edge, numbered 0..100; its pointer moves a
// tape step per 50 units of altitude.
constexpr int32_t kAltitudeScaleX = 600;
constexpr int32_t kAltitudeLabelX = 608;
constexpr int32_t kAltitudePointerX = 592;
constexpr int32_t kAltitudeZeroRow = 260;
constexpr int32_t kAltitudeUnit = 50;
constexpr int32_t kAltitudeTrendX = 604;
constexpr int32_t kAltitudeTrendUpTip = 36;
constexpr int32_t kAltitudeTrendDownTip = 284;

// Speed scale at the left edge, its pointer and bar beside it.
constexpr int32_t kSpeedScaleX = 70;
constexpr int32_t kSpeedLabelX = 50;
constexpr int32_t kSpeedPointerX = 86;
constexpr int32_t kSpeedBarLeft = 74;
constexpr int32_t kSpeedBarRight = 80;
constexpr int32_t kSpeedBarFoot = 240;

// Fuel bar in the bottom left corner, 190 rows when full, its label below.
constexpr int32_t kFuelBarLeft = 10;
constexpr int32_t kFuelBarRight = 16;
constexpr int32_t kFuelBarFoot = 250;
constexpr int32_t kFuelBarHeight = 190;
constexpr int32_t kFuelLabelRow = 252;
constexpr int32_t kFuelLow = 9;  // at or below: the label in the accent colour

int32_t wrap180(int32_t a) {
    if (a < -180) a += 360;
    if (a > 180) a -= 360;
    return a;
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

// A triangle pointing left or right: its back edge at column `back`, rows
// y - half .. y + half, its point at (tip, y).  The slanted sides are drawn
// from the back to the point.
void arrow_across(int32_t back, int32_t tip, int32_t y, int32_t half, int32_t c) {
    draw_line(back, y - half, tip, y, c);
    draw_line(back, y + half, tip, y, c);
    draw_line(back, y - half, back, y + half, c);
}

// A triangle pointing up or down: its base on row `base`, columns
// x - 4 .. x + 4, its point at (x, tip).
void arrow_along(int32_t x, int32_t base, int32_t tip, int32_t c) {
    draw_line(x - 4, base, x, tip, c);
    draw_line(x + 4, base, x, tip, c);
    draw_line(x - 4, base, x + 4, base, c);
}

// Two short strokes out from the sight at the roll angle and its opposite,
// and one at right angles to them.
void draw_roll_indicator(int32_t roll, int32_t c) {
    auto at = [](int32_t a, int32_t r, int32_t& x, int32_t& y) {
        x = kSightX + int32_t(float(r) * cos_f(a));
        y = kSightY + int32_t(float(r) * sin_f(a));
    };
    int32_t ax, ay, bx, by;
    at(roll, kRollInner, ax, ay);
    at(roll, kRollOuter, bx, by);
    draw_line(ax, ay, bx, by, c);
    draw_line(2 * kSightX - ax, 2 * kSightY - ay, 2 * kSightX - bx, 2 * kSightY - by, c);
    at(roll + 90, kRollInner, ax, ay);
    at(roll + 90, kRollOuter, bx, by);
    draw_line(ax, ay, bx, by, c);
}

// The four corners of the sight's frame, each a long and a short angle.
void draw_brackets(int32_t c) {
    static const int16_t kBrackets[16][4] = {
        {150, 60, 170, 60},   {150, 60, 150, 80},   {154, 64, 160, 64},   {154, 64, 154, 70},
        {490, 260, 470, 260}, {490, 260, 490, 240}, {486, 256, 480, 256}, {486, 256, 486, 250},
        {150, 260, 170, 260}, {150, 260, 150, 240}, {154, 256, 160, 256}, {154, 256, 154, 250},
        {490, 60, 470, 60},   {490, 60, 490, 80},   {486, 64, 480, 64},   {486, 64, 486, 70},
    };
    for (const auto& b : kBrackets) draw_line(b[0], b[1], b[2], b[3], c);
}

// A tick every 2 degrees of heading, a long one every 10, and the compass
// letters under them.
void draw_heading_tape(int32_t heading, int32_t c) {
    for (int32_t i = -180; i <= 178; i += 2) {
        const int32_t r = wrap180(i - heading);
        if (r >= -kHeadingSpan && r <= kHeadingSpan)
            draw_line(kSightX + kTapeStep * r, kHeadingTickFoot, kSightX + kTapeStep * r,
                      i % 10 == 0 ? kHeadingLongTickTop : kHeadingShortTickTop, c);
    }
    static const struct {
        const char* text;
        int32_t bearing;
    } kLetters[8] = {{"s ", 0},   {"e ", 90},   {"w ", -90},  {"n ", 180},
                     {"se ", 45}, {"ne ", 135}, {"sw ", -45}, {"nw ", -135}};
    for (const auto& l : kLetters) {
        const int32_t r = wrap180(l.bearing - heading);
        if (r > -kHeadingSpan && r < kHeadingSpan)
            text(kSightX + kTapeStep * r - (l.text[2] ? 8 : 2), kCompassLetterRow, l.text, c);
    }
}

// A downward point over the heading tape at the target's bearing, "target"
// above it.
void draw_target_mark(int32_t heading, int32_t target_bearing, int32_t c) {
    const int32_t r = wrap180(target_bearing - heading);
    if (r <= -kHeadingSpan || r >= kHeadingSpan) return;
    const int32_t x = kSightX + kTapeStep * r;
    arrow_along(x, kTargetMarkTip - 4, kTargetMarkTip, c);
    text(x - 12, kTargetLabelRow, "target", c);
}

// Ticks every 2 degrees of pitch, long and numbered (in tens) every 10, a
// pointer at the sight's row and an arrow at the end the pitch moves to.
void draw_pitch_tape(int32_t pitch, int32_t primary, int32_t accent) {
    char buf[24];
    for (int32_t i = -180; i <= 178; i += 2) {
        const int32_t r = wrap180(i - pitch);
        if (r < -kPitchSpan || r > kPitchSpan) continue;
        const int32_t y = kSightY + kTapeStep * r;
        if (i % 10 == 0) {
            draw_line(kPitchTapeX, y, kPitchTapeX + kPitchLongTick, y, primary);
            text(kPitchLabelX, y - 2, number(buf, -i / 10), primary);
        } else {
            draw_line(kPitchTapeX, y, kPitchTapeX + kShortTick, y, primary);
        }
    }
    arrow_across(kPitchPointerX, kPitchPointerX + 4, kSightY, 2, accent);
    if (pitch < hud_last_pitch) arrow_along(kPitchTrendX, kPitchTrendUpTip + 4, kPitchTrendUpTip, accent);
    if (pitch > hud_last_pitch) arrow_along(kPitchTrendX, kPitchTrendDownTip - 4, kPitchTrendDownTip, accent);
}

// A fixed scale numbered 0..100, a pointer at the altitude and an arrow at
// the end it moves to.
void draw_altitude_scale(int32_t altitude, int32_t primary, int32_t accent) {
    char buf[24];
    for (int32_t i = -50; i <= 50; i += 2) {
        const int32_t y = kSightY - kTapeStep * i;
        if (i % 10 == 0) {
            draw_line(kAltitudeScaleX, y, kAltitudeScaleX + kScaleLongTick, y, primary);
            text(kAltitudeLabelX, y - 2, number(buf, i + 50), primary);
        } else {
            draw_line(kAltitudeScaleX, y, kAltitudeScaleX + kShortTick, y, primary);
        }
    }
    const int32_t row = kAltitudeZeroRow - kTapeStep * (altitude / kAltitudeUnit);
    arrow_across(kAltitudePointerX, kAltitudePointerX + 4, row, 4, accent);
    if (hud_last_altitude < altitude)
        arrow_along(kAltitudeTrendX, kAltitudeTrendUpTip + 4, kAltitudeTrendUpTip, accent);
    if (hud_last_altitude > altitude)
        arrow_along(kAltitudeTrendX, kAltitudeTrendDownTip - 4, kAltitudeTrendDownTip, accent);
}

// A fixed scale numbered 10..100, the pointer and a bar up to it.
void draw_speed_scale(int32_t speed, int32_t top_speed, int32_t primary, int32_t accent) {
    char buf[24];
    for (int32_t i = -40; i <= 50; i += 2) {
        const int32_t y = kSightY - kTapeStep * i;
        if (i % 10 == 0) {
            draw_line(kSpeedScaleX, y, kSpeedScaleX - kScaleLongTick, y, primary);
            text(kSpeedLabelX, y - 4, number(buf, i + 50, 3), primary);
        } else {
            draw_line(kSpeedScaleX, y, kSpeedScaleX - kShortTick, y, primary);
        }
    }
    const int32_t row = hud_speed_row(speed, top_speed);
    arrow_across(kSpeedPointerX, kSpeedPointerX - 4, row, 4, accent);
    fill_rect(kSpeedBarLeft, row, kSpeedBarRight, kSpeedBarFoot, primary);
}

void draw_fuel(int32_t fuel, int32_t primary, int32_t accent) {
    fill_rect(kFuelBarLeft, kFuelBarFoot - fuel * kFuelBarHeight / 100, kFuelBarRight, kFuelBarFoot, primary);
    text(0, kFuelLabelRow, "fuel", fuel > kFuelLow ? primary : accent);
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
    const int32_t primary = shake >= 1 ? 5 : 17;
    const int32_t accent = shake >= 1 ? 17 : 5;

    draw_roll_indicator(roll, primary);
    draw_brackets(primary);
    draw_heading_tape(heading, primary);
    draw_target_mark(heading, target_bearing, accent);
    if (heading < hud_last_heading)
        arrow_across(kHeadingTrendLeftTip + 4, kHeadingTrendLeftTip, kHeadingTrendRow, 4, accent);
    if (heading > hud_last_heading)
        arrow_across(kHeadingTrendRightTip - 4, kHeadingTrendRightTip, kHeadingTrendRow, 4, accent);
    draw_pitch_tape(pitch, primary, accent);
    draw_altitude_scale(altitude, primary, accent);
    draw_speed_scale(speed, top_speed, primary, accent);
    draw_fuel(fuel, primary, accent);

    hud_last_heading = heading;
    hud_last_pitch = pitch;
    hud_last_altitude = altitude;
}
