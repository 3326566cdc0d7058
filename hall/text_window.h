// The typed-text window of the mission map and the briefing room: a frame
// that grows out of its centre for ten frames, then opens with a filled
// interior in which a description is typed one byte a frame behind a
// fading tail of ten bytes, followed by a closing line once it is whole.
#pragma once

#include <cstdint>

struct TextWindow {
    int32_t x1, y1, x2, y2;
    int32_t centre_x() const { return (x1 + x2) / 2; }
    int32_t centre_y() const { return (y1 + y2) / 2; }
};

// Frames a window takes to grow before it opens.
constexpr int32_t kWindowGrowFrames = 10;

// The outline after `counter` frames: scaled about the centre by
// counter / 10 while the window grows, else the window itself.
TextWindow text_window_outline(const TextWindow& w, int32_t counter);
// Draws the outline (draw_rect_hall) and, once grown, fills the interior
// (columns x1 + 1 .. x2 - 1, rows y1 + 1 .. y2 - 1).  True when open.
bool text_window_draw(const TextWindow& w, int32_t counter, int32_t outline_colour, int32_t fill_colour);
// Types `text` into the open window: `typed` bytes in `text_colour`, the
// next ten in colours 10 down to 1, and `closing` in `closing_colour` from
// where the pen stands once every byte is typed.  The pen starts at
// (x1 + 1, y1 + 1); it wraps to the next line (10 pixels down) when it
// passes x2 - 4, and at every '|'.  Hangul pairs are 16 pixels wide and
// take the colour of their first byte; other bytes are 8 wide.
void text_window_type(const TextWindow& w, const char* text, const char* closing, int32_t typed, int32_t text_colour,
                      int32_t closing_colour);
