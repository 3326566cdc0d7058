/*
 * Draws lines, rectangles and ellipse outlines into the current pixel target, and pulses DAC
 * colour 14 in red. A line with both ends inside the target is filled straight into its pixels;
 * other lines are walked and plotted point by point. The pulse state is a level and step pair,
 * either the caller's or the two globals here, advanced once per call.
 */
#include "scene/draw.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/draw2d.h"
#include "engine/base/palette.h"
#include "platform/pc.h"
#include "scene/target.h"
#include "scene/trig.h"

namespace scene {

void draw_line_hall(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour) {
    const PixelTarget t = pixel_target();
    auto inside = [&t](int32_t x, int32_t y) { return x > 0 && x < t.width && y > 0 && y < t.height; };
    // Both ends inside the rectangle put every point between them inside too, so line_fill gets no
    // bounds. Row 0 and column 0 fail the test and take the walked path.
    if (t.pixels && inside(x0, y0) && inside(x1, y1)) {
        if (std::max(std::abs(x1 - x0), std::abs(y1 - y0)) <= kHallLineSteps)
            line_fill(t.pixels + y0 * t.pitch + x0, t.pitch, x1 - x0, y1 - y0, uint8_t(colour));
        return;
    }
    line_walk(x0, y0, x1, y1, t.width, t.height, kHallLineSteps,
              [&t, colour](int32_t x, int32_t y) { target_put_pixel(t, x, y, colour); });
}

void draw_rect_hall(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour) {
    draw_line_hall(x0, y0, x1, y0, colour);
    draw_line_hall(x0, y1, x1, y1, colour);
    draw_line_hall(x0, y0, x0, y1, colour);
    draw_line_hall(x1, y0, x1, y1, colour);
}

void draw_ellipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t colour) {
    const float frx = float(rx), fry = float(ry);
    // One quarter in nine steps of 10, mirrored into the other three: 36 chords. Offsets are
    // truncated before mirroring, so the quarters match exactly.
    for (int32_t a = 0; a <= 80; a += 10) {
        const int32_t x1 = int32_t(frx * cos_f_hall(a)), y1 = int32_t(fry * sin_f_hall(a));
        const int32_t x2 = int32_t(frx * cos_f_hall(a + 10)), y2 = int32_t(fry * sin_f_hall(a + 10));
        draw_line_shaded(cx + x1, cy + y1, cx + x2, cy + y2, colour);
        draw_line_shaded(cx - x1, cy + y1, cx - x2, cy + y2, colour);
        draw_line_shaded(cx + x1, cy - y1, cx + x2, cy - y2, colour);
        draw_line_shaded(cx - x1, cy - y1, cx - x2, cy - y2, colour);
    }
}

int32_t dac_pulse_level = 0;
int32_t dac_pulse_step = 4;

void pulse_step(int32_t& level, int32_t& step, const PulseRule& rule) {
    // With kRedPulse, 60 + 4 = 64 becomes 63 and the step -4; later 3 - 4 = -1 becomes 0 and the
    // step 4.
    level += step;
    if (level <= rule.low) {
        step = rule.rise;
        level = rule.low_level;
    }
    if (level >= rule.high) {
        step = -rule.fall;
        level = rule.high_level;
    }
}

void dac_pulse_14(int32_t& level, int32_t& step) {
    pulse_step(level, step, kRedPulse);
    dac_set_colour(14, uint8_t(level), 0, 0);
}

void dac_pulse_14() { dac_pulse_14(dac_pulse_level, dac_pulse_step); }

}  // namespace scene
