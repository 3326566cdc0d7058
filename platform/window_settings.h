// The player's window choices (fullscreen, scale, position), kept between
// programs and between games in $XDG_CONFIG_HOME/vosk/window.cfg
// (~/.config/vosk/window.cfg).  VOSK_SCALE and VOSK_FULLSCREEN override the
// file for one run.
#pragma once

#include <string>

namespace pc::detail {

struct WindowSettings {
    bool fullscreen = false;
    int scale = 0;  // 0: the largest that fits the desktop
    bool has_position = false;
    int x = 0, y = 0;
    bool operator==(const WindowSettings&) const = default;
};

// "" when neither XDG_CONFIG_HOME nor HOME is set.
std::string window_settings_path();
// Unknown lines and bad values are passed over.
WindowSettings parse_window_settings(const std::string& text);
std::string format_window_settings(const WindowSettings& s);
// The file (defaults when missing or unreadable).
WindowSettings load_window_settings();
// Written whole (temporary file, then rename); false on failure.
bool save_window_settings(const WindowSettings& s);

// The scale a window opens at.  `env` is VOSK_SCALE (null or "" when
// unset), `saved` the settings' scale, `usable_w`/`usable_h` the desktop
// area a window can use (0 when unknown).  `message` gets one line when the
// request was refused or cut down, else stays empty.
int choose_window_scale(const char* env, int saved, int usable_w, int usable_h, std::string* message);

}  // namespace pc::detail
