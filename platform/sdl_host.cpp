// The window back end: an SDL2 window showing the picture at 640 x 480
// logical size (4:3), keys by physical position as scan code set 1, and the
// audio device that drains the mixed queue.
#include "platform/ascii.h"
#include "platform/host_keys.h"
#include "platform/machine.h"
#include "platform/window_settings.h"

#include <SDL.h>
#include <X11/Xlib.h>  // the error handlers' types; the library is the one SDL loads

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pc {
namespace detail {

void mark_user_quit();
void mark_no_window();

namespace {

struct Host {
    bool video_up = false;
    bool failed = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int tex_w = 0, tex_h = 0;
    std::vector<uint8_t> picture;
    int pic_w = 0, pic_h = 0;
    bool dirty = false;
    uint64_t last_render_ms = 0;
    uint32_t host_period_ms = 16;
    bool hidden = false;
    HostKeys keys;
    // The last key pressed that may bring text, for learning the layout.
    uint8_t text_scan = 0;
    int text_level = 0;
    bool text_caps = false;
    WindowSettings settings;  // the player's choices, saved between programs
    bool settings_dirty = false;
    bool said_save_failed = false;
    // What the window opened with (the environment may have overridden the
    // file for this run) and whether the player has changed it since.
    int opened_w = 0, opened_h = 0;
    int windowed_w = 0, windowed_h = 0;  // the place and size to come back to from fullscreen
    int windowed_x = 0, windowed_y = 0;
    bool has_windowed_pos = false;
    bool player_fullscreen = false, player_sized = false;
    bool pointer_visible = false;  // the game's programs hide it
    SDL_AudioDeviceID audio = 0;
    bool audio_up = false;
    bool audio_failed = false;  // said once; not tried again
    bool mouse_captured = false;
    // Where the hidden pointer was last seen over the picture (640 x 480)
    // while a program aims with it.
    bool aim_known = false;
    int aim_x = 0, aim_y = 0;
    std::string trace_path;  // VOSK_WINDOW_TRACE: the window's state, a line per change
    std::string traced;
    // Pictures handed over by the machine and host frames drawn, for the
    // trace: an unchanged picture is neither.
    uint64_t pictures = 0, renders = 0;
    std::string traced_counts;
};

Host& H() {
    static auto* h = new Host;  // outlives the exit handlers
    return *h;
}

// SDL scancode (physical key position) -> set 1 make code; E0xx = grey key.
uint16_t set1_of(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) {
        static const uint8_t letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                            0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                            0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
        return letters[s - SDL_SCANCODE_A];
    }
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_0) return uint16_t(0x02 + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F10) return uint16_t(0x3B + (s - SDL_SCANCODE_F1));
    switch (s) {
    case SDL_SCANCODE_RETURN: return 0x1C;
    case SDL_SCANCODE_ESCAPE: return 0x01;
    case SDL_SCANCODE_BACKSPACE: return 0x0E;
    case SDL_SCANCODE_TAB: return 0x0F;
    case SDL_SCANCODE_SPACE: return 0x39;
    case SDL_SCANCODE_MINUS: return 0x0C;
    case SDL_SCANCODE_EQUALS: return 0x0D;
    case SDL_SCANCODE_LEFTBRACKET: return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET: return 0x1B;
    case SDL_SCANCODE_BACKSLASH: return 0x2B;
    case SDL_SCANCODE_NONUSHASH: return 0x2B;
    case SDL_SCANCODE_SEMICOLON: return 0x27;
    case SDL_SCANCODE_APOSTROPHE: return 0x28;
    case SDL_SCANCODE_GRAVE: return 0x29;
    case SDL_SCANCODE_COMMA: return 0x33;
    case SDL_SCANCODE_PERIOD: return 0x34;
    case SDL_SCANCODE_SLASH: return 0x35;
    case SDL_SCANCODE_CAPSLOCK: return 0x3A;
    case SDL_SCANCODE_F11: return 0x57;
    case SDL_SCANCODE_F12: return 0x58;
    case SDL_SCANCODE_SCROLLLOCK: return 0x46;
    case SDL_SCANCODE_INSERT: return 0xE052;
    case SDL_SCANCODE_HOME: return 0xE047;
    case SDL_SCANCODE_PAGEUP: return 0xE049;
    case SDL_SCANCODE_DELETE: return 0xE053;
    case SDL_SCANCODE_END: return 0xE04F;
    case SDL_SCANCODE_PAGEDOWN: return 0xE051;
    case SDL_SCANCODE_RIGHT: return 0xE04D;
    case SDL_SCANCODE_LEFT: return 0xE04B;
    case SDL_SCANCODE_DOWN: return 0xE050;
    case SDL_SCANCODE_UP: return 0xE048;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 0x45;
    case SDL_SCANCODE_KP_DIVIDE: return 0xE035;
    case SDL_SCANCODE_KP_MULTIPLY: return 0x37;
    case SDL_SCANCODE_KP_MINUS: return 0x4A;
    case SDL_SCANCODE_KP_PLUS: return 0x4E;
    case SDL_SCANCODE_KP_ENTER: return 0xE01C;
    case SDL_SCANCODE_KP_1: return 0x4F;
    case SDL_SCANCODE_KP_2: return 0x50;
    case SDL_SCANCODE_KP_3: return 0x51;
    case SDL_SCANCODE_KP_4: return 0x4B;
    case SDL_SCANCODE_KP_5: return 0x4C;
    case SDL_SCANCODE_KP_6: return 0x4D;
    case SDL_SCANCODE_KP_7: return 0x47;
    case SDL_SCANCODE_KP_8: return 0x48;
    case SDL_SCANCODE_KP_9: return 0x49;
    case SDL_SCANCODE_KP_0: return 0x52;
    case SDL_SCANCODE_KP_PERIOD: return 0x53;
    case SDL_SCANCODE_NONUSBACKSLASH: return 0x56;
    case SDL_SCANCODE_LCTRL: return 0x1D;
    case SDL_SCANCODE_LSHIFT: return 0x2A;
    case SDL_SCANCODE_LALT: return 0x38;
    case SDL_SCANCODE_RCTRL: return 0xE01D;
    case SDL_SCANCODE_RSHIFT: return 0x36;
    case SDL_SCANCODE_RALT: return 0xE038;
    case SDL_SCANCODE_LGUI: return 0xE05B;
    case SDL_SCANCODE_RGUI: return 0xE05C;
    case SDL_SCANCODE_APPLICATION: return 0xE05D;
    default: return 0;
    }
}

void send_key(uint16_t code, bool up) {
    std::vector<uint8_t> bytes;
    if (code > 0xFF) bytes.push_back(0xE0);
    bytes.push_back(uint8_t((code & 0x7F) | (up ? 0x80 : 0)));
    kbc_key(bytes, kMinKeyHold);
}

void send_keys(const std::vector<HostKeys::Out>& out) {
    for (const auto& o : out) send_key(o.code, o.up);
}

void save_settings() {
    Host& h = H();
    if (!h.settings_dirty) return;
    h.settings_dirty = false;
    if (save_window_settings(h.settings) || h.said_save_failed) return;
    h.said_save_failed = true;  // once a program
    const int why = errno;
    std::fprintf(stderr, "%s: cannot write the window settings '%s': %s\n", program_label(),
                 window_settings_path().c_str(), std::strerror(why));
}

// Where the window is and how big, as the player left it.  Right after a
// fullscreen toggle only the toggle counts: the frame is not back yet.
void note_window_state(bool just_toggled = false) {
    Host& h = H();
    if (!h.window) return;
    const bool fs = SDL_GetWindowFlags(h.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    WindowSettings s = h.settings;
    // Only what the player changed is kept, not a one-run override.
    if (h.player_fullscreen) s.fullscreen = fs;
    if (!fs && !just_toggled) {
        int x = 0, y = 0, w = 0, hgt = 0;
        SDL_GetWindowPosition(h.window, &x, &y);
        // Kept as the frame's corner, where a new window is placed.
        int top = 0, left = 0;
        if (SDL_GetWindowBordersSize(h.window, &top, &left, nullptr, nullptr) == 0) {
            x -= left;
            y -= top;
        }
        SDL_GetWindowSize(h.window, &w, &hgt);
        s.has_position = true;
        s.x = x;
        s.y = y;
        if (w != h.opened_w || hgt != h.opened_h) h.player_sized = true;
        const int sc = std::min(w / 640, hgt / 480);
        if (h.player_sized && sc >= 1 && w == 640 * sc && hgt == 480 * sc) s.scale = sc;
    }
    if (!(s == h.settings)) {
        h.settings = s;
        h.settings_dirty = true;
    }
}

// What SDL says of the window, for tests that watch it from outside.
void trace_state() {
    Host& h = H();
    if (h.trace_path.empty() || !h.window) return;
    int w = 0, hgt = 0, x = 0, y = 0;
    SDL_GetWindowSize(h.window, &w, &hgt);
    SDL_GetWindowPosition(h.window, &x, &y);
    const Uint32 f = SDL_GetWindowFlags(h.window);
    // A program started by another says whose it is.
    const std::string& who = m_raw().capture_prefix;
    char line[200];
    std::snprintf(line, sizeof line, "%s%ssize=%dx%d at=%d,%d fullscreen=%d shown=%d pointer=%d capture=%d\n",
                  who.c_str(), who.empty() ? "" : " ", w, hgt, x, y, (f & SDL_WINDOW_FULLSCREEN_DESKTOP) ? 1 : 0,
                  (f & SDL_WINDOW_SHOWN) && !(f & SDL_WINDOW_HIDDEN), SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE,
                  SDL_GetWindowGrab(h.window) == SDL_TRUE);
    if (h.traced == line) return;
    h.traced = line;
    if (FILE* t = std::fopen(h.trace_path.c_str(), "ab")) {
        std::fputs(line, t);
        std::fclose(t);
    }
}

// How many pictures the window got and how often it drew, a line per change.
void trace_counts() {
    Host& h = H();
    if (h.trace_path.empty() || !h.window) return;
    const std::string& who = m_raw().capture_prefix;
    char line[120];
    std::snprintf(line, sizeof line, "%s%spictures=%llu renders=%llu\n", who.c_str(), who.empty() ? "" : " ",
                  (unsigned long long)h.pictures, (unsigned long long)h.renders);
    if (h.traced_counts == line) return;
    h.traced_counts = line;
    if (FILE* t = std::fopen(h.trace_path.c_str(), "ab")) {
        std::fputs(line, t);
        std::fclose(t);
    }
}

// The window's place and size out of fullscreen.
void place_windowed() {
    Host& h = H();
    if (h.windowed_w > 0) SDL_SetWindowSize(h.window, h.windowed_w, h.windowed_h);
    if (h.has_windowed_pos) SDL_SetWindowPosition(h.window, h.windowed_x, h.windowed_y);
}

// The player's fullscreen toggle.  Back in a window, the window gets the
// place and size it had (without a window manager that keeps them, it would
// stay as big as the screen).
void set_fullscreen(bool on) {
    Host& h = H();
    if (on && !(SDL_GetWindowFlags(h.window) & SDL_WINDOW_FULLSCREEN_DESKTOP)) {
        SDL_GetWindowSize(h.window, &h.windowed_w, &h.windowed_h);
        SDL_GetWindowPosition(h.window, &h.windowed_x, &h.windowed_y);
        h.has_windowed_pos = true;
    }
    SDL_SetWindowFullscreen(h.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!on) place_windowed();
    h.player_fullscreen = true;
}

// Back from a program that ran in its own window: what the player changed
// there (the file against what this window last wrote or read) is taken on.
void follow_settings_file() {
    Host& h = H();
    const WindowSettings file = load_window_settings();
    if (file == h.settings) return;
    const bool fs = SDL_GetWindowFlags(h.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    const bool want_fs = file.fullscreen != h.settings.fullscreen ? file.fullscreen : fs;
    const bool resized = file.scale != h.settings.scale;
    const bool moved =
        file.has_position && (file.x != h.settings.x || file.y != h.settings.y || !h.settings.has_position);
    if (resized) {
        SDL_Rect usable{0, 0, 0, 0};
        if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(h.window), &usable) != 0) usable = SDL_Rect{};
        const int sc = choose_window_scale(nullptr, file.scale, usable.w, usable.h, nullptr);
        h.windowed_w = h.opened_w = 640 * sc;
        h.windowed_h = h.opened_h = 480 * sc;
    }
    // The file keeps the frame's corner; SDL places the picture's.
    if (moved) {
        int top = 0, left = 0;
        if (SDL_GetWindowBordersSize(h.window, &top, &left, nullptr, nullptr) != 0) top = left = 0;
        h.windowed_x = file.x + left;
        h.windowed_y = file.y + top;
        h.has_windowed_pos = true;
    }
    if (fs && !want_fs) {
        set_fullscreen(false);
    } else if (!fs) {
        if (resized) SDL_SetWindowSize(h.window, h.windowed_w, h.windowed_h);
        if (moved) SDL_SetWindowPosition(h.window, h.windowed_x, h.windowed_y);
        if (want_fs) set_fullscreen(true);
    }
    h.settings = file;
    h.settings_dirty = false;
}

void user_quit() {
    mark_user_quit();
    exit_program(0);
}

// Without a window nobody could see the game or type: say so (and end).
void say_no_window(const char* why) {
    Host& h = H();
    h.failed = true;
    std::fprintf(stderr, "%s: cannot open a window (%s); VOSK_BACKEND=headless runs without one\n", program_label(),
                 why);
    mark_no_window();  // the programs that started this one end too, without a word
}

[[noreturn]] void no_window(const char* why) {
    say_no_window(why);
    exit_program(1);
}

// Xlib ends the program in words of its own when the display goes away or
// refuses a request: one line of ours instead, and the same status.
std::string display_name() {
    const char* d = ::getenv("DISPLAY");
    return d && *d ? d : "(none)";
}

int x_connection_lost(Display*) {
    const std::string why = "the display " + display_name() + " went away";
    if (!H().video_up) say_no_window(why.c_str());
    else std::fprintf(stderr, "%s: %s\n", program_label(), why.c_str());
    return 0;  // Xlib ends the program (status 1)
}

int x_request_refused(Display*, XErrorEvent* e) {
    char why[120];
    std::snprintf(why, sizeof why, "the display %s refused a request (X error %d, request %d.%d)",
                  display_name().c_str(), e->error_code, e->request_code, e->minor_code);
    if (!H().video_up) say_no_window(why);
    else std::fprintf(stderr, "%s: %s\n", program_label(), why);
    std::exit(1);
}

// Once SDL has loaded Xlib (its own handlers for expected errors come and go
// above these).
void say_display_errors() {
    void* x = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x) return;
    using SetIo = XIOErrorHandler (*)(XIOErrorHandler);
    using SetError = XErrorHandler (*)(XErrorHandler);
    if (auto set = reinterpret_cast<SetIo>(::dlsym(x, "XSetIOErrorHandler"))) set(x_connection_lost);
    if (auto set = reinterpret_cast<SetError>(::dlsym(x, "XSetErrorHandler"))) set(x_request_refused);
    ::dlclose(x);
}

// Where only an X display is named, only X is tried: SDL would go on from
// one that does not answer to Wayland, whose library then prints a line of
// its own.  The X display named, when it is the one tried.
const char* init_video() {
    const char* x = ::getenv("DISPLAY");
    const char* w = ::getenv("WAYLAND_DISPLAY");
    const char* asked = ::getenv("SDL_VIDEODRIVER");
    const bool x_only = x && *x && !(w && *w) && !(asked && *asked);
    if (x_only) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return nullptr;
    static std::string why;
    why = x_only ? "display " + std::string(x) + " cannot be opened" : SDL_GetError();
    return why.c_str();
}

// A program that resets the mouse and shows no pointer aims with it (the
// shooting stages): the pointer is hidden and kept in the window, and the
// mouse moves by the pointer's change of place over the picture, so a
// pointer that jumps (tablet, remote desktop, virtual machine) aims as well
// as a mouse.
bool aiming() {
    const Host& h = H();
    return h.video_up && h.mouse_captured && !h.pointer_visible;
}

// With the window in focus, the pointer starts from the picture's middle.
void centre_pointer() {
    Host& h = H();
    if (!aiming() || !(SDL_GetWindowFlags(h.window) & SDL_WINDOW_INPUT_FOCUS)) return;
    int w = 0, hgt = 0;
    SDL_GetWindowSize(h.window, &w, &hgt);
    SDL_WarpMouseInWindow(h.window, w / 2, hgt / 2);
    float x = 0, y = 0;
    SDL_RenderWindowToLogical(h.renderer, w / 2, hgt / 2, &x, &y);
    h.aim_x = std::clamp(int(x), 0, 639);
    h.aim_y = std::clamp(int(y), 0, 479);
    h.aim_known = true;
}

void update_aim() {
    Host& h = H();
    if (!h.video_up) return;
    const bool on = aiming();
    SDL_SetWindowGrab(h.window, on ? SDL_TRUE : SDL_FALSE);  // holds while the window has the focus
    h.aim_known = false;
    centre_pointer();
}

// The pointer at (x, y) of the picture (the renderer's 640 x 480 units):
// the mouse follows it from where it was last seen.
void aim_at(int x, int y) {
    Host& h = H();
    x = std::clamp(x, 0, 639);
    y = std::clamp(y, 0, 479);
    if (h.aim_known) mouse_pointer_moved(h.aim_x, h.aim_y, x, y);
    h.aim_x = x;
    h.aim_y = y;
    h.aim_known = true;
}

bool video_up() {
    Host& h = H();
    if (h.video_up) return true;
    if (h.failed) return false;
    if (const char* why = init_video()) no_window(why);
    // SDL falls back to an invisible driver when no display answers; only
    // take one when asked for by name (SDL_VIDEODRIVER).
    const char* drv = SDL_GetCurrentVideoDriver();
    const char* asked = ::getenv("SDL_VIDEODRIVER");
    if (drv && (!std::strcmp(drv, "offscreen") || !std::strcmp(drv, "dummy")) && !(asked && *asked))
        no_window("no display");
    if (drv && !std::strcmp(drv, "x11")) say_display_errors();
    h.settings = load_window_settings();
    const char* env_scale = ::getenv("VOSK_SCALE");
    // The display the window was left on, if some display still shows its
    // title bar there; else the first, centred.
    int display = 0;
    bool placed = false;
    for (int d = 0; h.settings.has_position && !placed && d < SDL_GetNumVideoDisplays(); ++d) {
        SDL_Rect r;
        placed = SDL_GetDisplayBounds(d, &r) == 0 && h.settings.x >= r.x && h.settings.x + 64 <= r.x + r.w &&
                 h.settings.y >= r.y && h.settings.y + 16 <= r.y + r.h;
        if (placed) display = d;
    }
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
    std::string why;
    const int scale = choose_window_scale(env_scale, h.settings.scale, usable.w, usable.h, &why);
    // The top program has said it (settle_window_environment); its children open alike.
    if (!why.empty() && m_raw().capture_prefix.empty()) std::fprintf(stderr, "%s\n", why.c_str());
    bool fullscreen = h.settings.fullscreen;
    if (const char* f = ::getenv("VOSK_FULLSCREEN"); f && *f) fullscreen = f[0] == '1';
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    const int w = 640 * scale, hgt = 480 * scale;
    if (placed && usable.w > 0) {
        // Moved in so the whole window shows when it fits (it may be bigger
        // than the one that was left there).
        const int frame_h = 32;
        x = std::max(usable.x, std::min(h.settings.x, usable.x + usable.w - w));
        y = std::max(usable.y, std::min(h.settings.y, usable.y + usable.h - hgt - frame_h));
    } else if (placed) {
        x = h.settings.x;
        y = h.settings.y;
    }
    std::string title = "vosk - " + m_raw().program;
    h.window = SDL_CreateWindow(
        title.c_str(), x, y, w, hgt,
        SDL_WINDOW_RESIZABLE | (h.hidden ? SDL_WINDOW_HIDDEN : 0) | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (!h.window) no_window(SDL_GetError());
    h.opened_w = h.windowed_w = w;
    h.opened_h = h.windowed_h = hgt;
    SDL_ShowCursor(h.pointer_visible ? SDL_ENABLE : SDL_DISABLE);
    SDL_DisplayMode dm;
    h.renderer = SDL_CreateRenderer(h.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!h.renderer) h.renderer = SDL_CreateRenderer(h.window, -1, 0);
    if (!h.renderer) no_window(SDL_GetError());
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_RenderSetLogicalSize(h.renderer, 640, 480);
    if (env_scale && *env_scale) SDL_RenderSetIntegerScale(h.renderer, SDL_TRUE);
    if (SDL_GetWindowDisplayMode(h.window, &dm) == 0 && dm.refresh_rate > 0)
        h.host_period_ms = uint32_t(1000 / dm.refresh_rate);
    SDL_StartTextInput();  // typed text follows the host's layout
    h.video_up = true;
    update_aim();
    if (const char* t = ::getenv("VOSK_WINDOW_TRACE"); t && *t) h.trace_path = t;
    return true;
}

void render_now() {
    Host& h = H();
    if (!h.video_up || h.picture.empty()) return;
    if (!h.texture || h.tex_w != h.pic_w || h.tex_h != h.pic_h) {
        if (h.texture) SDL_DestroyTexture(h.texture);
        h.texture = SDL_CreateTexture(h.renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, h.pic_w, h.pic_h);
        h.tex_w = h.pic_w;
        h.tex_h = h.pic_h;
        if (!h.texture) return;
    }
    SDL_UpdateTexture(h.texture, nullptr, h.picture.data(), h.pic_w * 3);
    SDL_SetRenderDrawColor(h.renderer, 0, 0, 0, 255);
    SDL_RenderClear(h.renderer);
    SDL_RenderCopy(h.renderer, h.texture, nullptr, nullptr);  // fills the 640 x 480 logical area
    SDL_RenderPresent(h.renderer);
    ++h.renders;
    h.dirty = false;
    h.last_render_ms = SDL_GetTicks64();
}

}  // namespace

namespace host {

void pump() {
    Host& h = H();
    if (!h.video_up) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: user_quit(); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) user_quit();
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Keys held while the window loses focus are let go.
                send_keys(h.keys.release_all());
            }
            // The pointer may come back anywhere, or the picture have moved
            // under it.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                centre_pointer();
            // The machine hands over only changed pictures: what the desktop
            // lost or scaled is drawn again from the one kept.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)
                h.dirty = true;
            if ((e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) &&
                !(SDL_GetWindowFlags(h.window) & SDL_WINDOW_FULLSCREEN_DESKTOP))
                note_window_state();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            if (e.key.repeat) break;  // the host's repeat is dropped
            uint16_t code = set1_of(e.key.keysym.scancode);
            if (!code) break;
            if (down) {
                const uint16_t mod = e.key.keysym.mod;
                h.text_scan = code < 0x3A ? uint8_t(code) : 0;
                h.text_level = (mod & (KMOD_RALT | KMOD_MODE)) ? pc::kLevelAltGr
                               : (mod & KMOD_SHIFT)            ? pc::kLevelShift
                                                               : pc::kLevelPlain;
                h.text_caps = mod & KMOD_CAPS;
            }
            bool toggle = false;
            // When it was typed, on SDL's 32-bit clock.
            const uint64_t now = SDL_GetTicks64();
            const uint64_t at = now - std::min<uint64_t>(now, uint32_t(uint32_t(now) - e.key.timestamp));
            send_keys(h.keys.key(code, down, at, &toggle));
            if (toggle) {
                set_fullscreen(!(SDL_GetWindowFlags(h.window) & SDL_WINDOW_FULLSCREEN_DESKTOP));
                note_window_state(true);
                save_settings();
            }
            break;
        }
        case SDL_TEXTINPUT: {
            // The character the host's layout gave the last key: DOS text
            // takes printable ASCII; anything else types nothing.
            if (!h.text_scan) break;
            const unsigned char* t = reinterpret_cast<const unsigned char*>(e.text.text);
            char c = t[0] >= 0x20 && t[0] < 0x7F && t[1] == 0 ? char(t[0]) : 0;
            // The BIOS applies Caps Lock itself.
            if (h.text_caps && std::isalpha(static_cast<unsigned char>(c)))
                c = std::isupper(static_cast<unsigned char>(c)) ? pc::ascii_lower(c) : pc::ascii_upper(c);
            pc::host_text_learn(h.text_scan, h.text_level, c);
            h.text_scan = 0;
            break;
        }
        case SDL_MOUSEMOTION:
            // Dialog-style programs show the host's pointer and follow it
            // (logical 640 x 480 coordinates).
            if (h.pointer_visible) mouse_place(e.motion.x, e.motion.y);
            else if (aiming()) aim_at(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                    : e.button.button == SDL_BUTTON_RIGHT  ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                           : -1;
            mouse_button(b, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_RENDER_DEVICE_RESET:
            h.tex_w = 0;  // the texture is gone with the device
            [[fallthrough]];
        case SDL_RENDER_TARGETS_RESET: h.dirty = true; break;
        default: break;
        }
    }
    // After the queue: an Enter already in it still catches its Alt.
    send_keys(h.keys.tick(SDL_GetTicks64()));
    if (h.dirty && SDL_GetTicks64() - h.last_render_ms >= h.host_period_ms * 3 / 4) render_now();
    trace_state();
    trace_counts();
}

void show(const uint8_t* rgb, int w, int hgt) {
    Host& h = H();
    if (!video_up()) return;
    h.picture.assign(rgb, rgb + size_t(w) * hgt * 3);
    h.pic_w = w;
    h.pic_h = hgt;
    h.dirty = true;
    ++h.pictures;
    // With vsync the host's refresh would block: show now only when a host
    // frame has gone by, else at the next event pump.
    if (SDL_GetTicks64() - h.last_render_ms >= h.host_period_ms * 3 / 4) render_now();
}

void hide_window(bool hidden) {
    Host& h = H();
    h.hidden = hidden;
    if (!h.window) return;
    if (hidden) {
        // The next program opens its window as the player left this one.
        note_window_state();
        save_settings();
        SDL_HideWindow(h.window);
    } else {
        SDL_ShowWindow(h.window);
        follow_settings_file();  // on the shown window: X applies fullscreen to mapped ones
    }
    send_keys(h.keys.release_all());
}

void mouse_capture(bool on) {
    H().mouse_captured = on;
    update_aim();
}

void pointer_visible(bool on) {
    Host& h = H();
    h.pointer_visible = on;
    if (h.video_up) {
        SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE);
        update_aim();
    }
}

bool audio_open() {
    Host& h = H();
    if (h.audio_up) return true;
    if (h.audio_failed) return false;
    // The sound libraries print their own lines while looking for a device;
    // the player gets one line from us instead.
    std::fflush(stderr);
    const int saved = ::dup(2);
    const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null_fd >= 0) ::dup2(null_fd, 2);
    bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (ok) {
        SDL_AudioSpec want{}, have{};
        want.freq = kAudioRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = kAudioPeriodFrames;
        want.callback = nullptr;  // queued: SDL's audio thread drains what we queue
        h.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        ok = h.audio != 0;
    }
    const std::string why = ok ? "" : SDL_GetError();
    if (saved >= 0 && null_fd >= 0) ::dup2(saved, 2);
    if (saved >= 0) ::close(saved);
    if (null_fd >= 0) ::close(null_fd);
    if (!ok) {
        h.audio_failed = true;
        std::fprintf(stderr, "%s: no sound device (%s); playing on without sound\n", program_label(),
                     why.empty() ? "none found" : why.c_str());
        return false;
    }
    SDL_PauseAudioDevice(h.audio, 0);
    h.audio_up = true;
    return true;
}

void audio_queue(const int16_t* frames, size_t count) {
    Host& h = H();
    if (h.audio_up) SDL_QueueAudio(h.audio, frames, Uint32(count * 4));
}

// Over the window when there is one; SDL opens the box without one too.
// The box is titled with the name of the program that could not go on.
void show_message(const std::string& line) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, program_label(), line.c_str(), H().window);
}

size_t audio_queued_frames() {
    Host& h = H();
    return h.audio_up ? SDL_GetQueuedAudioSize(h.audio) / 4 : 0;
}

// A scale the desktop cannot hold, or a bad setting, is said once for the
// whole game, by the program the player started (it may never open a window:
// kt2), and the programs it starts get what was settled instead.
void settle_window_environment() {
    if (const char* f = ::getenv("VOSK_FULLSCREEN"); f && *f && std::strcmp(f, "0") && std::strcmp(f, "1")) {
        std::fprintf(stderr, "%s: VOSK_FULLSCREEN=%s is neither 0 nor 1; the window opens as window.cfg says\n",
                     program_label(), f);
        ::unsetenv("VOSK_FULLSCREEN");
    }
    const char* env = ::getenv("VOSK_SCALE");
    if (!env || !*env) return;
    std::string why;
    choose_window_scale(env, 0, 0, 0, &why);  // refused without looking at the desktop
    if (!why.empty()) {
        std::fprintf(stderr, "%s\n", why.c_str());
        ::unsetenv("VOSK_SCALE");
        return;
    }
    if (init_video()) return;  // said when a window fails to open
    SDL_Rect usable{0, 0, 0, 0};
    const char* drv = SDL_GetCurrentVideoDriver();
    const bool real = drv && std::strcmp(drv, "offscreen") && std::strcmp(drv, "dummy");
    if (!real || SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    const int sc = choose_window_scale(env, 0, usable.w, usable.h, &why);
    if (why.empty()) return;
    std::fprintf(stderr, "%s\n", why.c_str());
    ::setenv("VOSK_SCALE", std::to_string(sc).c_str(), 1);
}

// At the program's end: only what the events have noted, no questions to a
// display that may be gone.
void keep_window_state() { save_settings(); }

void shutdown() {
    Host& h = H();
    if (h.audio_up) {
        SDL_CloseAudioDevice(h.audio);
        h.audio_up = false;
    }
    note_window_state();
    save_settings();
    if (h.texture) SDL_DestroyTexture(h.texture);
    if (h.renderer) SDL_DestroyRenderer(h.renderer);
    if (h.window) SDL_DestroyWindow(h.window);
    h.texture = nullptr;
    h.renderer = nullptr;
    h.window = nullptr;
    if (h.video_up || h.failed) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    h.video_up = false;
    h.failed = false;
    h.picture.clear();
}

}  // namespace host
}  // namespace detail
}  // namespace pc
