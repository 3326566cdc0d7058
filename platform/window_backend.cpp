// The program's side of the window back end: the module with SDL is loaded
// at the first picture shown or sound device opened.  Until then the calls
// that only set state are kept and handed on when it loads.
#include "platform/window_module.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace pc {
namespace detail {

void mark_user_quit();
void mark_no_window();

namespace {

const WindowCalls* g_window = nullptr;
bool g_tried = false;
std::string g_why;  // why the module did not load
bool g_pointer = false, g_capture = false, g_hidden = false;
bool g_said_no_sound = false;

const PlatformCalls kPlatform = {
    sizeof(PlatformCalls),
    m_raw,
    m,
    kbc_push,
    kbc_key,
    host_text_learn,
    mouse_place,
    mouse_pointer_moved,
    mouse_button,
    mark_user_quit,
    mark_no_window,
    exit_program,
    write_host_file_whole,
    program_label,
};

const WindowCalls* window() {
    if (g_window || g_tried) return g_window;
    g_tried = true;
    const std::string path = executable_folder() + "/" + kWindowModuleFile;
    void* lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* e = ::dlerror();
        g_why = e ? e : path;
        return nullptr;
    }
    const auto open = reinterpret_cast<WindowModuleOpen>(::dlsym(lib, kWindowModuleOpen));
    const WindowCalls* w = open ? open(&kPlatform) : nullptr;
    if (!w || w->size != sizeof(WindowCalls)) {
        g_why = path + " is not of this build";
        return nullptr;
    }
    g_window = w;
    if (g_hidden) w->hide_window(true);
    if (g_capture) w->mouse_capture(true);
    if (g_pointer) w->pointer_visible(true);
    return w;
}

}  // namespace

namespace host {

void pump() {
    if (g_window) g_window->pump();
}

void show(const uint8_t* rgb, int w, int h) {
    if (const WindowCalls* win = window()) return win->show(rgb, w, h);
    std::fprintf(stderr, "%s: cannot open a window (%s); VOSK_BACKEND=headless runs without one\n", program_label(),
                 g_why.c_str());
    mark_no_window();  // the programs that started this one end too, without a word
    exit_program(1);
}

void refresh() { video_auto_refresh(); }

void hide_window(bool hidden) {
    g_hidden = hidden;
    if (g_window) g_window->hide_window(hidden);
}

void mouse_capture(bool on) {
    g_capture = on;
    if (g_window) g_window->mouse_capture(on);
}

void pointer_visible(bool on) {
    g_pointer = on;
    if (g_window) g_window->pointer_visible(on);
}

void audio_queue(const int16_t* frames, size_t count) {
    if (g_window) g_window->audio_queue(frames, count);
}

size_t audio_queued_frames() { return g_window ? g_window->audio_queued_frames() : 0; }

bool audio_open() {
    if (const WindowCalls* win = window()) return win->audio_open();
    if (g_said_no_sound) return false;
    g_said_no_sound = true;
    std::fprintf(stderr, "%s: no sound device (%s); playing on without sound\n", program_label(), g_why.c_str());
    return false;
}

// Only a scale or fullscreen choice for this run needs settling.
void settle_window_environment() {
    const char* scale = ::getenv("VOSK_SCALE");
    const char* full = ::getenv("VOSK_FULLSCREEN");
    if (!(scale && *scale) && !(full && *full)) return;
    if (const WindowCalls* win = window()) win->settle_window_environment();
}

void keep_window_state() {
    if (g_window) g_window->keep_window_state();
}

void shutdown() {
    if (g_window) g_window->shutdown();
}

// The line is on stderr already; without the module there is no box.
void show_message(const std::string& line) {
    if (const WindowCalls* win = window()) win->show_message(line);
}

}  // namespace host
}  // namespace detail

void show_pointer(bool on) {
    if (!detail::m().headless) detail::host::pointer_visible(on);
}

}  // namespace pc
