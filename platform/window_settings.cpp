/*
 * Keeps the window's fullscreen flag, scale and position in a small key=value text file, and works
 * out the scale a window opens at. Loading finds the path, reads the whole file and parses it;
 * saving formats the settings and hands the text to write_host_file_whole. Input that is absent or
 * malformed falls back to defaults instead of raising an error. The scale choice touches no file:
 * it weighs an environment value, a saved value and the usable desktop size.
 */
#include "platform/window_settings.h"

#include "platform/machine.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace pc::detail {

namespace {

// A window's frame and the desktop's panels take some room around the picture.
constexpr int kFrameW = 0, kFrameH = 32;

// The whole string must be consumed: "-5" passes, while "2x", "+2", " 2" and an int overflow fail.
// Use *out only after true, since "2x" still stores 2.
bool whole_number(const std::string& s, int* out) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = b + s.size();
    auto [p, ec] = std::from_chars(b, e, *out);
    return ec == std::errc() && p == e;
}

// The tighter side decides: 1920x1080 gives min(1920/640, 1048/480) = min(3, 2) = 2. Never below
// 1, even when the size is unknown or too small.
int largest_fitting(int usable_w, int usable_h) {
    if (usable_w <= 0 || usable_h <= 0) return 1;
    int n = std::min((usable_w - kFrameW) / 640, (usable_h - kFrameH) / 480);
    return n < 1 ? 1 : n;
}

}  // namespace

std::string window_settings_path() {
    std::string base;
    if (const char* x = ::getenv("XDG_CONFIG_HOME"); x && *x) base = x;
    else if (const char* h = ::getenv("HOME"); h && *h) base = std::string(h) + "/.config";
    else return "";
    return base + "/vosk/window.cfg";
}

// Bad lines and unknown keys are skipped one by one, so the rest still counts. The last valid line
// for a key wins.
WindowSettings parse_window_settings(const std::string& text) {
    WindowSettings s;
    std::istringstream in(text);
    std::string line;
    bool have_x = false, have_y = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        int v = 0;
        if (!whole_number(value, &v)) continue;
        if (key == "fullscreen" && (v == 0 || v == 1)) s.fullscreen = v == 1;
        else if (key == "scale" && v >= 0 && v <= 16) s.scale = v;
        else if (key == "x") s.x = v, have_x = true;
        else if (key == "y") s.y = v, have_y = true;
    }
    // A position needs both halves; a lone x or y is dropped and zeroed. Negative coordinates are
    // accepted.
    s.has_position = have_x && have_y;
    if (!s.has_position) s.x = s.y = 0;
    return s;
}

std::string format_window_settings(const WindowSettings& s) {
    std::string t = "# vosk window settings\n";
    t += "fullscreen=" + std::to_string(s.fullscreen ? 1 : 0) + "\n";
    t += "scale=" + std::to_string(s.scale) + "\n";
    if (s.has_position) t += "x=" + std::to_string(s.x) + "\ny=" + std::to_string(s.y) + "\n";
    return t;
}

WindowSettings load_window_settings() {
    const std::string path = window_settings_path();
    if (path.empty()) return {};
    std::error_code ec;
    // With the error_code overload a failed lookup does not throw; it ends in defaults like a
    // missing file.
    if (!fs::is_regular_file(path, ec)) return {};
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return parse_window_settings(ss.str());
}

bool save_window_settings(const WindowSettings& s) {
    const std::string path = window_settings_path();
    if (path.empty()) return false;
    std::error_code ec;
    // ec goes unread; the result returned is that of the write alone.
    fs::create_directories(fs::path(path).parent_path(), ec);
    const std::string text = format_window_settings(s);
    return write_host_file_whole(path, text.data(), text.size());
}

// The environment goes before the saved scale, and a saved 0 means the largest that fits. *message
// is set only over an environment value, so a saved scale that is too large shrinks silently.
int choose_window_scale(const char* env, int saved, int usable_w, int usable_h, std::string* message) {
    const int fits = largest_fitting(usable_w, usable_h);
    int want = 0;
    std::string source;
    if (env && *env) {
        int v = 0;
        if (!whole_number(env, &v) || v < 1 || v > 16) {
            if (message)
                *message = std::string(program_label()) + ": VOSK_SCALE=" + env +
                           " is not a whole number from 1 to 16; the window takes the largest size that fits";
            return saved > 0 ? std::min(saved, fits) : fits;
        }
        want = v;
        source = std::string("VOSK_SCALE=") + env;
    } else if (saved > 0) {
        want = saved;
    }
    if (want <= 0) return fits;
    // An unknown desktop size must not cap the request: "4" gives 2 on 1920x1080, but stays 4 when
    // the usable size is 0x0.
    if (want > fits && usable_w > 0 && usable_h > 0) {
        if (message && !source.empty())
            *message = std::string(program_label()) + ": " + source + " does not fit the desktop (" +
                       std::to_string(usable_w) + "x" + std::to_string(usable_h) + "); the window opens at scale " +
                       std::to_string(fits);
        return fits;
    }
    return want;
}

}  // namespace pc::detail
