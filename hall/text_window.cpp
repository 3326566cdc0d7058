/*
 * Works out and draws a frame growing from the window's centre, and types text into it with a
 * moving pen. text_window_draw reports when the window is open for text_window_type. Nothing is
 * kept between calls: the caller's counters are the whole state, and the text is drawn again from
 * its first byte each time.
 */
#include "hall/text_window.h"

#include <algorithm>
#include <cstring>

#include "engine/base/draw2d.h"
#include "scene/draw.h"
#include "scene/text.h"

namespace {

constexpr int32_t kLineStep = 10;
constexpr int32_t kTail = 10;

struct Pen {
    const TextWindow& w;
    int32_t x, y;

    void new_line() {
        x = w.x1 + 1;
        y += kLineStep;
    }
    // Draws bytes [from, to) of text (to may stop inside a Hangul pair, which
    // is then drawn whole); colour_of(i) gives the colour of the character
    // starting at byte i.
    template <class ColourOf>
    size_t draw(const char* text, size_t from, size_t to, size_t len, ColourOf colour_of) {
        size_t i = from;
        while (i < to && i < len) {
            // Tested before each character: with x1 = 0 and x2 = 100 the pen draws at 1, 9 and so
            // on to 89, and the next cell, at 97, wraps.
            if (x > w.x2 - 4) new_line();
            const auto b = static_cast<unsigned char>(text[i]);
            if (b == '|') {
                new_line();
                ++i;
            } else if ((b & 0x80) && i + 1 < len) {
                const uint16_t code = uint16_t(b << 8 | static_cast<unsigned char>(text[i + 1]));
                scene::hangul_glyph_draw(x, y, code, colour_of(i));
                x += 16;
                i += 2;
            } else {
                scene::ascii_glyph_draw(x, y, b, colour_of(i));
                x += 8;
                ++i;
            }
        }
        // One past `to` when a pair straddled it; the next call starts here, so the pair is not
        // split or drawn twice.
        return i;
    }
};

}  // namespace

TextWindow text_window_outline(const TextWindow& w, int32_t counter) {
    if (counter >= kWindowGrowFrames) return w;
    const int32_t cx = w.centre_x(), cy = w.centre_y();
    // At counter 5 an edge at 100 with its centre at 200 stands at 150.
    auto scale = [&](int32_t c, int32_t centre) { return centre + (c - centre) * counter / kWindowGrowFrames; };
    return {scale(w.x1, cx), scale(w.y1, cy), scale(w.x2, cx), scale(w.y2, cy)};
}

bool text_window_draw(const TextWindow& w, int32_t counter, int32_t outline_colour, int32_t fill_colour) {
    const TextWindow o = text_window_outline(w, counter);
    scene::draw_rect_hall(o.x1, o.y1, o.x2, o.y2, outline_colour);
    if (counter < kWindowGrowFrames) return false;
    fill_rect(w.x1 + 1, w.y1 + 1, w.x2, w.y2 - 1, fill_colour);
    return true;
}

void text_window_type(const TextWindow& w, const char* text, const char* closing, int32_t typed, int32_t text_colour,
                      int32_t closing_colour) {
    if (!text) return;
    const size_t len = std::strlen(text);
    const size_t m = size_t(std::clamp<int64_t>(typed, 0, int64_t(len)));
    Pen pen{w, w.x1 + 1, w.y1 + 1};
    size_t at = pen.draw(text, 0, m, len, [&](size_t) { return text_colour; });
    // The colour falls with the distance from the typed end: byte m gets 10, byte m + 9 gets 1.
    pen.draw(text, at, m + kTail, len, [&](size_t i) { return int32_t(kTail - (i - m)); });
    if (m == len && closing) {
        const size_t clen = std::strlen(closing);
        pen.draw(closing, 0, clen, clen, [&](size_t) { return closing_colour; });
    }
}
