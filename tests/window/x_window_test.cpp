// The window back end under a real X server (Xvfb, mostly without a window
// manager): the size a window opens at, VOSK_SCALE, the settings kept
// between programs, the pointer and its motion, quick taps, and Alt+Enter
// typed through the server (xdotool).  Skipped when Xvfb (or xdotool, xprop, openbox for the tests
// that need them) is not installed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/headless_run.h"
#include "tests/support/scratch.h"
#include "tests/support/x_server.h"

namespace fs = std::filesystem;
using testing_support::on_path;
using testing_support::Process;
using testing_support::TempFolder;
using testing_support::wait_until;
using testing_support::XServer;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kWait = std::chrono::seconds(10);  // bound on every wait below

std::string read_text(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

struct WindowState {
    int w = 0, h = 0, x = 0, y = 0;
    bool fullscreen = false, shown = false, pointer = true, capture = false;
};

std::optional<WindowState> parse_state(const std::string& line) {
    WindowState s;
    int fs = 0, shown = 0, p = 0, c = 0;
    if (std::sscanf(line.c_str(), "size=%dx%d at=%d,%d fullscreen=%d shown=%d pointer=%d capture=%d", &s.w, &s.h, &s.x,
                    &s.y, &fs, &shown, &p, &c) != 8)
        return std::nullopt;
    s.fullscreen = fs, s.shown = shown, s.pointer = p, s.capture = c;
    return s;
}

// A test's X server, config folder and probe programs.
class XWindow : public ::testing::Test {
protected:
    void SetUp() override {
        xvfb_ = on_path("Xvfb");
        xdotool_ = on_path("xdotool");
        if (xvfb_.empty()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    }

    void start_server(int w, int h) {
        server_.emplace(xvfb_, w, h, dir_.path());
        ASSERT_FALSE(server_->display().empty()) << read_text(dir_ / "xvfb.err");
    }

    // A window manager on the server (frames, a work area), up once it runs
    // the command it is given after taking on the windows already there.  Its
    // check window on the root comes earlier: a window mapped in between is
    // never managed, and SDL waits for ever for it to be mapped.
    void start_window_manager(const std::string& wm, const std::string& xprop) {
        const auto env = testing_support::clean_environment({"DISPLAY=" + server_->display()});
        const std::string ready = "VOSK_TEST_WM_READY";
        wm_.emplace(std::vector<std::string>{wm, "--sm-disable", "--startup",
                                             xprop + " -root -f " + ready + " 32c -set " + ready + " 1"},
                    env, (dir_ / "wm.out").string(), (dir_ / "wm.err").string());
        ASSERT_TRUE(wait_until([&] {
            auto r = testing_support::spawn_and_capture(xprop, {"-root", ready}, env);
            return r.out.find("= 1") != std::string::npos;
        })) << "the window manager did not finish starting; "
            << read_text(dir_ / "wm.err");
    }

    // The window manager has framed the window `id` (xdotool's decimal id).
    bool wait_managed(const std::string& xprop, const std::string& id) {
        char hex[32];
        std::snprintf(hex, sizeof hex, "0x%lx", std::strtoul(id.c_str(), nullptr, 10));
        return wait_until([&] {
            auto r = testing_support::spawn_and_capture(
                xprop, {"-root", "_NET_CLIENT_LIST"},
                testing_support::clean_environment({"DISPLAY=" + server_->display()}));
            std::stringstream ss(r.out.substr(std::min(r.out.size(), r.out.find('#') + 1)));
            std::string w;
            while (ss >> w)
                if (w == hex || w == std::string(hex) + ",") return true;
            return false;
        });
    }

    fs::path config() const { return dir_ / "config"; }
    fs::path settings_file() const { return config() / "vosk" / "window.cfg"; }

    // The probe's window, `opt` as its third argument; `extra` environment.
    void open_window(const std::string& opt = "", const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {"window", (dir_ / ("scans" + std::to_string(runs_ + 1))).string()};
        if (!opt.empty()) args.push_back(opt);
        open_program("platform_probe", args, extra);
    }

    // One of the programs in the build's program folder, in a window.
    // `no_window`: it opens none itself (a child's is waited for instead).
    void open_program(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& extra, bool no_window = false) {
        ++runs_;
        program_ = program;
        trace_ = dir_ / ("trace" + std::to_string(runs_));
        scans_ = dir_ / ("scans" + std::to_string(runs_));
        err_ = dir_ / ("err" + std::to_string(runs_));
        std::vector<std::string> env = {"VOSK_BACKEND=sdl", "DISPLAY=" + server_->display(),
                                        "XDG_CONFIG_HOME=" + config().string(), "VOSK_WINDOW_TRACE=" + trace_.string(),
                                        "SDL_AUDIODRIVER=dummy"};
        env.insert(env.end(), extra.begin(), extra.end());
        std::vector<std::string> argv = {std::string(VOSK_BIN_DIR) + "/" + program};
        argv.insert(argv.end(), args.begin(), args.end());
        probe_.emplace(argv, testing_support::clean_environment(env), (dir_ / "out").string(), err_.string());
        ASSERT_TRUE(probe_->started());
        std::optional<int> ended;
        const bool shown = wait_until([&] {
            if (state(no_window)) return true;
            ended = probe_->wait_exit(std::chrono::milliseconds(0));
            return ended.has_value();
        });
        ASSERT_TRUE(shown && !ended) << program
                                     << (ended ? " ended with status " + std::to_string(*ended) +
                                                     " before its window appeared"
                                               : " has shown no window yet (still opening it)")
                                     << "; its stderr: " << err();
    }

    // The window's latest state as the program reports it (`child`: the
    // program it started, whose lines carry a name first).
    std::optional<WindowState> state(bool child = false) const {
        std::stringstream ss(read_text(trace_));
        std::string line;
        std::optional<WindowState> last;
        while (std::getline(ss, line)) {
            const size_t sp = line.find(' ');
            const bool childs = line.rfind("size=", 0) != 0;
            if (childs != child) continue;
            if (auto s = parse_state(child ? line.substr(sp + 1) : line)) last = s;
        }
        return last;
    }
    std::optional<WindowState> first_state() const {
        std::stringstream ss(read_text(trace_));
        std::string line;
        std::getline(ss, line);
        return parse_state(line);
    }
    bool wait_state(const std::function<bool(const WindowState&)>& ok, bool child = false) {
        return wait_until([&] {
            auto s = state(child);
            return s && ok(*s);
        });
    }

    // xdotool against the server; its output.
    std::string xdo(const std::vector<std::string>& args) {
        auto r = testing_support::spawn_and_capture(
            xdotool_, args, testing_support::clean_environment({"DISPLAY=" + server_->display()}));
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return r.out;
    }
    std::string window_id() {
        std::string id;
        wait_until([&] {
            auto r = testing_support::spawn_and_capture(
                xdotool_, {"search", "--onlyvisible", "--name", "vosk - " + program_},
                testing_support::clean_environment({"DISPLAY=" + server_->display()}));
            id = r.out.substr(0, r.out.find('\n'));
            return r.exit_code == 0 && !id.empty();
        });
        return id;
    }
    // Focuses the window and types, as a player would.
    void type(const std::vector<std::string>& keys) {
        const std::string id = window_id();
        ASSERT_FALSE(id.empty());
        xdo({"windowfocus", "--sync", id});
        std::vector<std::string> args = keys;
        xdo(args);
    }

    // Esc ends the probe; its exit code.
    int close_window() {
        if (!xdotool_.empty()) {
            type({"key", "Escape"});
        }
        auto code = probe_->wait_exit();
        EXPECT_TRUE(code.has_value()) << "the program did not end";
        return code.value_or(-1);
    }

    // The pictures the program's window got and the frames it drew, as the
    // trace last said (`child`: of the program it started).
    struct Counts {
        long pictures = -1, renders = -1;
    };
    Counts counts(bool child = false) const {
        std::stringstream ss(read_text(trace_));
        std::string line;
        Counts last;
        while (std::getline(ss, line)) {
            const size_t at = line.find("pictures=");
            if (at == std::string::npos || (at != 0) != child) continue;
            Counts c;
            if (std::sscanf(line.c_str() + at, "pictures=%ld renders=%ld", &c.pictures, &c.renders) == 2) last = c;
        }
        return last;
    }

    // The scan codes the program's INT 9 got, as "xx " each.
    std::string scans() const { return read_text(scans_); }
    std::string err() const { return read_text(err_); }

    TempFolder dir_{"xwindow"};
    std::string xvfb_, xdotool_;
    std::optional<XServer> server_;
    std::optional<Process> wm_;
    std::optional<Process> probe_;
    fs::path trace_, scans_, err_;
    std::string program_;
    int runs_ = 0;
};

#define NEED_XDOTOOL() \
    if (xdotool_.empty()) GTEST_SKIP() << "xdotool is not installed"

TEST_F(XWindow, OpensAtTheLargestWholeScaleThatFits) {
    NEED_XDOTOOL();
    // clang-format off
    struct Case {
        int w, h;
        int usable_h;  // a desktop panel's work area (0: the whole screen)
        int want_w, want_h;
    } cases[] = {
        {1366, 768, 0, 640, 480},     {1280, 1024, 0, 1280, 960},  {1680, 1050, 0, 1280, 960},
        {1920, 1080, 0, 1280, 960},   {3840, 2160, 0, 2560, 1920},
        {1280, 1024, 980, 640, 480},  // a panel leaves no room for the frame at scale 2
        {1920, 1080, 1040, 1280, 960},
    };
    // clang-format on
    const std::string xprop = on_path("xprop");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " usable " + std::to_string(c.usable_h));
        if (c.usable_h && xprop.empty()) continue;  // x11-utils not installed
        start_server(c.w, c.h);
        if (c.usable_h) {
            // What a desktop with a panel publishes.
            auto r = testing_support::spawn_and_capture(
                xprop,
                {"-root", "-f", "_NET_WORKAREA", "32cccc", "-set", "_NET_WORKAREA",
                 "0, 0, " + std::to_string(c.w) + ", " + std::to_string(c.usable_h)},
                testing_support::clean_environment({"DISPLAY=" + server_->display()}));
            ASSERT_EQ(r.exit_code, 0) << r.err;
        }
        ASSERT_NO_FATAL_FAILURE(open_window());
        auto s = state();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->w, c.want_w);
        EXPECT_EQ(s->h, c.want_h);
        // What the server holds, not only what the program believes.
        const std::string geo = xdo({"getwindowgeometry", window_id()});
        EXPECT_NE(geo.find("Geometry: " + std::to_string(c.want_w) + "x" + std::to_string(c.want_h)), std::string::npos)
            << geo;
        EXPECT_EQ(err(), "");
        EXPECT_EQ(close_window(), 0);
        server_.reset();
    }
}

TEST_F(XWindow, ScaleFromTheEnvironmentIsClampedOrRefusedWithOneLine) {
    NEED_XDOTOOL();
    struct Case {
        const char* scale;
        int want_w;
        const char* says;  // what the one line holds, "" for none
    } cases[] = {
        {"1", 640, ""},
        {"2", 1280, ""},
        {"5", 1280, "VOSK_SCALE=5 does not fit"},
        {"abc", 1280, "VOSK_SCALE=abc is not a whole number"},
        {"0", 1280, "VOSK_SCALE=0 is not a whole number"},
    };
    start_server(1920, 1080);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        ASSERT_NO_FATAL_FAILURE(open_window("", {std::string("VOSK_SCALE=") + c.scale}));
        EXPECT_EQ(state()->w, c.want_w);
        EXPECT_EQ(close_window(), 0);
        const std::string e = err();
        if (*c.says) {
            EXPECT_NE(e.find(c.says), std::string::npos) << e;
            EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
        } else {
            EXPECT_EQ(e, "");
        }
    }
}

// Started by a program that opens no window of its own (as kt2 starts the
// game's programs): the line is said once, by the program the player started,
// and the window opens as settled.
TEST_F(XWindow, SettingLinesAreSaidOnceForAWholeGame) {
    NEED_XDOTOOL();
    struct Case {
        const char* setting;
        int want_w;
        bool fullscreen;
        const char* says;
    } cases[] = {
        {"VOSK_SCALE=5", 1280, false, "VOSK_SCALE=5 does not fit"},
        {"VOSK_SCALE=x", 1280, false, "VOSK_SCALE=x is not a whole number"},
        {"VOSK_SCALE=1", 640, false, ""},
        {"VOSK_FULLSCREEN=yes", 1280, false, "VOSK_FULLSCREEN=yes is neither 0 nor 1"},
        {"VOSK_FULLSCREEN=1", 1920, true, ""},
    };
    start_server(1920, 1080);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        ASSERT_NO_FATAL_FAILURE(open_program(
            "platform_probe", {"run", "platform_probe", "window", (dir_ / "child-scans").string()}, {c.setting}, true));
        ASSERT_TRUE(wait_state([](const WindowState& s) { return s.shown; }, true)) << err();
        EXPECT_EQ(state(true)->w, c.want_w);
        EXPECT_EQ(state(true)->fullscreen, c.fullscreen);
        EXPECT_EQ(close_window(), 0);
        const std::string e = err();
        if (*c.says) {
            EXPECT_NE(e.find(c.says), std::string::npos) << e;
            EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
        } else {
            EXPECT_EQ(e, "");
        }
    }
}

TEST_F(XWindow, FullscreenChosenInOneProgramOpensTheNext) {
    NEED_XDOTOOL();
    start_server(1280, 1024);
    ASSERT_NO_FATAL_FAILURE(open_window());
    type({"key", "alt+Return"});
    ASSERT_TRUE(wait_state([](const WindowState& s) { return s.fullscreen; }));
    EXPECT_EQ(close_window(), 0);
    EXPECT_NE(read_text(settings_file()).find("fullscreen=1"), std::string::npos) << read_text(settings_file());

    ASSERT_NO_FATAL_FAILURE(open_window());
    auto s = first_state();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->fullscreen);
    EXPECT_EQ(s->w, 1280);
    EXPECT_EQ(s->h, 1024);
    // And back, at the size the scale gives; the next one opens as a window again.
    type({"key", "alt+Return"});
    ASSERT_TRUE(wait_state([](const WindowState& s) { return !s.fullscreen; }));
    EXPECT_TRUE(wait_state([](const WindowState& s) { return s.w == 1280 && s.h == 960; })) << read_text(trace_);
    EXPECT_EQ(close_window(), 0);
    ASSERT_NO_FATAL_FAILURE(open_window());
    EXPECT_FALSE(first_state()->fullscreen);
    EXPECT_EQ(first_state()->w, 1280);
    EXPECT_EQ(close_window(), 0);
}

// A program that starts another: its window is hidden meanwhile and, when
// it shows again, takes on what the player chose in the other's.
TEST_F(XWindow, ProgramBackFromAnotherTakesOnItsWindowChoice) {
    NEED_XDOTOOL();
    start_server(1280, 1024);
    ASSERT_NO_FATAL_FAILURE(open_window("child"));
    EXPECT_FALSE(state()->fullscreen);
    type({"key", "c"});
    ASSERT_TRUE(wait_state([](const WindowState& s) { return s.shown; }, true)) << read_text(trace_);
    xdo({"windowmove", "--sync", window_id(), "200", "40"});
    ASSERT_TRUE(wait_state([](const WindowState& s) { return s.x == 200 && s.y == 40; }, true));
    type({"key", "alt+Return"});
    ASSERT_TRUE(wait_state([](const WindowState& s) { return s.fullscreen; }, true));
    type({"key", "Escape"});
    // (Without a window manager the server leaves a fullscreen window's size
    // to SDL's guesses; only the state is checked.)
    EXPECT_TRUE(wait_state([](const WindowState& s) { return s.shown && s.fullscreen; })) << read_text(trace_);
    // And back to a window, at the size it had, where the other was.
    type({"key", "alt+Return"});
    EXPECT_TRUE(wait_state([](const WindowState& s) {
        return !s.fullscreen && s.w == 1280 && s.h == 960 && s.x == 200 && s.y == 40;
    })) << read_text(trace_);
    EXPECT_EQ(close_window(), 0);
}

TEST_F(XWindow, SettingsThatCannotBeWrittenAreSaidOnce) {
    NEED_XDOTOOL();
    start_server(1280, 1024);
    fs::create_directories(settings_file());  // a folder where the file goes
    ASSERT_NO_FATAL_FAILURE(open_window());
    for (bool fs : {true, false}) {
        type({"key", "alt+Return"});
        ASSERT_TRUE(wait_state([&](const WindowState& s) { return s.fullscreen == fs; }));
    }
    EXPECT_EQ(close_window(), 0);
    const std::string e = err();
    EXPECT_NE(e.find("cannot write the window settings '" + settings_file().string() + "'"), std::string::npos) << e;
    EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
}

TEST_F(XWindow, PositionIsKeptBetweenPrograms) {
    NEED_XDOTOOL();
    start_server(1920, 1080);
    fs::create_directories(settings_file().parent_path());
    std::ofstream(settings_file()) << "fullscreen=0\nscale=1\nx=100\ny=60\n";
    ASSERT_NO_FATAL_FAILURE(open_window());
    EXPECT_EQ(state()->w, 640);
    EXPECT_EQ(state()->x, 100);
    EXPECT_EQ(state()->y, 60);
    // Moved by the player: the next program opens there.
    xdo({"windowmove", "--sync", window_id(), "300", "200"});
    ASSERT_TRUE(wait_state([](const WindowState& s) { return s.x == 300 && s.y == 200; }));
    EXPECT_EQ(close_window(), 0);
    ASSERT_NO_FATAL_FAILURE(open_window());
    EXPECT_EQ(first_state()->x, 300);
    EXPECT_EQ(first_state()->y, 200);
    EXPECT_EQ(first_state()->w, 640);
    EXPECT_EQ(close_window(), 0);
    // A bigger window where a small one was left: moved in to show whole.
    std::ofstream(settings_file()) << "fullscreen=0\nscale=0\nx=1500\ny=700\n";
    ASSERT_NO_FATAL_FAILURE(open_window());
    EXPECT_EQ(first_state()->w, 1280);
    EXPECT_EQ(first_state()->x, 1920 - 1280);
    EXPECT_EQ(first_state()->y, 1080 - 960 - 32);
    EXPECT_EQ(close_window(), 0);
}

// With a window manager's frames: a window opens where the last one was
// left, and comes back there from fullscreen.
TEST_F(XWindow, UnderAWindowManagerTheWindowKeepsItsPlace) {
    NEED_XDOTOOL();
    const std::string wm = on_path("openbox"), xprop = on_path("xprop");
    if (wm.empty() || xprop.empty()) GTEST_SKIP() << "openbox or xprop is not installed";
    start_server(1920, 1080);
    ASSERT_NO_FATAL_FAILURE(start_window_manager(wm, xprop));
    ASSERT_NO_FATAL_FAILURE(open_window());
    EXPECT_EQ(state()->w, 1280);  // frame and title bar fit at scale 2
    EXPECT_EQ(state()->h, 960);
    const std::string id = window_id();
    ASSERT_FALSE(id.empty()) << "the window is not shown; " << read_text(trace_);
    ASSERT_TRUE(wait_managed(xprop, id)) << "the window manager has not framed the window; "
                                         << read_text(dir_ / "wm.err");
    xdo({"windowmove", "--sync", id, "150", "30"});
    // The frame's corner goes there; the picture sits inside the frame.
    ASSERT_TRUE(wait_state([](const WindowState& s) { return s.x >= 150 && s.x < 170 && s.y >= 30 && s.y < 70; }))
        << read_text(trace_);
    const WindowState left = *state();
    type({"key", "alt+Return"});
    ASSERT_TRUE(wait_state([](const WindowState& s) { return s.fullscreen; }));
    type({"key", "alt+Return"});
    EXPECT_TRUE(wait_state([&](const WindowState& s) {
        return !s.fullscreen && s.x == left.x && s.y == left.y && s.w == 1280 && s.h == 960;
    })) << read_text(trace_);
    EXPECT_EQ(close_window(), 0);
    ASSERT_NO_FATAL_FAILURE(open_window());
    EXPECT_TRUE(wait_state([&](const WindowState& s) { return s.x == left.x && s.y == left.y; })) << read_text(trace_);
    EXPECT_EQ(close_window(), 0);
}

// A display that goes away under an open window ends the program with one
// line of its own, not Xlib's.
TEST_F(XWindow, DisplayGoneEndsTheProgramWithOneLine) {
    start_server(1280, 1024);
    ASSERT_NO_FATAL_FAILURE(open_window());
    const std::string display = server_->display();
    server_.reset();
    EXPECT_EQ(probe_->wait_exit(), std::optional<int>(1));
    EXPECT_EQ(err(), "platform_probe: the display " + display + " went away\n");
}

TEST_F(XWindow, EnvironmentOverridesAreForOneRunOnly) {
    NEED_XDOTOOL();
    start_server(1920, 1080);
    ASSERT_NO_FATAL_FAILURE(open_window("", {"VOSK_SCALE=1"}));
    EXPECT_EQ(state()->w, 640);
    EXPECT_EQ(close_window(), 0);
    ASSERT_NO_FATAL_FAILURE(open_window("", {"VOSK_FULLSCREEN=1"}));
    EXPECT_TRUE(state()->fullscreen);
    EXPECT_EQ(close_window(), 0);
    // Neither reached the settings file.
    ASSERT_NO_FATAL_FAILURE(open_window());
    EXPECT_FALSE(first_state()->fullscreen);
    EXPECT_EQ(first_state()->w, 1280);
    EXPECT_EQ(close_window(), 0);
}

TEST_F(XWindow, PointerHiddenCapturedOrShown) {
    NEED_XDOTOOL();
    struct Case {
        const char* opt;
        bool pointer, capture;
    } cases[] = {
        {"", false, false},             // the game's programs
        {"mouse", false, true},         // a program that uses the mouse: the shooting stages
        {"pointer", true, false},       // dialog-style programs
        {"mousepointer", true, false},  // a dialog that uses the mouse: it follows the pointer
    };
    start_server(1280, 1024);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opt);
        ASSERT_NO_FATAL_FAILURE(open_window(c.opt));
        window_id();
        xdo({"windowfocus", "--sync", window_id()});
        EXPECT_TRUE(wait_state([&](const WindowState& s) { return s.pointer == c.pointer && s.capture == c.capture; }))
            << read_text(trace_);
        EXPECT_EQ(close_window(), 0);
    }
}

// The game's own programs: the pointer hidden over the mission, captured by
// a shooting stage, shown by the setup dialog.
TEST_F(XWindow, GameProgramsHideCaptureOrShowThePointer) {
    const fs::path demo = VOSK_DEMO_DIR;
    if (!fs::exists(demo / "d" / "KT" / "a1.kte")) GTEST_SKIP() << "demo data not built";
    testing_support::copy_demo_drives(demo, dir_ / "drives");
    std::vector<std::string> game;
    for (const std::string& e : testing_support::game_environment(dir_ / "drives", "", "300"))
        if (e.rfind("VOSK_BACKEND=", 0) && e.rfind("VOSK_KEYS=", 0) && e.rfind("VOSK_MAX_VTIME=", 0)) game.push_back(e);
    struct Case {
        const char* program;
        std::vector<std::string> args;
        bool pointer, capture;
    } cases[] = {
        {"ktmain", {"2", "vosk"}, false, false},
        {"ktli0", {"vosk"}, false, true},
        {"setupwiz", {}, true, false},
    };
    start_server(1280, 1024);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        std::vector<std::string> env = game;
        if (std::string(c.program) == "setupwiz")  // started from the disc's top folder
            for (auto& e : env)
                if (e.rfind("VOSK_START=", 0) == 0) e = "VOSK_START=D:\\";
        ASSERT_NO_FATAL_FAILURE(open_program(c.program, c.args, env));
        if (!xdotool_.empty()) xdo({"windowfocus", "--sync", window_id()});
        EXPECT_TRUE(wait_state([&](const WindowState& s) { return s.pointer == c.pointer && s.capture == c.capture; }))
            << read_text(trace_) << err();
        probe_.reset();  // ended by its id
    }
}

// The scan codes of a "times" log as (code, machine microseconds).
std::vector<std::pair<int, long long>> timed_scans(const std::string& log) {
    std::vector<std::pair<int, long long>> out;
    std::stringstream ss(log);
    std::string tok;
    while (ss >> tok) {
        unsigned code = 0;
        long long us = 0;
        if (std::sscanf(tok.c_str(), "%x@%lld", &code, &us) == 2) out.push_back({int(code), us});
    }
    return out;
}

// A tap too quick for a program that looks at its key table once a
// simulation step is still seen down for one: Alt too, which the window
// holds back for Alt+Enter.
TEST_F(XWindow, QuickTapIsSeenDownForASimulationStep) {
    NEED_XDOTOOL();
    struct Case {
        const char* key;
        int make;
        const char* hold;  // seconds between press and release
    } cases[] = {
        {"Alt_L", 0x38, "0.03"}, {"Alt_L", 0x38, "0.05"}, {"Alt_L", 0x38, "0.1"},
        {"a", 0x1E, "0.03"},     {"a", 0x1E, "0.05"},     {"a", 0x1E, "0.1"},
    };
    start_server(1280, 1024);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " held " + c.hold + " s");
        ASSERT_NO_FATAL_FAILURE(open_window("times"));
        type({"keydown", c.key, "sleep", c.hold, "keyup", c.key});
        ASSERT_TRUE(wait_until([&] { return timed_scans(scans()).size() >= 2; })) << scans();
        const auto seen = timed_scans(scans());
        EXPECT_EQ(seen[0].first, c.make) << scans();
        EXPECT_EQ(seen[1].first, c.make | 0x80) << scans();
        EXPECT_GE(seen[1].second - seen[0].second, 69999) << scans();  // 70 ms of machine time
        EXPECT_EQ(close_window(), 0);
    }
}

// Typed fast, every key goes down in order, and a key pressed again while
// its release waits is first let go.
TEST_F(XWindow, FastTypingKeepsEveryKey) {
    NEED_XDOTOOL();
    start_server(1280, 1024);
    ASSERT_NO_FATAL_FAILURE(open_window("times"));
    type({"type", "--delay", "10", "aab"});
    ASSERT_TRUE(wait_until([&] { return timed_scans(scans()).size() >= 6; })) << scans();
    std::vector<int> makes;
    std::map<int, bool> down;
    for (const auto& [code, us] : timed_scans(scans())) {
        const int key = code & 0x7F;
        const bool up = code & 0x80;
        EXPECT_NE(down[key], !up) << "two " << (up ? "releases" : "presses") << " of " << key
                                  << " in a row: " << scans();
        down[key] = !up;
        if (!up) makes.push_back(code);
    }
    EXPECT_EQ(makes, (std::vector<int>{0x1E, 0x1E, 0x30})) << scans();
    EXPECT_EQ(close_window(), 0);
}

// A program that aims with the mouse (the shooting stages' crosshair) moves
// it by the pointer's change of place over the picture, in the mode's pixels
// (320 x 200): a pointer that jumps (xdotool) aims one for one, the first
// move too, and the pointer stays in the window.
TEST_F(XWindow, MouseMotionIsThePointersChangeOverThePicture) {
    NEED_XDOTOOL();
    start_server(1280, 1024);
    ASSERT_NO_FATAL_FAILURE(open_window("mousemotion"));
    const std::string id = window_id();
    xdo({"windowfocus", "--sync", id});
    ASSERT_TRUE(wait_state([](const WindowState& s) { return s.capture; })) << read_text(trace_);
    // The window at scale 2, centred: screen (x, y) is picture (x / 4, (y - 32) * 200 / 960).
    ASSERT_EQ(state()->w, 1280);
    ASSERT_EQ(state()->h, 960);
    ASSERT_EQ(state()->x, 0);
    ASSERT_EQ(state()->y, 32);
    // Sums of the motion counts so far.
    auto motion = [&] {
        std::pair<long, long> sum{0, 0};
        std::stringstream ss(scans());
        std::string tok;
        while (ss >> tok) {
            int dx = 0, dy = 0;
            if (std::sscanf(tok.c_str(), "m%d,%d", &dx, &dy) == 2) sum.first += dx, sum.second += dy;
        }
        return sum;
    };
    // The counts once no more motion comes for a while.
    auto settled = [&] {
        auto last = motion();
        for (int i = 0; i < 100; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            const auto now = motion();
            if (now == last) break;
            last = now;
        }
        return last;
    };
    auto pointer = [&] {
        int x = -1, y = -1;
        std::sscanf(xdo({"getmouselocation"}).c_str(), "x:%d y:%d", &x, &y);
        return std::pair<int, int>{x, y};
    };
    // The pointer starts from the picture's middle, (160, 100).
    EXPECT_EQ(pointer(), (std::pair<int, int>{640, 512}));
    struct Step {
        const char* what;
        std::vector<std::string> move;
        long dx, dy;
    } steps[] = {
        {"the first move, to A (100, 50)", {"mousemove", "--sync", "400", "272"}, -60, -50},
        {"to B (250, 150)", {"mousemove", "--sync", "1000", "752"}, 150, 100},
        {"to B again", {"mousemove", "1000", "752"}, 0, 0},  // --sync would wait for a motion
        {"back to A", {"mousemove", "--sync", "400", "272"}, -150, -100},
        {"to the middle", {"mousemove", "--sync", "640", "512"}, 60, 50},
        {"by (40, -24): (10, -5)", {"mousemove_relative", "--sync", "--", "40", "-24"}, 10, -5},
        {"past the window's bottom right: kept at its last pixel", {"mousemove", "1279", "1020"}, 319 - 170, 199 - 95},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const auto before = settled();
        xdo(s.move);
        if (s.dx || s.dy) {
            ASSERT_TRUE(wait_until([&] { return motion() != before; })) << scans();
        }
        const auto after = settled();
        EXPECT_EQ(after.first - before.first, s.dx) << scans();
        EXPECT_EQ(after.second - before.second, s.dy) << scans();
    }
    EXPECT_EQ(pointer(), (std::pair<int, int>{1279, 991}));
    EXPECT_EQ(close_window(), 0);
}

// The ids of the message boxes on the server (windows titled with the
// program's name), by xwininfo.
std::vector<std::string> message_boxes(const std::string& xwininfo, const std::string& display,
                                       const std::string& program) {
    auto r = testing_support::spawn_and_capture(xwininfo, {"-root", "-tree"},
                                                testing_support::clean_environment({"DISPLAY=" + display}));
    std::vector<std::string> ids;
    std::stringstream ss(r.out);
    std::string line;
    while (std::getline(ss, line)) {
        const size_t at = line.find("0x");
        if (at != std::string::npos && line.find(" \"" + program + "\": (") != std::string::npos)
            ids.push_back(line.substr(at, line.find(' ', at) - at));
    }
    return ids;
}

// A program that cannot go on, started without a terminal (a desktop
// menu's entry), says so in a message box too, titled with its name: once
// for the whole game, however many of its programs end so; never headless
// or when stderr is a terminal.
TEST_F(XWindow, RefusalWithoutATerminalIsShownOnceInAMessageBox) {
    NEED_XDOTOOL();
    const std::string xwininfo = on_path("xwininfo");
    if (xwininfo.empty()) GTEST_SKIP() << "xwininfo is not installed (Debian package x11-utils)";
    start_server(1280, 1024);
    const std::string probe = std::string(VOSK_BIN_DIR) + "/platform_probe";
    auto env = [&](const std::string& backend) {
        return testing_support::clean_environment({"VOSK_BACKEND=" + backend, "DISPLAY=" + server_->display(),
                                                   "HOME=" + dir_.path().string(),
                                                   "XDG_CONFIG_HOME=" + config().string(), "SDL_AUDIODRIVER=dummy"});
    };
    const fs::path err = dir_ / "refusal.err";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int lines;  // on stderr: every program that ended says so there
    } cases[] = {
        {"one program", {"fatal", "no data"}, 1},
        {"two children, then their parent", {"runfatal", "2", "platform_probe", "fatal", "no data"}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> argv = {probe};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        Process p(argv, env("sdl"), (dir_ / "out").string(), err.string());
        ASSERT_TRUE(p.started());
        std::vector<std::string> boxes;
        ASSERT_TRUE(wait_until([&] {
            return !(boxes = message_boxes(xwininfo, server_->display(), "platform_probe")).empty();
        })) << read_text(err);
        EXPECT_EQ(boxes.size(), 1u);
        xdo({"windowfocus", "--sync", boxes[0]});
        xdo({"key", "Return"});
        // A second box would keep the game waiting.
        EXPECT_EQ(p.wait_exit(), std::optional<int>(1)) << read_text(err);
        EXPECT_TRUE(message_boxes(xwininfo, server_->display(), "platform_probe").empty());
        const std::string e = read_text(err);
        int said = 0;
        for (size_t at = 0; (at = e.find("platform_probe: ", at)) != std::string::npos; ++at) ++said;
        EXPECT_EQ(said, c.lines) << e;
        EXPECT_NE(e.find("platform_probe: no data\n"), std::string::npos) << e;
    }
    // Headless, or with a terminal to read stderr: the line alone.
    const int pty = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(pty, 0);
    ASSERT_EQ(::grantpt(pty), 0);
    ASSERT_EQ(::unlockpt(pty), 0);
    const std::string terminal = ::ptsname(pty);
    for (const auto& [backend, to] : {std::pair<std::string, std::string>{"headless", err.string()},
                                      std::pair<std::string, std::string>{"sdl", terminal}}) {
        SCOPED_TRACE(backend + " to " + to);
        Process p({probe, "fatal", "no data"}, env(backend), (dir_ / "out").string(), to);
        EXPECT_EQ(p.wait_exit(), std::optional<int>(1));
        EXPECT_TRUE(message_boxes(xwininfo, server_->display(), "platform_probe").empty());
    }
    ::close(pty);
}

TEST_F(XWindow, AltEnterTypedReachesNoGameKey) {
    NEED_XDOTOOL();
    struct Case {
        const char* name;
        std::vector<std::string> keys;
    } cases[] = {
        {"left alt, enter", {"key", "alt+Return"}},
        {"right alt, keypad enter", {"key", "108+104"}},  // by key code: xdotool adds Left Alt to Alt_R
        // A player's hands: Alt first, Enter a tenth of a second later.
        {"alt held, then enter", {"keydown", "Alt_L", "sleep", "0.1", "key", "Return", "keyup", "Alt_L"}},
    };
    start_server(1280, 1024);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(open_window());
        const bool was = state()->fullscreen;
        type(c.keys);
        EXPECT_TRUE(wait_state([&](const WindowState& s) { return s.fullscreen != was; })) << read_text(trace_);
        // Alt alone afterwards still reaches the game.
        type({"key", "alt"});
        EXPECT_TRUE(wait_until([&] { return scans().find("b8 ") != std::string::npos; })) << scans();
        EXPECT_EQ(close_window(), 0);
        // Esc's release may come before the program ends or not.
        const std::string seen = scans();
        EXPECT_TRUE(seen == "38 b8 01 " || seen == "38 b8 01 81 ") << seen;
    }
}

// A program presenting the same picture over and over hands the window
// nothing new and the window draws nothing; a changed picture is drawn, and
// so is the kept one whenever the desktop needs it: a new size, the window
// mapped again, the window shown again after a program it started.
TEST_F(XWindow, AnUnchangedPictureIsDrawnOnlyWhenTheDesktopNeedsIt) {
    NEED_XDOTOOL();
    start_server(1280, 1024);
    ASSERT_NO_FATAL_FAILURE(open_window("still child"));
    const auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
    settle();  // some 20 presents of the same picture
    EXPECT_EQ(counts().pictures, 1) << read_text(trace_);
    type({"key", "n"});
    EXPECT_TRUE(wait_until([&] { return counts().pictures == 2; })) << read_text(trace_);
    settle();
    EXPECT_EQ(counts().pictures, 2) << read_text(trace_);

    struct Case {
        const char* name;
        std::function<void(const std::string& id)> act;
    } cases[] = {
        {"resized",
         [&](const std::string& id) {
             xdo({"windowsize", "--sync", id, "700", "500"});
         }},
        {"mapped again",
         [&](const std::string& id) {
             xdo({"windowunmap", "--sync", id});
             xdo({"windowmap", "--sync", id});
         }},
        {"back from a child",
         [&](const std::string&) {
             type({"key", "c"});
             ASSERT_TRUE(wait_until([&] { return counts(true).renders > 0; })) << read_text(trace_);
             type({"key", "Escape"});  // into the child's window, the one shown
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Counts before = counts();
        c.act(window_id());
        EXPECT_TRUE(wait_until([&] { return counts().renders > before.renders; })) << read_text(trace_);
        EXPECT_EQ(counts().pictures, 2) << read_text(trace_);
    }
    EXPECT_EQ(close_window(), 0);
}

}  // namespace
