// window_bench: what a program costs while it waits at a screen in a 2x
// window on a virtual X server (Xvfb, 1280 x 1024, software OpenGL): the
// share of a core it uses, and the pictures the window got and the frames it
// drew a second (from VOSK_WINDOW_TRACE).  The title menu, the installer's
// menu and the setup dialog do not change (goal: at most 5% of a core); the
// hall's turning model does (at most one picture and one frame a refresh).
//
//   window_bench [seconds per program, default 10] [program folder]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/headless_run.h"
#include "tests/support/x_server.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing_support::on_path;
using testing_support::Process;
using testing_support::XServer;

namespace {

std::string read_text(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// User and system time of a process so far, in seconds; -1 when it is gone.
double cpu_seconds(pid_t pid) {
    const std::string s = read_text("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = s.rfind(')');
    if (close == std::string::npos) return -1;
    std::stringstream ss(s.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; ss >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) {
            stime = std::stoull(field);
            break;
        }
    }
    return double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
}

struct Counts {
    long pictures = -1, renders = -1;
};

// The window's last "pictures= renders=" line of the top program.
Counts counts(const fs::path& trace) {
    std::stringstream ss(read_text(trace));
    Counts last;
    for (std::string line; std::getline(ss, line);) {
        Counts c;
        if (std::sscanf(line.c_str(), "pictures=%ld renders=%ld", &c.pictures, &c.renders) == 2) last = c;
    }
    return last;
}

struct Case {
    const char* name;
    const char* program;
    std::vector<std::string> args;
    const char* start;  // VOSK_START
    bool still;         // a screen that does not change
};

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 10.0;
    const std::string bin = argc > 2 ? argv[2] : VOSK_BIN_DIR;
    const std::string xvfb = on_path("Xvfb");
    if (xvfb.empty()) {
        std::printf("window_bench: Xvfb is not installed (Debian package xvfb); nothing measured\n");
        return 0;
    }
    const fs::path demo = VOSK_DEMO_DIR;
    if (!fs::exists(demo / "d" / "KT" / "a1.kte")) {
        std::printf("window_bench: the demo data is not built; nothing measured\n");
        return 1;
    }
    const fs::path dir = fs::temp_directory_path() / ("vosk-window-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    testing_support::copy_demo_drives(demo, dir);
    std::optional<XServer> server;
    server.emplace(xvfb, 1280, 1024, dir);
    const std::string display = server->display();
    if (display.empty()) {
        std::printf("window_bench: Xvfb did not start: %s\n", read_text(dir / "xvfb.err").c_str());
        fs::remove_all(dir);
        return 1;
    }
    const Case cases[] = {
        {"title menu", "title", {}, "D:\\KT\\", true},
        {"installer's menu", "install", {}, "D:\\", true},
        {"setup dialog", "setupwiz", {}, "D:\\", true},
        {"hall (turning model)", "hall", {"vosk"}, "D:\\KT\\", false},
    };
    std::printf("%.0f s each, 2x window on Xvfb 1280x1024, software OpenGL\n", seconds);
    bool met = true;
    for (const Case& c : cases) {
        const fs::path trace = dir / (std::string(c.program) + ".trace");
        fs::remove(trace);
        std::vector<std::string> env = testing_support::clean_environment({
            "VOSK_BACKEND=sdl",
            "DISPLAY=" + display,
            "VOSK_SCALE=2",
            "LIBGL_ALWAYS_SOFTWARE=1",
            "SDL_AUDIODRIVER=dummy",
            "HOME=" + dir.string(),
            "XDG_CONFIG_HOME=" + (dir / "config").string(),
            "XDG_DATA_HOME=" + (dir / "data").string(),
            "VOSK_WINDOW_TRACE=" + trace.string(),
            "VOSK_DRIVE_C=" + (dir / "c").string(),
            "VOSK_DRIVE_D=" + (dir / "d").string(),
            std::string("VOSK_START=") + c.start,
            "KTDIR=C:\\VOSK\\",
        });
        std::vector<std::string> av = {bin + "/" + c.program};
        av.insert(av.end(), c.args.begin(), c.args.end());
        const std::string out = (dir / (std::string(c.program) + ".out")).string();
        Process p(av, env, out, out + ".err");
        // Measured once the window is up and the screen drawn.
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (read_text(trace).find("size=") == std::string::npos && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const Counts c0 = counts(trace);
        const double cpu0 = cpu_seconds(p.pid());
        const auto t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const double cpu1 = cpu_seconds(p.pid());
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        const Counts c1 = counts(trace);
        if (read_text(trace).empty() || cpu0 < 0 || cpu1 < 0) {
            std::printf("%-22s no window: %s\n", c.name, (read_text(out) + read_text(out + ".err")).c_str());
            met = false;
            continue;
        }
        const double share = 100 * (cpu1 - cpu0) / wall;
        const double pictures = double(c1.pictures - c0.pictures) / wall;
        const double renders = double(c1.renders - c0.renders) / wall;
        std::printf("%-22s %5.1f%% of a core", c.name, share);
        // A build whose window does not count says nothing of its pictures.
        if (c0.pictures >= 0) std::printf(", %5.1f pictures/s, %5.1f frames drawn/s", pictures, renders);
        if (c.still) {
            std::printf("  (goal 5%%: %s)\n", share <= 5 ? "met" : "not met");
            met = met && share <= 5;
        } else {
            // The machine refreshes at 70 Hz.
            if (c0.pictures >= 0)
                std::printf("  (at most one a refresh: %s)", pictures <= 71 && renders <= pictures + 1 ? "yes" : "no");
            std::printf("\n");
        }
    }
    server.reset();
    fs::remove_all(dir);
    std::printf("goal: %s\n", met ? "met" : "not met");
    return 0;
}
