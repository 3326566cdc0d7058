// Inside the window module: the platform functions the window back end
// calls, passed on to the program that loaded it.
#include "platform/window_module.h"

namespace pc {
namespace detail {

namespace {
// Null until vosk_window_open stores the program's table. The forwarders below use it unchecked,
// so none may run earlier, and since only the pointer is kept, the table must outlive their use.
const PlatformCalls* g_calls = nullptr;
}  // namespace

Machine& m_raw() { return g_calls->m_raw(); }
Machine& m() { return g_calls->m(); }
void kbc_push(const std::vector<uint8_t>& bytes) { g_calls->kbc_push(bytes); }
void kbc_key(const std::vector<uint8_t>& bytes, Units quick) { g_calls->kbc_key(bytes, quick); }
const char* program_label() { return g_calls->program_label(); }
void mouse_place(int x, int y) { g_calls->mouse_place(x, y); }
void mouse_pointer_moved(int from_x, int from_y, int to_x, int to_y) {
    g_calls->mouse_pointer_moved(from_x, from_y, to_x, to_y);
}
void mouse_button(int button, bool down) { g_calls->mouse_button(button, down); }
void mark_user_quit() { g_calls->mark_user_quit(); }
void mark_no_window() { g_calls->mark_no_window(); }
bool write_host_file_whole(const std::string& host, const void* data, size_t size) {
    return g_calls->write_host_file_whole(host, data, size);
}

}  // namespace detail

void host_text_learn(uint8_t scan, int level, char ch) { detail::g_calls->host_text_learn(scan, level, ch); }
// A plain function pointer cannot say that it does not return, so the builtin tells the compiler;
// if the program's function came back, behaviour would be undefined.
void exit_program(int code) {
    detail::g_calls->exit_program(code);
    __builtin_unreachable();
}

}  // namespace pc

// C linkage keeps the name unmangled, so that dlsym finds it under the string in
// kWindowModuleOpen.
extern "C" __attribute__((visibility("default"))) const pc::detail::WindowCalls* vosk_window_open(
    const pc::detail::PlatformCalls* calls) {
    using namespace pc::detail;
    // The size is the first field, so it can be compared before the rest is relied on.
    if (!calls || calls->size != sizeof(PlatformCalls)) return nullptr;
    g_calls = calls;
    // Filled by position: the entries must keep the field order of WindowCalls. Static, because
    // the program holds the pointer after this returns.
    static const WindowCalls window = {
        sizeof(WindowCalls),
        host::pump,
        host::show,
        host::hide_window,
        host::mouse_capture,
        host::pointer_visible,
        host::audio_queue,
        host::audio_queued_frames,
        host::audio_open,
        host::settle_window_environment,
        host::keep_window_state,
        host::shutdown,
        host::show_message,
    };
    return &window;
}
