// The setup programs' dialog controls: a picture, panels, labels, push
// buttons, edits and a list, drawn onto the 640 x 480 screen with an 8 x 16
// font of our own, driven by BIOS keys and the mouse.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace forms {

constexpr int kScreenW = 640, kScreenH = 480;

// The controls' own colours, at the top of the palette; pictures use the
// colours below kFirstUiColour.
enum Colour : uint8_t {
    kFirstUiColour = 240,
    kBlack = 240,
    kWhite,
    kFace,      // button and panel grey
    kShadow,    // dark grey
    kLight,     // light grey edge
    kSelect,    // selection and caption blue
    kYellow,    // the setup form's label
    kGreyText,  // text of a list without the focus
};
// Sets the controls' colours in the DAC.
void ui_palette_set();

// 8 x 16 glyphs for characters 32..126 ("dialog.fnt": 95 x 16 bytes, bit 7
// the leftmost pixel).
struct Font {
    std::array<std::array<uint8_t, 16>, 95> glyphs{};
    bool loaded = false;
};
// Reads a font file; false when it is missing or short.
bool font_load(const std::string& dos_path, Font& font);

// A 640 x 480 picture with its 256 colours (8-bit bitmap file, rows bottom
// up).  Empty when the file is missing or not such a picture.
struct Picture {
    std::vector<uint8_t> pixels;         // 640 x 480
    std::array<uint8_t, 768> palette{};  // 6-bit components
};
std::optional<Picture> picture_load(const std::string& dos_path);
// Sets the picture's colours below kFirstUiColour.
void picture_palette_set(const Picture& p);

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

// Drawing onto a 640 x 480 8-bit frame, clipped to it.
class Canvas {
public:
    explicit Canvas(uint8_t* frame) : f_(frame) {}
    void fill(const Rect& r, uint8_t c);
    void frame(const Rect& r, uint8_t c);
    // Raised (button) or sunken (edit, list) edges.
    void bevel(const Rect& r, bool sunken);
    void dotted(const Rect& r, uint8_t c);
    // Text at (x, y), `scale` times the font's size, at most `max_w` pixels
    // wide (0: no limit).  Characters advance 7 pixels per scale.
    void text(const Font& font, int x, int y, const std::string& s, uint8_t c, int scale = 1, int max_w = 0);
    static int text_width(const std::string& s, int scale = 1) { return int(s.size()) * 7 * scale; }
    void picture(const Picture& p);

private:
    uint8_t* f_;
};

enum class Kind { picture, panel, label, button, edit, list };

struct Control {
    int id = 0;  // 0 for controls nobody asks for
    Kind kind = Kind::label;
    Rect r;
    std::string text;  // caption, or the edit's text
    bool tab_stop = false;
    bool is_default = false;         // Enter presses it
    bool digits_only = false;        // edits
    uint8_t colour = kBlack;         // labels
    int scale = 1;                   // labels and buttons
    bool centred = false;            // labels
    std::vector<std::string> items;  // lists
    int selected = -1;               // lists
    int top = 0;                     // first list row shown
    size_t caret = 0;                // edits
    size_t scroll = 0;               // first edit character shown
};

// The controls as the forms build them.
Control panel(const Rect& r);
Control label(const Rect& r, const std::string& text, uint8_t colour = kBlack, int scale = 1, bool centred = false);
Control button(int id, const Rect& r, const std::string& text, bool tab_stop, bool is_default, int scale = 1);
Control edit(int id, const Rect& r, const std::string& text, bool digits_only);
Control list(int id, const Rect& r, const std::vector<std::string>& items, int selected);

// What a key or click did.
struct Event {
    enum Type { none, pressed, closed } type = none;
    int id = 0;  // the button pressed
};

class Form {
public:
    std::string caption;  // drawn in a bar at the top when not empty
    std::vector<Control> controls;
    int focus = -1;  // index into controls
    const Picture* background = nullptr;
    const Font* font = nullptr;
    bool closable = true;  // Esc and Alt+F4 close it

    Control& add(Control c);
    Control* find(int id);
    // Gives the focus to the first tab stop.
    void focus_first();
    // One key from the BIOS: its code, or 0 and the scan code.  Tab and
    // Shift+Tab move the focus; Enter presses the focused button, else the
    // default one; Space presses the focused button; Esc and Alt+F4 close.
    Event key(int code, int scan);
    // The left button went down or up at (x, y): focus and caret, list
    // selection; a button is pressed when released over it.
    Event mouse(int x, int y, bool down);
    void draw(uint8_t* frame) const;

private:
    int pressing_ = -1;  // the button under a held mouse button
    void edit_key(Control& c, int code, int scan);
    void list_key(Control& c, int scan);
    void move_focus(int step);
};

// A message box over the form on screen: caption, lines, buttons (the
// first is the default).  Returns the index of the button chosen; when
// `esc` is set, Esc and Alt+F4 choose that button, else they do nothing.
// A letter key chooses the button that begins with it.
int message_box(const Font& font, const std::string& caption, const std::vector<std::string>& lines,
                const std::vector<std::string>& buttons, int esc = -1);

// Runs a form until a button is pressed or it is closed: draws it, reads
// BIOS keys and the mouse.
Event run(Form& form);

// The frame the controls draw into (the screen's back buffer), and shows it.
uint8_t* screen_frame();
void screen_show();

}  // namespace forms
