// start_bench: ktmain from exec to its first cockpit frame, headless, on a
// copy of the demo drives with the demo CD in the drive.  The run is ended by
// the virtual-time limit just after the first frame of the mission loop, so
// each figure is exec, start-up, mission load, one frame and the exit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/headless_run.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

fs::path g_dir;
double g_limit = 0;  // virtual seconds: the first frame and no second
std::vector<double> g_ms;

int frames_traced() {
    std::ifstream t(g_dir / "c" / "trace.txt");
    int n = 0;
    for (std::string line; std::getline(t, line);) n += line.rfind("frame ", 0) == 0;
    return n;
}

// One run of ktmain up to virtual time `limit`; wall milliseconds.
double run(double limit) {
    fs::remove(g_dir / "c" / "trace.txt");
    char vt[32];
    std::snprintf(vt, sizeof vt, "VOSK_MAX_VTIME=%.6f", limit);
    const auto env = testing_support::clean_environment({
        "VOSK_BACKEND=headless",
        "VOSK_DRIVE_C=" + (g_dir / "c").string(),
        "VOSK_DRIVE_D=" + (g_dir / "d").string(),
        "VOSK_START=D:\\KT\\",
        "KTDIR=C:\\VOSK\\",
        "VOSK_CDROM=" + std::string(VOSK_DEMO_DIR) + "/cdaudio",
        "VOSK_MISSION_TRACE=C:\\trace.txt",
        vt,
    });
    const auto t0 = Clock::now();
    testing_support::spawn_and_wait(std::string(VOSK_BIN_DIR) + "/ktmain", {"2", "vosk"}, env);
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The shortest virtual time that lets the first frame through, to a tenth
// of a frame.
bool find_limit() {
    double lo = 0, hi = 5;
    run(hi);
    if (frames_traced() < 1) return false;
    while (hi - lo > 0.0014) {
        const double mid = (lo + hi) / 2;
        run(mid);
        (frames_traced() >= 1 ? hi : lo) = mid;
    }
    g_limit = hi;
    run(g_limit);
    return frames_traced() == 1;
}

void BM_ktmain_first_frame(benchmark::State& st) {
    if (g_limit == 0 && !find_limit()) {
        st.SkipWithError("ktmain drew no cockpit frame (demo data built?)");
        return;
    }
    for (auto _ : st) {
        const double ms = run(g_limit);
        g_ms.push_back(ms);
        st.SetIterationTime(ms / 1000);
    }
}

}  // namespace

BENCHMARK(BM_ktmain_first_frame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

int main(int argc, char** argv) {
    g_dir = fs::temp_directory_path() / ("vosk-start-bench-" + std::to_string(::getpid()));
    fs::remove_all(g_dir);
    testing_support::copy_demo_drives(VOSK_DEMO_DIR, g_dir);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(g_dir);
    if (!g_ms.empty()) {
        std::sort(g_ms.begin(), g_ms.end());
        const double median = g_ms[g_ms.size() / 2];
        std::printf(
            "\nktmain exec to first cockpit frame (and exit), demo mission 2 with the demo CD: median %.1f ms, "
            "best %.1f ms over %zu runs (virtual time %.3f s)\n",
            median, g_ms.front(), g_ms.size(), g_limit);
        std::printf("goal 15 ms: %s\n", median <= 15 ? "met" : "not met");
    }
    return 0;
}
