/*
 * Draws dialog forms into an 8-bit back buffer and turns keys and mouse clicks into events. A form
 * is a list of controls: drawing goes through it front to back, while mouse hits are looked up
 * from the back, so a later control lies on top in both. The two modal loops, run and message_box,
 * poll the keyboard first and the mouse otherwise, pass the input to the form, and redraw the
 * whole frame after input. Focus and the held button are kept as indexes into the control list, so
 * the list must keep its order while a form is in use. The palette has to be set separately, since
 * drawing writes colour indexes alone.
 */
#include "winsetup/forms.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/base/palette.h"
#include "engine/base/scan_codes.h"
#include "engine/base/screen.h"
#include "platform/ascii.h"
#include "platform/bytes.h"
#include "platform/pc.h"

namespace forms {

namespace {

// Text width in the header and the box width in message_box use a literal 7 for the same advance,
// so the three must change together.
constexpr int kAdvance = 7;
constexpr int kRowH = 14;  // list rows: the glyph rows 1..14
constexpr int kCaptionH = 20;

bool is_button(const Control& c) { return c.kind == Kind::button; }

}  // namespace

// Components are 6-bit DAC values, 0 to 63. These entries start at kFirstUiColour and
// picture_palette_set stops below it, so neither call disturbs the other's colours.
void ui_palette_set() {
    dac_set_colour(kBlack, 0, 0, 0);
    dac_set_colour(kWhite, 63, 63, 63);
    dac_set_colour(kFace, 48, 48, 48);
    dac_set_colour(kShadow, 32, 32, 32);
    dac_set_colour(kLight, 56, 56, 56);
    dac_set_colour(kSelect, 0, 0, 32);
    dac_set_colour(kYellow, 63, 63, 0);
    dac_set_colour(kGreyText, 24, 24, 24);
}

bool font_load(const std::string& dos_path, Font& font) {
    auto data = pc::read_file(dos_path);
    // 95 glyphs of 16 bytes make 1520; a longer file is accepted and its rest ignored. On failure
    // the font is left as it was.
    if (!data || data->size() < 95 * 16) return false;
    for (size_t i = 0; i < 95; ++i) std::memcpy(font.glyphs[i].data(), data->data() + 16 * i, 16);
    font.loaded = true;
    return true;
}

std::optional<Picture> picture_load(const std::string& dos_path) {
    auto data = pc::read_file(dos_path);
    // The fields read below lie within the first 54 bytes, so the size check must come before
    // them.
    const size_t pixels = size_t(kScreenW) * kScreenH;
    if (!data || data->size() < 54 || (*data)[0] != 'B' || (*data)[1] != 'M') return std::nullopt;
    const std::vector<uint8_t>& b = *data;
    const uint32_t offset = pc::u32le(b.data() + 10), w = pc::u32le(b.data() + 18), h = pc::u32le(b.data() + 22);
    const int bits = pc::u16le(b.data() + 28);
    // Accepts just uncompressed 8-bit pictures of the screen's size. The pixels must start after
    // the 54 header bytes and 256 four-byte colours, at 1078 or later. Testing offset against the
    // size first keeps the subtraction from wrapping.
    if (w != uint32_t(kScreenW) || h != uint32_t(kScreenH) || bits != 8 || pc::u32le(b.data() + 30) != 0 ||
        offset < 54 + 1024 || offset > b.size() || b.size() - offset < pixels)
        return std::nullopt;
    Picture p;
    p.pixels.resize(pixels);
    // File row 479 becomes screen row 0. Rows of 640 bytes are already a multiple of four, so the
    // format adds no padding between them.
    for (int y = 0; y < kScreenH; ++y)
        std::memcpy(p.pixels.data() + size_t(y) * kScreenW, b.data() + offset + size_t(kScreenH - 1 - y) * kScreenW,
                    size_t(kScreenW));
    // File colours are stored blue, green, red, spare; 2 - k turns them into red, green, blue. The
    // shift brings 8 bits down to the DAC's 6, so 255 becomes 63.
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k) p.palette[size_t(3 * i + k)] = uint8_t(b[size_t(54 + 4 * i + 2 - k)] >> 2);
    return p;
}

void picture_palette_set(const Picture& p) {
    for (int i = 0; i < kFirstUiColour; ++i)
        dac_set_colour(uint8_t(i), p.palette[size_t(3 * i)], p.palette[size_t(3 * i + 1)],
                       p.palette[size_t(3 * i + 2)]);
}

// ------------------------------------------------------------------ canvas

void Canvas::fill(const Rect& r, uint8_t c) {
    // Clipping happens here, and the other shape and text drawing relies on it. With x = -5 and w
    // = 10 the span is 0 to 5; an empty or negative span is skipped before it could become a huge
    // size_t length.
    const int x0 = std::max(r.x, 0), x1 = std::min(r.x + r.w, kScreenW);
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, kScreenH); ++y)
        if (x1 > x0) std::memset(f_ + size_t(y) * kScreenW + size_t(x0), c, size_t(x1 - x0));
}

void Canvas::frame(const Rect& r, uint8_t c) {
    fill({r.x, r.y, r.w, 1}, c);
    fill({r.x, r.y + r.h - 1, r.w, 1}, c);
    fill({r.x, r.y, 1, r.h}, c);
    fill({r.x + r.w - 1, r.y, 1, r.h}, c);
}

// Light seems to come from the top left: a raised edge is white there and dark at the bottom
// right, a sunken one the reverse. The second, black line goes inside the dark side. Later fills
// win at the shared corners.
void Canvas::bevel(const Rect& r, bool sunken) {
    const uint8_t tl = sunken ? kShadow : kWhite, br = sunken ? kWhite : kShadow;
    fill({r.x, r.y, r.w, 1}, tl);
    fill({r.x, r.y, 1, r.h}, tl);
    fill({r.x, r.y + r.h - 1, r.w, 1}, br);
    fill({r.x + r.w - 1, r.y, 1, r.h}, br);
    if (sunken) {
        fill({r.x + 1, r.y + 1, r.w - 2, 1}, kBlack);
        fill({r.x + 1, r.y + 1, 1, r.h - 2}, kBlack);
    } else {
        fill({r.x + 1, r.y + r.h - 2, r.w - 2, 1}, kBlack);
        fill({r.x + r.w - 2, r.y + 1, 1, r.h - 2}, kBlack);
    }
}

void Canvas::dotted(const Rect& r, uint8_t c) {
    for (int x = r.x; x < r.x + r.w; x += 2) {
        fill({x, r.y, 1, 1}, c);
        fill({x, r.y + r.h - 1, 1, 1}, c);
    }
    for (int y = r.y; y < r.y + r.h; y += 2) {
        fill({r.x, y, 1, 1}, c);
        fill({r.x + r.w - 1, y, 1, 1}, c);
    }
}

void Canvas::text(const Font& font, int x, int y, const std::string& s, uint8_t c, int scale, int max_w) {
    if (!font.loaded) return;
    for (size_t i = 0; i < s.size(); ++i) {
        // The position comes from the index, so an unprintable character still takes up a blank
        // cell and text_width stays right.
        const int cx = x + int(i) * kAdvance * scale;
        // Stops before a character that would not fit whole: with max_w 20 at scale 1, two
        // characters take 14 pixels and a third would need 21.
        if (max_w > 0 && cx + kAdvance * scale > x + max_w) break;
        const unsigned char ch = static_cast<unsigned char>(s[i]);
        if (ch < 32 || ch > 126) continue;
        const auto& g = font.glyphs[ch - 32];
        // Glyphs are 8 columns wide but advance 7, so the last column shares its pixels with the
        // next character's first. Set bits alone are drawn, which leaves the background showing
        // through.
        for (int row = 0; row < 16; ++row)
            for (int col = 0; col < 8; ++col)
                if (g[size_t(row)] & (0x80 >> col)) fill({cx + col * scale, y + row * scale, scale, scale}, c);
    }
}

// Copies as many bytes as the picture holds, without clipping, so `pixels` must be exactly one
// screen.
void Canvas::picture(const Picture& p) { std::memcpy(f_, p.pixels.data(), p.pixels.size()); }

// ------------------------------------------------------------------ form

Control panel(const Rect& r) {
    Control c;
    c.kind = Kind::panel;
    c.r = r;
    return c;
}

Control label(const Rect& r, const std::string& text, uint8_t colour, int scale, bool centred) {
    Control c;
    c.kind = Kind::label;
    c.r = r;
    c.text = text;
    c.colour = colour;
    c.scale = scale;
    c.centred = centred;
    return c;
}

Control button(int id, const Rect& r, const std::string& text, bool tab_stop, bool is_default, int scale) {
    Control c;
    c.id = id;
    c.kind = Kind::button;
    c.r = r;
    c.text = text;
    c.tab_stop = tab_stop;
    c.is_default = is_default;
    c.scale = scale;
    return c;
}

Control edit(int id, const Rect& r, const std::string& text, bool digits_only) {
    Control c;
    c.id = id;
    c.kind = Kind::edit;
    c.r = r;
    c.text = text;
    c.tab_stop = true;
    c.digits_only = digits_only;
    // The caret starts behind the text, so typing appends to it.
    c.caret = text.size();
    return c;
}

Control list(int id, const Rect& r, const std::vector<std::string>& items, int selected) {
    Control c;
    c.id = id;
    c.kind = Kind::list;
    c.r = r;
    c.items = items;
    c.selected = selected;
    c.tab_stop = true;
    return c;
}

// The reference points into the vector and may dangle after the next add; use it at once or look
// the control up again with find.
Control& Form::add(Control c) {
    controls.push_back(std::move(c));
    return controls.back();
}

// The first match wins, so ids that are asked for must be unique and not 0, the default that
// panels and labels keep.
Control* Form::find(int id) {
    for (Control& c : controls)
        if (c.id == id) return &c;
    return nullptr;
}

void Form::focus_first() {
    focus = -1;
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i].tab_stop) {
            focus = int(i);
            return;
        }
}

void Form::move_focus(int step) {
    const int n = int(controls.size());
    if (n == 0) return;
    // Without a focus the start is chosen so that the first step lands on an end: forward goes
    // from -1 to 0, backward from 0 to n - 1.
    int i = focus < 0 ? (step > 0 ? -1 : 0) : focus;
    // Adding n keeps the remainder from going negative when stepping back from 0. After n steps
    // the search has come round to its start, so a sole tab stop keeps the focus, and with no tab
    // stop it stays unchanged.
    for (int k = 0; k < n; ++k) {
        i = (i + step + n) % n;
        if (controls[size_t(i)].tab_stop) {
            focus = i;
            return;
        }
    }
}

void Form::edit_key(Control& c, int code, int scan) {
    // A caller may have replaced the text since the last key, so the caret is pulled back inside
    // it before it is used as a position.
    c.caret = std::min(c.caret, c.text.size());
    if (code == 0) {
        switch (scan) {
        case sc::kLeft:
            if (c.caret > 0) --c.caret;
            break;
        case sc::kRight:
            if (c.caret < c.text.size()) ++c.caret;
            break;
        case sc::kHome: c.caret = 0; break;
        case sc::kEnd: c.caret = c.text.size(); break;
        case sc::kDelete:
            if (c.caret < c.text.size()) c.text.erase(c.caret, 1);
            break;
        default: break;
        }
    } else if (code == 8) {
        // Backspace moves the caret left first and then erases the character now under it.
        if (c.caret > 0) c.text.erase(--c.caret, 1);
    } else if (code >= 32 && code <= 126 && (!c.digits_only || (code >= '0' && code <= '9'))) {
        if (c.text.size() < 255) c.text.insert(c.caret++, 1, char(code));
    }
    // Keep the caret in view.
    const size_t shown = size_t(std::max(1, (c.r.w - 8) / kAdvance));
    if (c.caret < c.scroll) c.scroll = c.caret;
    if (c.caret > c.scroll + shown - 1) c.scroll = c.caret - (shown - 1);
}

void Form::list_key(Control& c, int scan) {
    const int n = int(c.items.size());
    if (n == 0) return;
    switch (scan) {
    // With nothing selected (-1), Up and Down both select the first item.
    case sc::kUp: c.selected = c.selected <= 0 ? 0 : c.selected - 1; break;
    case sc::kDown: c.selected = c.selected < 0 ? 0 : std::min(n - 1, c.selected + 1); break;
    case sc::kHome: c.selected = 0; break;
    case sc::kEnd: c.selected = n - 1; break;
    default: return;
    }
    // Scrolls just far enough to show the selection: a height of 74 gives 5 rows, so selecting
    // item 7 with top 0 sets top to 3 and shows items 3 to 7.
    const int rows = std::max(1, (c.r.h - 4) / kRowH);
    if (c.selected < c.top) c.top = c.selected;
    if (c.selected >= c.top + rows) c.top = c.selected - rows + 1;
}

Event Form::key(int code, int scan) {
    // The focus must be -1 or a valid index here; it is not checked against the number of
    // controls.
    Control* f = focus >= 0 ? &controls[size_t(focus)] : nullptr;
    if (code == 9) {
        move_focus(pc::bios_keyboard_flags() & 3 ? -1 : 1);  // Shift+Tab goes back
        return {};
    }
    if (code == 27 || (code == 0 && scan == 0x6B)) return closable ? Event{Event::closed, 0} : Event{};
    // Enter is handled before the focused control sees it, so it presses the default button even
    // from an edit or a list. A focused button takes precedence over the default.
    if (code == 13) {
        if (f && is_button(*f)) return {Event::pressed, f->id};
        for (const Control& c : controls)
            if (c.is_default) return {Event::pressed, c.id};
        return {};
    }
    if (!f) return {};
    if (is_button(*f)) {
        if (code == ' ') return {Event::pressed, f->id};
        // Arrows move between controls just when a button has the focus; edits and lists use them
        // for the caret and the selection.
        if (code == 0 && (scan == sc::kRight || scan == sc::kDown)) move_focus(1);
        if (code == 0 && (scan == sc::kLeft || scan == sc::kUp)) move_focus(-1);
        return {};
    }
    if (f->kind == Kind::edit) edit_key(*f, code, scan);
    if (f->kind == Kind::list && code == 0) list_key(*f, scan);
    return {};
}

Event Form::mouse(int x, int y, bool down) {
    int hit = -1;
    // Searching backwards finds the control drawn last, the one on top. Panels, labels and
    // pictures are passed over, so they do not block a click.
    for (size_t i = controls.size(); i-- > 0;) {
        const Control& c = controls[i];
        if ((c.kind == Kind::button || c.kind == Kind::edit || c.kind == Kind::list) && c.r.contains(x, y)) {
            hit = int(i);
            break;
        }
    }
    if (!down) {
        const int was = pressing_;
        // The held button is forgotten on release wherever the pointer is, so sliding off a button
        // before letting go cancels the press.
        pressing_ = -1;
        if (was >= 0 && was == hit) return {Event::pressed, controls[size_t(was)].id};
        return {};
    }
    if (hit < 0) return {};
    Control& c = controls[size_t(hit)];
    focus = hit;
    if (c.kind == Kind::button) pressing_ = hit;
    if (c.kind == Kind::edit) {
        // Undoes the layout of Form::draw: 4 pixels of margin, then 7 per character. A click 25
        // pixels into the edit with scroll 3 gives (25 - 4) / 7 + 3 = 6; the clamp puts clicks
        // beyond the text at its end.
        const int at = (x - c.r.x - 4) / kAdvance + int(c.scroll);
        c.caret = size_t(std::clamp(at, 0, int(c.text.size())));
    }
    if (c.kind == Kind::list) {
        const int row = (y - c.r.y - 2) / kRowH + c.top;
        // A click below the last item gives the list the focus but leaves the selection alone.
        if (row >= 0 && row < int(c.items.size())) c.selected = row;
    }
    return {};
}

void Form::draw(uint8_t* frame) const {
    Canvas cv(frame);
    if (background) cv.picture(*background);
    else cv.fill({0, 0, kScreenW, kScreenH}, kBlack);
    // `font` must be set before drawing. A font that is not loaded is allowed and merely leaves
    // the text out.
    const Font& fo = *font;
    for (size_t i = 0; i < controls.size(); ++i) {
        const Control& c = controls[i];
        const bool focused = int(i) == focus;
        switch (c.kind) {
        case Kind::picture: break;
        case Kind::panel:
            cv.fill(c.r, kFace);
            cv.bevel(c.r, true);
            break;
        case Kind::label: {
            const int w = Canvas::text_width(c.text, c.scale);
            const int x = c.centred ? c.r.x + (c.r.w - w) / 2 : c.r.x;
            cv.text(fo, x, c.r.y, c.text, c.colour, c.scale, c.centred ? 0 : c.r.w);
            break;
        }
        case Kind::button: {
            const bool down = pressing_ == int(i);
            cv.fill(c.r, kFace);
            Rect r = c.r;
            // The extra black frame takes one pixel on each side, so the bevel moves inwards to
            // stay visible.
            if (c.is_default || focused) {
                cv.frame(r, kBlack);
                r = {r.x + 1, r.y + 1, r.w - 2, r.h - 2};
            }
            cv.bevel(r, down);
            const int w = Canvas::text_width(c.text, c.scale), h = 16 * c.scale;
            // The caption shifts by one pixel right and down while the button is held, along with
            // the sunken bevel.
            cv.text(fo, c.r.x + (c.r.w - w) / 2 + (down ? 1 : 0), c.r.y + (c.r.h - h) / 2 + (down ? 1 : 0), c.text,
                    kBlack, c.scale);
            if (focused) cv.dotted({c.r.x + 4, c.r.y + 4, c.r.w - 8, c.r.h - 8}, kBlack);
            break;
        }
        case Kind::edit: {
            cv.fill(c.r, kWhite);
            cv.bevel(c.r, true);
            const size_t shown = size_t(std::max(1, (c.r.w - 8) / kAdvance));
            // Limiting the start to the text's size keeps substr from throwing when the text has
            // become shorter than scroll.
            const std::string vis = c.text.substr(std::min(c.scroll, c.text.size()), shown);
            const int ty = c.r.y + (c.r.h - 16) / 2;
            cv.text(fo, c.r.x + 4, ty, vis, kBlack);
            if (focused) {
                const int cx = c.r.x + 4 + int(c.caret - std::min(c.caret, c.scroll)) * kAdvance;
                cv.fill({cx, ty, 1, 16}, kBlack);
            }
            break;
        }
        case Kind::list: {
            cv.fill(c.r, kWhite);
            cv.bevel(c.r, true);
            const int rows = std::max(1, (c.r.h - 4) / kRowH);
            for (int k = 0; k < rows && c.top + k < int(c.items.size()); ++k) {
                const int item = c.top + k;
                const Rect row{c.r.x + 2, c.r.y + 2 + k * kRowH, c.r.w - 4, kRowH};
                const bool sel = item == c.selected;
                if (sel) cv.fill(row, focused ? kSelect : kFace);
                // The text starts one pixel above the row, so glyph rows 1 to 14 fill its 14
                // pixels exactly.
                cv.text(fo, row.x + 1, row.y - 1, c.items[size_t(item)], sel && focused ? kWhite : kBlack, 1,
                        row.w - 1);
            }
            break;
        }
        }
    }
    // Drawn last, so the bar covers any control in the top 20 rows.
    if (!caption.empty()) {
        cv.fill({0, 0, kScreenW, kCaptionH}, kSelect);
        cv.text(fo, 6, 2, caption, kWhite);
    }
}

// ------------------------------------------------------------------ running

uint8_t* screen_frame() { return backbuf; }

void screen_show() { backbuf_present(); }

namespace {

struct Click {
    int x, y;
    bool down;
};

// The left button's presses and releases since the last poll, in order
// (INT 33h functions 5 and 6, so a click between two polls is kept).
std::vector<Click> mouse_clicks() {
    pc::Regs p;
    p.eax = 5;
    pc::int386(0x33, p);
    pc::Regs r;
    r.eax = 6;
    pc::int386(0x33, r);
    // The driver reports a count and the position of the last event, so several clicks between two
    // polls come out as one press and one release.
    const Click press{int(int16_t(p.cx())), int(int16_t(p.dx())), true};
    const Click release{int(int16_t(r.cx())), int(int16_t(r.dx())), false};
    std::vector<Click> out;
    // The button's present state tells which event came last: held means the press did, otherwise
    // the release.
    const bool held = r.ax() & 1;
    if (held) {  // any release came before the last press
        if (r.bx()) out.push_back(release);
        if (p.bx()) out.push_back(press);
    } else {
        if (p.bx()) out.push_back(press);
        if (r.bx()) out.push_back(release);
    }
    return out;
}

void mouse_range() {
    pc::Regs r;
    r.eax = 7;
    r.ecx = 0;
    r.edx = kScreenW - 1;
    pc::int386(0x33, r);
    r = {};
    r.eax = 8;
    r.ecx = 0;
    r.edx = kScreenH - 1;
    pc::int386(0x33, r);
}

}  // namespace

Event run(Form& form) {
    mouse_range();
    // Reading the counts resets them, so an old click cannot press a button of the new form.
    mouse_clicks();  // what happened before the form was up
    bool dirty = true;
    for (;;) {
        if (dirty) {
            form.draw(screen_frame());
            screen_show();
            dirty = false;
        }
        Event e;
        if (pc::kbhit()) {
            const int code = pc::getch();
            // An extended key arrives as two reads, 0 and then the scan code; the second must be
            // taken at once or it would pass for a character.
            const int scan = code == 0 ? pc::getch() : 0;
            e = form.key(code, scan);
            dirty = true;
        } else {
            for (const Click& c : mouse_clicks()) {
                dirty = true;
                // The first event ends the form, so a later click of the same poll is dropped.
                if ((e = form.mouse(c.x, c.y, c.down)).type != Event::none) break;
            }
            // Waits just when idle, which keeps the loop from spinning without delaying a redraw.
            if (!dirty) pc::delay_ms(10);
        }
        if (e.type != Event::none) {
            // Draws once more so that a clicked button is shown released when the caller takes
            // over.
            form.draw(screen_frame());
            screen_show();
            return e;
        }
    }
}

int message_box(const Font& font, const std::string& caption, const std::vector<std::string>& lines,
                const std::vector<std::string>& buttons, int esc) {
    // The box lies over whatever the screen shows now.
    Picture under;
    // Taken before the first draw, this copy serves as the background of each redraw. It is not
    // put back on return, so the caller must redraw its own form.
    under.pixels.assign(screen_frame(), screen_frame() + size_t(kScreenW) * kScreenH);
    size_t widest = caption.size() + 2;
    for (const std::string& l : lines) widest = std::max(widest, l.size());
    const int bw = 90, gap = 10;
    const int buttons_w = int(buttons.size()) * bw + (int(buttons.size()) - 1) * gap;
    // Lines of 40 characters need 40 * 7 + 40 = 320 pixels and two buttons 190 + 40 = 230, so the
    // box is 320 wide and starts at x = 160. The upper limit is 620; longer lines are cut by their
    // labels.
    const int w = std::min(kScreenW - 20, std::max(int(widest) * 7 + 40, buttons_w + 40));
    const int h = kCaptionH + 20 + int(lines.size()) * 18 + 20 + 30 + 14;
    const int x = (kScreenW - w) / 2, y = (kScreenH - h) / 2;

    Form box;
    box.background = &under;
    box.font = &font;
    // Without an Esc choice the form reports no closed event, so returning `esc` below always
    // gives a real choice.
    box.closable = esc >= 0;
    box.add(panel({x, y, w, h}));
    for (size_t i = 0; i < lines.size(); ++i)
        box.add(label({x + 20, y + kCaptionH + 16 + int(i) * 18, w - 40, 16}, lines[i]));
    const int by = y + h - 14 - 30;
    int bx = x + (w - buttons_w) / 2;
    // The panel and labels come first in the list, so the first button's index is noted for the
    // focus. `buttons` must hold at least one entry.
    const size_t first_button = box.controls.size();
    for (size_t i = 0; i < buttons.size(); ++i, bx += bw + gap)
        box.add(button(int(i) + 1, {bx, by, bw, 30}, buttons[i], true, i == 0));
    box.focus = int(first_button);
    mouse_clicks();
    bool dirty = true;
    for (;;) {
        if (dirty) {
            box.draw(screen_frame());
            // Form::caption would put its bar across the top of the screen, so the box draws its
            // own, after the panel that would otherwise cover it.
            Canvas cv(screen_frame());  // the box's caption bar
            cv.fill({x + 3, y + 3, w - 6, kCaptionH - 3}, kSelect);
            cv.text(font, x + 8, y + 4, caption, kWhite);
            screen_show();
            dirty = false;
        }
        int code = 0, scan = 0;
        Event e;
        if (pc::kbhit()) {
            code = pc::getch();
            scan = code == 0 ? pc::getch() : 0;
            // Letters are tried before the form sees the key; if two buttons share a first letter,
            // the earlier one is chosen. Codes up to 32 are left out so that Enter, Esc, Tab and
            // Space reach the form.
            for (size_t i = 0; i < buttons.size(); ++i)
                if (code > 32 && !buttons[i].empty() && pc::ascii_upper(char(code)) == pc::ascii_upper(buttons[i][0]))
                    return int(i);
            e = box.key(code, scan);
            dirty = true;
        } else {
            for (const Click& c : mouse_clicks()) {
                dirty = true;
                if ((e = box.mouse(c.x, c.y, c.down)).type != Event::none) break;
            }
            if (!dirty) pc::delay_ms(10);
        }
        // Button ids were given as index + 1 to keep clear of 0, so one is taken off again.
        if (e.type == Event::pressed) return e.id - 1;
        if (e.type == Event::closed) return esc;
    }
}

}  // namespace forms
