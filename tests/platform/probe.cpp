// A sibling program for the start-up tests.  What it does is chosen by its
// first argument:
//   args <file> ...   writes each further argument on its own line, exits 7
//   keys <file>       writes the keys it reads (getch) until Esc
//   spin              waits for ever (the virtual-time guard must end it)
//   sleep <ms>        lets that much machine time pass, exits 0
//   run <name> ...    runs another sibling and exits with its code
//   fatal <reason>    ends through fatal_error with that reason
//   runfatal <n> <name> ...
//                     runs another sibling n times, then ends through
//                     fatal_error ("after the others")
//   run2 <name> ...   runs it twice, as a sequencer runs its programs in
//                     turn, and exits with the second code
//   env <file> <name> writes the variable's value and the current folder
//   video <n>         mode 13h, n presents of a moving bar, Esc ends early
//   clockwait <n>     waits n hundredths by reading the clock; writes how
//                     many reads it took and whether a value was skipped
//   cd <folder>       changes the current folder (a drive letter: and drive)
//   tone <ms>|spin    a sound source whose state is a static made after
//                     start-up, then returns after ms (or waits for ever)
//   window <file> [mouse][pointer][child][times][motion][still]
//                     mode 13h, frames until Esc; writes every scan code
//                     INT 9 gets; mouse: resets the mouse driver, pointer:
//                     shows the host's pointer as a dialog would, child: C
//                     runs "window <file>.child" as a sibling, times: each
//                     code with its machine time ("38@1234567 ", us), motion:
//                     the mouse's motion counts of each frame that has any
//                     ("m12,-3 "), still: every frame the same picture until
//                     N changes its colour
#include <cctype>
#include "platform/ascii.h"
#include "platform/fatal.h"
#include "platform/pc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
bool g_tone_state_gone = false;
FILE* g_scan_log = nullptr;
bool g_scan_times = false;
pc::Handler g_old_int9 = nullptr;

void logging_int9() {
    const uint8_t b = pc::inp(0x60);
    if (g_scan_times)
        std::fprintf(g_scan_log, "%02x@%llu ", b, static_cast<unsigned long long>(pc::machine_microseconds()));
    else std::fprintf(g_scan_log, "%02x ", b);
    std::fflush(g_scan_log);
    g_old_int9();
}

struct ToneState {
    int16_t level = 1000;
    ~ToneState() { g_tone_state_gone = true; }
};

ToneState& tone_state() {
    static ToneState s;  // destroyed before the exit handlers that came before it
    return s;
}
}  // namespace

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    std::string what = argc > 1 ? argv[1] : "";
    if (what == "args" && argc > 2) {
        FILE* f = std::fopen(argv[2], "wb");
        if (!f) return 2;
        for (int i = 3; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
        std::fclose(f);
        return 7;
    }
    if (what == "keys" && argc > 2) {
        FILE* f = std::fopen(argv[2], "ab");
        if (!f) return 2;
        for (;;) {
            int c = pc::getch();
            if (c == 27) break;
            std::fprintf(f, "%d ", c);
        }
        std::fprintf(f, "|");
        std::fclose(f);
        return 0;
    }
    if (what == "spin") {
        for (;;) pc::idle();
    }
    if (what == "sleep" && argc > 2) {
        pc::delay_ms(uint32_t(std::atoi(argv[2])));
        return 0;
    }
    if (what == "run" && argc > 2) {
        std::vector<std::string> rest(argv + 3, argv + argc);
        return pc::run_program(argv[2], rest);
    }
    if (what == "fatal" && argc > 2) pc::fatal_error("", "", argv[2]);
    if (what == "runfatal" && argc > 3) {
        std::vector<std::string> rest(argv + 4, argv + argc);
        for (int i = std::atoi(argv[2]); i > 0; --i) pc::run_program(argv[3], rest);
        pc::fatal_error("", "", "after the others");
    }
    if (what == "run2" && argc > 2) {
        std::vector<std::string> rest(argv + 3, argv + argc);
        pc::run_program(argv[2], rest);
        return pc::run_program(argv[2], rest);
    }
    if (what == "env" && argc > 3) {
        FILE* f = std::fopen(argv[2], "wb");
        if (!f) return 2;
        std::fprintf(f, "%s|%s", pc::getenv(argv[3]).value_or("-").c_str(), pc::getcwd().c_str());
        std::fclose(f);
        return 0;
    }
    if (what == "cd" && argc > 2) {
        // "D:" then "cd D:\FILMS", as a batch file would.
        const std::string arg = argv[2];
        if (arg.size() >= 2 && arg[1] == ':' && !pc::set_current_drive(pc::ascii_upper(arg[0]) - 'A')) return 3;
        return pc::chdir(arg) ? 0 : 3;
    }
    if (what == "clockwait" && argc > 2) {
        const uint32_t start = pc::clock_hundredths(), n = uint32_t(std::atoi(argv[2]));
        uint32_t last = start, reads = 0, skipped = 0;
        for (;;) {
            const uint32_t t = pc::clock_hundredths();
            ++reads;
            if (t != last && t != last + 1) ++skipped;
            last = t;
            if (t - start >= n) break;
        }
        std::printf("reads %u skipped %u\n", reads, skipped);
        return 0;
    }
    if (what == "tone" && argc > 2) {
        tone_state();
        pc::add_audio_source([](int16_t* stereo, size_t frames) {
            if (g_tone_state_gone) std::abort();  // asked for sound after the program's end
            for (size_t i = 0; i < 2 * frames; ++i) stereo[i] = int16_t(stereo[i] + tone_state().level);
        });
        if (std::string(argv[2]) == "spin")
            for (;;) pc::idle();
        pc::delay_ms(uint32_t(std::atoi(argv[2])));
        return 0;
    }
    if (what == "window" && argc > 2) {
        g_scan_log = std::fopen(argv[2], "ab");
        if (!g_scan_log) return 2;
        const std::string opt = argc > 3 ? argv[3] : "";
        if (opt.find("mouse") != std::string::npos) {
            pc::Regs m;
            pc::int386(0x33, m);
        }
        if (opt.find("pointer") != std::string::npos) pc::show_pointer(true);
        g_scan_times = opt.find("times") != std::string::npos;
        const bool motion = opt.find("motion") != std::string::npos;
        g_old_int9 = pc::dos_get_vector(9);
        pc::dos_set_vector(9, logging_int9);
        pc::Regs r;
        r.eax = 0x13;
        pc::int386(0x10, r);
        const bool still = opt.find("still") != std::string::npos;
        int shade = 1;
        for (int i = 0;; ++i) {
            std::memset(pc::video_window(), (still ? shade : i) & 0xFF, 320 * 200);
            pc::present();
            if (motion) {
                pc::Regs m;
                m.eax = 0x0B;
                pc::int386(0x33, m);
                if (m.cx() || m.dx()) {
                    std::fprintf(g_scan_log, "m%d,%d ", int16_t(m.cx()), int16_t(m.dx()));
                    std::fflush(g_scan_log);
                }
            }
            if (!pc::kbhit()) continue;
            const int c = pc::getch();
            if (c == 27) break;
            if (still && (c == 'n' || c == 'N')) ++shade;
            if ((c == 'c' || c == 'C') && opt.find("child") != std::string::npos)
                pc::run_program("platform_probe", {"window", std::string(argv[2]) + ".child"});
        }
        pc::dos_set_vector(9, g_old_int9);
        std::fclose(g_scan_log);
        return 0;
    }
    if (what == "video" && argc > 2) {
        pc::Regs r;
        r.eax = 0x13;
        pc::int386(0x10, r);
        pc::outp(0x3C8, 1);
        for (uint8_t v : {63, 32, 0}) pc::outp(0x3C9, v);
        const int n = std::atoi(argv[2]);
        for (int i = 0; i < n; ++i) {
            uint8_t* w = pc::video_window();
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 320; ++x) w[y * 320 + x] = (x / 8 + i) % 40 == 0 ? 1 : 0;
            pc::present();
            if (pc::kbhit() && pc::getch() == 27) break;
        }
        r.eax = 0x03;
        pc::int386(0x10, r);
        return 0;
    }
    return 1;
}
