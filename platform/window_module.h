// The window back end is a module of its own (vosk_window.so, next to the
// programs), loaded when a program first needs a window or a sound device:
// a program that never opens one does not load SDL.  The two sides meet
// through these tables only; the module takes nothing else from the program.
#pragma once

#include "platform/machine.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pc::detail {

// What the module calls in the program.
struct PlatformCalls {
    size_t size;  // sizeof(PlatformCalls): both sides come from one build
    Machine& (*m_raw)();
    Machine& (*m)();
    void (*kbc_push)(const std::vector<uint8_t>& bytes);
    void (*kbc_key)(const std::vector<uint8_t>& bytes, Units quick);
    void (*host_text_learn)(uint8_t scan, int level, char ch);
    void (*mouse_place)(int x, int y);
    void (*mouse_pointer_moved)(int from_x, int from_y, int to_x, int to_y);
    void (*mouse_button)(int button, bool down);
    void (*mark_user_quit)();
    void (*mark_no_window)();
    void (*exit_program)(int code);
    bool (*write_host_file_whole)(const std::string& host, const void* data, size_t size);
    const char* (*program_label)();
};

// What the program calls in the module: the host:: functions of machine.h
// that need SDL.
struct WindowCalls {
    size_t size;  // sizeof(WindowCalls)
    void (*pump)();
    void (*show)(const uint8_t* rgb, int w, int h);
    void (*hide_window)(bool hidden);
    void (*mouse_capture)(bool on);
    void (*pointer_visible)(bool on);
    void (*audio_queue)(const int16_t* frames, size_t count);
    size_t (*audio_queued_frames)();
    bool (*audio_open)();
    void (*settle_window_environment)();
    void (*keep_window_state)();
    void (*shutdown)();
    void (*show_message)(const std::string& line);
};

// The module's one exported function; null when `calls` is not of its build.
using WindowModuleOpen = const WindowCalls* (*)(const PlatformCalls* calls);
inline constexpr const char* kWindowModuleFile = "vosk_window.so";
inline constexpr const char* kWindowModuleOpen = "vosk_window_open";

}  // namespace pc::detail
