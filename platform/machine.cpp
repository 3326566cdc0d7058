// The virtual PC's core: start-up, machine time, the interrupt controller,
// the interval timer, the keyboard controller, the BIOS handlers and the
// port and software-interrupt dispatch.
#include "platform/machine.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pc {
namespace detail {

namespace {

std::unique_ptr<Machine> g_machine;
bool g_atexit_registered = false;

// Interrupt priority of each IRQ line: 0, 1, then the slave's 8..15 (through
// line 2), then 3..7.
constexpr int kIrqRank[16] = {0, 1, 2, 10, 11, 12, 13, 14, 2, 3, 4, 5, 6, 7, 8, 9};

uint64_t steady_ns() {
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string program_name_from(const char* path) {
    std::string p = path ? path : "";
    if (p.empty()) {
        char buf[4096];
        ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n > 0) p.assign(buf, size_t(n));
    }
    size_t slash = p.find_last_of("/\\");
    if (slash != std::string::npos) p = p.substr(slash + 1);
    p = lower(p);
    for (const char* ext : {".exe", ".com", ".bat"}) {
        size_t n = std::strlen(ext);
        if (p.size() > n && p.compare(p.size() - n, n, ext) == 0) p.resize(p.size() - n);
    }
    return p;
}

// The end of a run: the last sound, the last picture and the report to the
// parent.  `live` when the program's own state still exists (exit_program,
// the time limit); from the exit handler it may not (statics made after
// start-up are gone by then), so the sound still owed is written as silence
// without asking the sources.
void finish_run(bool live) {
    if (!g_machine || !g_machine->booted || g_machine->finished) return;
    Machine& M = *g_machine;
    M.finished = true;
    M.exiting = true;
    audio_finish(live);
    capture_finish();
    program_report_exit();
    // The window and the audio device are left to the process's end: SDL
    // cleanup can hang when the display connection is what ended us.
    std::fflush(stdout);
}

void finalize_at_exit() { finish_run(false); }

// ---- BIOS handlers -------------------------------------------------------

void bios_int8() {
    uint8_t* low = m().low.data();
    uint32_t t;
    std::memcpy(&t, low + 0x46C, 4);
    t += 1;
    if (t >= 0x1800B0) {  // midnight
        t = 0;
        low[0x470] = 1;
    }
    std::memcpy(low + 0x46C, &t, 4);
    Handler user = m().vectors[0x1C];
    if (user) user();
    outp(0x20, 0x20);
}

void bios_iret() {}

void bios_eoi_master() { outp(0x20, 0x20); }
void bios_eoi_slave() {
    outp(0xA0, 0x20);
    outp(0x20, 0x20);
}

uint16_t rd16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
void wr16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// BIOS keyboard buffer at 0040:001E..003D, head at 001A, tail at 001C.
bool bios_buffer_put(uint16_t word) {
    uint8_t* low = m().low.data();
    uint16_t head = rd16(low + 0x41A), tail = rd16(low + 0x41C);
    uint16_t next = uint16_t(tail + 2);
    if (next >= 0x3E) next = 0x1E;
    if (next == head) return false;  // full: the key is lost (the BIOS beeps)
    wr16(low + 0x400 + tail, word);
    wr16(low + 0x41C, next);
    return true;
}

bool bios_buffer_peek(uint16_t& word) {
    uint8_t* low = m().low.data();
    uint16_t head = rd16(low + 0x41A), tail = rd16(low + 0x41C);
    if (head == tail) return false;
    word = rd16(low + 0x400 + head);
    return true;
}

void bios_buffer_pop() {
    uint8_t* low = m().low.data();
    uint16_t head = rd16(low + 0x41A), tail = rd16(low + 0x41C);
    if (head == tail) return;
    head = uint16_t(head + 2);
    if (head >= 0x3E) head = 0x1E;
    wr16(low + 0x41A, head);
}

constexpr char kPlain[0x3A + 1] =
    "\0\x1b" "1234567890-=" "\b\t" "qwertyuiop[]" "\r\0" "asdfghjkl;'`" "\0\\" "zxcvbnm,./" "\0*\0 ";
constexpr char kShifted[0x3A + 1] =
    "\0\x1b" "!@#$%^&*()_+" "\b\t" "QWERTYUIOP{}" "\r\0" "ASDFGHJKL:\"~" "\0|" "ZXCVBNM<>?" "\0*\0 ";
constexpr char kKeypad[] = "789-456+1230.";  // 47h..53h

void bios_int9() {
    Machine& M = m();
    uint8_t* low = M.low.data();
    uint8_t byte = inp(0x60);
    uint8_t& flags = low[0x417];
    uint8_t& flags2 = low[0x418];
    if (M.e1_left) {
        // The Pause key's E1 1D 45 (E1 9D C5): no shift key, no NumLock.
        --M.e1_left;
        outp(0x20, 0x20);
        return;
    }
    if (byte == 0xE0 || byte == 0xE1) {
        if (byte == 0xE0) M.e0_prefix = true;
        else M.e1_left = 2;
        outp(0x20, 0x20);
        return;
    }
    const bool grey = M.e0_prefix;
    M.e0_prefix = false;
    const bool up = byte & 0x80;
    const uint8_t sc = byte & 0x7F;
    auto toggle = [&](uint8_t pressed_bit, uint8_t state_bit) {
        if (up) {
            flags2 &= uint8_t(~pressed_bit);
        } else if (!(flags2 & pressed_bit)) {
            flags2 |= pressed_bit;
            flags ^= state_bit;
        }
    };
    switch (sc) {
    case 0x2A:  // left shift (E0 2A is the fake shift of grey keys: ignored)
        if (!grey) flags = up ? uint8_t(flags & ~0x02) : uint8_t(flags | 0x02);
        break;
    case 0x36:
        if (!grey) flags = up ? uint8_t(flags & ~0x01) : uint8_t(flags | 0x01);
        break;
    case 0x1D:
        flags = up ? uint8_t(flags & ~0x04) : uint8_t(flags | 0x04);
        break;
    case 0x38:
        flags = up ? uint8_t(flags & ~0x08) : uint8_t(flags | 0x08);
        break;
    case 0x3A: toggle(0x40, 0x40); break;
    case 0x45: toggle(0x20, 0x20); break;
    case 0x46: toggle(0x10, 0x10); break;
    default:
        if (up) break;
        {
            const bool shift = flags & 0x03, ctrl = flags & 0x04, alt = flags & 0x08;
            uint16_t word = 0;
            if (grey) {
                if (sc == 0x1C) word = 0x1C0D;
                else if (sc == 0x35) word = 0x352F;
                else word = uint16_t(sc << 8);
            } else if (sc >= 0x47 && sc <= 0x53) {
                const bool num = (flags & 0x20) != 0;
                const char c = kKeypad[sc - 0x47];
                if (sc == 0x4A || sc == 0x4E || (num != shift))
                    word = uint16_t((sc << 8) | uint8_t(c));
                else
                    word = uint16_t(sc << 8);
            } else if (sc == 0x57 || sc == 0x58) {
                word = uint16_t((sc == 0x57 ? 0x85 : 0x86) << 8);
            } else if (sc <= 0x39) {
                char c = shift ? kShifted[sc] : kPlain[sc];
                if ((flags & 0x40) && std::isalpha(static_cast<unsigned char>(c)))
                    c = shift ? char(std::tolower(c)) : char(std::toupper(c));
                if (alt) c = 0;
                else if (ctrl && std::isalpha(static_cast<unsigned char>(c))) c = char(c & 0x1F);
                word = uint16_t((sc << 8) | uint8_t(c));
            } else {
                word = uint16_t(sc << 8);  // F1..F10 and the rest: extended
            }
            if (word) bios_buffer_put(word);
        }
    }
    outp(0x20, 0x20);
}

}  // namespace

Machine::Machine() : low(kLowMemorySize, 0) {}
Machine::~Machine() = default;

Machine& m_raw() {
    if (!g_machine) g_machine = std::make_unique<Machine>();
    return *g_machine;
}

Machine& m() {
    Machine& M = m_raw();
    if (!M.booted) boot(0, nullptr);
    return M;
}

Units host_now() {
    Machine& M = m_raw();
    uint64_t ns = steady_ns() - M.host_start_ns;
    return Units((unsigned __int128)ns * kUnitsPerSecond / 1000000000u);
}

void check_limit() {
    Machine& M = m_raw();
    if (M.limit && M.now >= M.limit && !M.exiting) {
        M.exiting = true;
        std::fflush(stdout);
        std::fprintf(stderr, "%s: virtual time limit reached\n", M.program.empty() ? "vosk" : M.program.c_str());
        finish_run(true);
        std::exit(124);
    }
}

void raise_irq(int irq) { m_raw().pic_irr |= uint16_t(1u << irq); }

void kbc_push(const std::vector<uint8_t>& bytes) {
    Machine& M = m_raw();
    for (uint8_t b : bytes) M.kbc_queue.push_back(b);
}

void fire_script_event(const ScriptEvent& e) {
    Machine& M = m_raw();
    if (e.move) mouse_motion(e.dx, e.dy);
    else if (e.button >= 0) mouse_button(e.button, e.button_down);
    else kbc_push(e.bytes);
    if (e.tap) {
        ScriptEvent up = e;
        up.tap = false;
        up.bytes = e.up_bytes;
        up.button_down = false;
        M.delayed_keys.push_back({M.now + kUnitsPerSecond * 5 / 100, up});
    }
}

void mouse_motion(int dx, int dy) {
    Machine& M = m_raw();
    M.mickey_x += dx;
    M.mickey_y += dy;
    M.mouse_x = std::clamp(M.mouse_x + dx, M.mouse_min_x, M.mouse_max_x);
    M.mouse_y = std::clamp(M.mouse_y + dy, M.mouse_min_y, M.mouse_max_y);
}

void mouse_button(int button, bool down) {
    Machine& M = m_raw();
    if (button < 0 || button > 2) return;
    if (down) M.mouse_buttons = uint8_t(M.mouse_buttons | (1 << button));
    else M.mouse_buttons = uint8_t(M.mouse_buttons & ~(1 << button));
}

void deliver_interrupts() {
    Machine& M = m_raw();
    if (!M.if_flag || M.in_delivery) return;
    for (int guard = 0; guard < 4096; ++guard) {
        // The controller hands the next keyboard byte over once the last was read.
        if (!M.kbc_full && !M.kbc_queue.empty() && !(M.pic_irr & 2) && !(M.pic_isr & 2)) {
            M.kbc_out = M.kbc_queue.front();
            M.kbc_queue.pop_front();
            M.kbc_full = true;
            M.pic_irr |= 2;
        }
        uint16_t masked = uint16_t(M.pic_imr_master | (M.pic_imr_slave << 8));
        if (M.pic_imr_master & 0x04) masked |= 0xFF00;
        uint16_t ready = uint16_t(M.pic_irr & ~masked);
        if (!ready) return;
        int best = -1;
        for (int i = 0; i < 16; ++i)
            if ((ready & (1u << i)) && (best < 0 || kIrqRank[i] < kIrqRank[best])) best = i;
        // An IRQ in service blocks itself and everything of lower priority.
        for (int i = 0; i < 16; ++i)
            if ((M.pic_isr & (1u << i)) && kIrqRank[i] <= kIrqRank[best]) return;
        M.pic_irr &= uint16_t(~(1u << best));
        M.pic_isr |= uint16_t(1u << best);
        if (best >= 8) M.pic_isr |= 0x04;
        int vec = best < 8 ? 0x08 + best : 0x70 + (best - 8);
        Handler h = M.vectors[size_t(vec)];
        M.in_delivery = true;
        M.if_flag = false;
        if (h) {
            h();
        } else {
            // No handler at all: acknowledge so the line does not stay blocked.
            if (best >= 8) M.pic_isr &= uint16_t(~(1u << best) & ~0x04u);
            else M.pic_isr &= uint16_t(~(1u << best));
        }
        M.if_flag = true;
        M.in_delivery = false;
    }
}

void recompute_next_event() {
    Machine& M = m_raw();
    Units n = ~Units(0);
    if (M.pit0_running) n = std::min(n, M.pit0_next);
    if (M.script_timed_next < M.script.timed.size())
        n = std::min(n, Units((M.script.timed[M.script_timed_next].when * kUnitsPerSecond + 99) / 100));
    for (auto& d : M.delayed_keys) n = std::min(n, d.first);
    n = std::min(n, audio_next_due());
    if (!M.headless) n = std::min(n, M.last_pump + us(2000));
    if (M.limit) n = std::min(n, M.limit);
    M.next_event = n;
}

// Everything that fell due at or before M.now.
static void process_due() {
    Machine& M = m_raw();
    for (int guard = 0; guard < 100000; ++guard) {
        bool any = false;
        if (M.pit0_running && M.pit0_next <= M.now) {
            const Units period = Units(M.pit_divisor[0]) * kUnitsPerPitCycle;
            // A long stall of the host: do not replay more than a second of ticks.
            if (M.now - M.pit0_next > kUnitsPerSecond)
                M.pit0_next = M.now - (M.now - M.pit0_next) % period;
            raise_irq(0);
            if (M.pit_mode[0] == 0) M.pit0_running = false;
            else M.pit0_next += period;
            deliver_interrupts();
            any = true;
        }
        while (M.script_timed_next < M.script.timed.size()) {
            const ScriptEvent& e = M.script.timed[M.script_timed_next];
            Units at = Units((e.when * kUnitsPerSecond + 99) / 100);
            if (at > M.now) break;
            ScriptEvent copy = e;
            ++M.script_timed_next;
            fire_script_event(copy);
            any = true;
        }
        for (size_t i = 0; i < M.delayed_keys.size();) {
            if (M.delayed_keys[i].first <= M.now) {
                ScriptEvent e = M.delayed_keys[i].second;
                M.delayed_keys.erase(M.delayed_keys.begin() + long(i));
                fire_script_event(e);
                any = true;
            } else {
                ++i;
            }
        }
        if (!any) break;
    }
    deliver_interrupts();
    if (audio_next_due() <= M.now) audio_pump();
    if (!M.headless && M.now >= M.last_pump + us(2000)) {
        M.last_pump = M.now;
        host::pump();
        host::refresh();
        deliver_interrupts();
    }
    check_limit();
    recompute_next_event();
}

void advance_to(Units t) {
    Machine& M = m_raw();
    for (;;) {
        process_due();
        if (M.now >= t) break;
        Units step = std::min(t, std::max(M.next_event, M.now + 1));
        if (M.headless) {
            M.now = step;
        } else {
            Units h = host_now();
            if (h < step) {
                uint64_t ns = uint64_t((unsigned __int128)(step - h) * 1000000000u / kUnitsPerSecond);
                std::this_thread::sleep_for(std::chrono::nanoseconds(std::min<uint64_t>(ns, 2000000)));
                h = host_now();
            }
            M.now = std::max(M.now, std::min(h, std::max(step, h)));
        }
    }
}

void point(Units cost) {
    Machine& M = m();
    M.last_was_3da_read = false;
    M.clock_spins = 0;
    M.idle_polls = 0;
    if (M.in_delivery) {
        // Inside a handler time stands still: the handler is short.
        return;
    }
    Units t = M.headless ? M.now + cost : std::max(M.now, host_now());
    if (t < M.next_event) {
        M.now = t;
        if (M.pic_irr && M.if_flag) deliver_interrupts();
        if (!M.kbc_queue.empty() && !M.kbc_full && M.if_flag) deliver_interrupts();
        return;
    }
    advance_to(t);
}

}  // namespace detail

using namespace detail;

// ------------------------------------------------------------------ start-up

void boot(int argc, char** argv) {
    Machine& M = m_raw();
    if (M.booted) return;
    M.booted = true;
    M.program = program_name_from(argc > 0 && argv ? argv[0] : nullptr);
    const char* be = ::getenv("VOSK_BACKEND");
    if (be && *be) {
        M.headless = std::string(be) != "sdl";
    } else {
        const char* d = ::getenv("DISPLAY");
        const char* w = ::getenv("WAYLAND_DISPLAY");
        M.headless = !((d && *d) || (w && *w));
    }
    M.host_start_ns = steady_ns();
    if (const char* r = ::getenv("VOSK_RUN")) M.run = std::max(1, std::atoi(r));
    if (const char* fd = ::getenv("VOSK_REPORT_FD")) {
        int n = std::atoi(fd);
        if (n > 2 && ::fcntl(n, F_GETFD) != -1) {
            M.report_fd = n;
            ::fcntl(n, F_SETFD, FD_CLOEXEC);
        }
        ::unsetenv("VOSK_REPORT_FD");
    }
    ::unsetenv("VOSK_RUN");
    if (const char* p = ::getenv("VOSK_CAPTURE_PREFIX")) {
        // Set by a parent for the programs it starts, so their captures do
        // not overwrite each other's; only plain name characters are kept.
        for (const char* c = p; *c; ++c)
            M.capture_prefix += std::isalnum(static_cast<unsigned char>(*c)) || *c == '-' || *c == '_' ? *c : '_';
        ::unsetenv("VOSK_CAPTURE_PREFIX");
    }
    if (M.headless) {
        double lim = 900;
        if (const char* v = ::getenv("VOSK_MAX_VTIME")) {
            char* end = nullptr;
            double x = std::strtod(v, &end);
            if (end != v && x > 0) lim = x;
        }
        M.limit = Units(lim * double(kUnitsPerSecond));
        if (M.limit == 0) M.limit = 1;
    }

    // BIOS data area.
    uint8_t* low = M.low.data();
    wr16(low + 0x41A, 0x1E);
    wr16(low + 0x41C, 0x1E);
    wr16(low + 0x480, 0x1E);
    wr16(low + 0x482, 0x3E);
    low[0x417] = 0x20;  // NumLock on, as after the power-on self test
    low[0x449] = 3;
    // Vectors: the BIOS handlers, plain acknowledgements for the other lines.
    M.vectors.fill(bios_iret);
    M.vectors[0x08] = bios_int8;
    M.vectors[0x09] = bios_int9;
    for (int v = 0x0A; v <= 0x0F; ++v) M.vectors[size_t(v)] = bios_eoi_master;
    for (int v = 0x70; v <= 0x77; ++v) M.vectors[size_t(v)] = bios_eoi_slave;
    M.pit0_start = 0;
    M.pit0_next = Units(65536) * kUnitsPerPitCycle;

    video_reset();
    audio_reset();
    dos_reset();

    if (const char* c = ::getenv("VOSK_CAPTURE"); c && *c) {
        M.capture_dir = c;
        ::mkdir(c, 0777);  // one level; an existing folder is fine
    }
    if (const char* c = ::getenv("VOSK_CAPTURE_AT")) {
        std::stringstream ss(c);
        std::string item;
        while (std::getline(ss, item, ',')) {
            char* end = nullptr;
            unsigned long long n = std::strtoull(item.c_str(), &end, 10);
            if (end != item.c_str()) M.capture_at.push_back(n);
        }
    }
    if (M.headless) {
        if (const char* k = ::getenv("VOSK_KEYS"); k && *k) {
            std::ifstream in(k, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "vosk: cannot read key script '%s'\n", k);
            } else {
                std::stringstream ss;
                ss << in.rdbuf();
                M.script = parse_key_script(ss.str(), M.program, M.run);
                for (const std::string& e : M.script.errors)
                    std::fprintf(stderr, "vosk: %s: %s\n", k, e.c_str());
            }
        }
    }
    if (!g_atexit_registered) {
        g_atexit_registered = true;
        std::atexit(finalize_at_exit);
    }
    recompute_next_event();
}

void reset() {
    std::map<int, std::vector<Service>> services;
    std::string program;
    if (g_machine) {
        services = std::move(g_machine->services);
        program = g_machine->program;
        if (g_machine->booted && !g_machine->headless) host::shutdown();
    }
    g_machine = std::make_unique<Machine>();
    program_reset();
    boot(0, nullptr);
    g_machine->services = std::move(services);
    if (!program.empty()) g_machine->program = program;
}

void exit_program(int code) {
    Machine& M = m();
    auto hooks = std::move(M.quit_hooks);
    M.quit_hooks.clear();
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)();
    finish_run(true);
    std::exit(code);
}

void on_quit(std::function<void()> hook) { m().quit_hooks.push_back(std::move(hook)); }

bool headless() { return m().headless; }

// ------------------------------------------------------------------ ports

uint8_t inp(uint16_t port) {
    Machine& M = m();
    uint8_t v = 0xFF;
    if (port == 0x3DA && M.last_was_3da_read && !M.in_delivery) {
        // A spin on the status register: let time run to the next edge.
        Units in_frame = M.now % kUnitsPerFrame;
        Units edge = in_frame < kRetraceUnits ? M.now - in_frame + kRetraceUnits
                                              : M.now - in_frame + kUnitsPerFrame;
        advance_to(edge);
    } else {
        point(kCostPort);
    }
    switch (port) {
    case 0x20: v = uint8_t(M.pic_read_isr[0] ? M.pic_isr : M.pic_irr); break;
    case 0x21: v = M.pic_imr_master; break;
    case 0xA0: v = uint8_t((M.pic_read_isr[1] ? M.pic_isr : M.pic_irr) >> 8); break;
    case 0xA1: v = M.pic_imr_slave; break;
    case 0x40:
    case 0x41:
    case 0x42: {
        int ch = port - 0x40;
        uint32_t div = M.pit_divisor[ch];
        Units start = ch == 0 ? M.pit0_start : 0;
        uint16_t count = uint16_t(div - ((M.now - start) / kUnitsPerPitCycle) % div);
        if (M.pit_latched[ch]) count = M.pit_latch[ch];
        uint8_t acc = M.pit_access[ch];
        bool high = acc == 2 || (acc == 3 && M.pit_read_high[ch]);
        v = high ? uint8_t(count >> 8) : uint8_t(count);
        if (acc == 3) M.pit_read_high[ch] = !M.pit_read_high[ch];
        if (acc != 3 || !M.pit_read_high[ch]) M.pit_latched[ch] = false;
        break;
    }
    case 0x61: {
        uint32_t div2 = M.pit_divisor[2];
        bool out2 = ((M.now / kUnitsPerPitCycle) % div2) < div2 / 2;
        bool refresh = (M.now / us(15)) & 1;
        v = uint8_t((M.port61 & 0x0F) | (refresh ? 0x10 : 0) | (out2 ? 0x20 : 0));
        break;
    }
    case 0x60:
        v = M.kbc_out;
        M.kbc_full = false;
        break;
    case 0x64: v = uint8_t(0x14 | (M.kbc_full ? 1 : 0)); break;
    default: {
        bool handled = false;
        uint8_t r = video_port_read(port, handled);
        if (handled) v = r;
    }
    }
    if (port == 0x3DA) M.last_was_3da_read = true;
    if (M.recorder) M.recorder(PortAccess{false, port, v});
    return v;
}

static void pic_eoi(bool slave) {
    Machine& M = m_raw();
    int best = -1;
    for (int i = slave ? 8 : 0; i < (slave ? 16 : 8); ++i)
        if ((M.pic_isr & (1u << i)) && (best < 0 || kIrqRank[i] < kIrqRank[best])) best = i;
    if (best >= 0) M.pic_isr &= uint16_t(~(1u << best));
}

void outp(uint16_t port, uint8_t value) {
    Machine& M = m();
    point(kCostPort);
    if (M.recorder) M.recorder(PortAccess{true, port, value});
    switch (port) {
    case 0x20:
    case 0xA0: {
        const int c = port == 0xA0;
        if (value & 0x10) {  // ICW1: start of an initialisation, masks cleared
            M.pic_init_single[c] = value & 0x02;
            M.pic_init_icw4[c] = value & 0x01;
            M.pic_init_left[c] = uint8_t(1 + (M.pic_init_single[c] ? 0 : 1) + (M.pic_init_icw4[c] ? 1 : 0));
            (c ? M.pic_imr_slave : M.pic_imr_master) = 0;
        } else if (value & 0x08) {  // OCW3
            if (value & 0x02) M.pic_read_isr[c] = value & 0x01;
        } else if (value == 0x20) {
            pic_eoi(c);
        } else if ((value & 0xF8) == 0x60) {
            int irq = (value & 7) + (c ? 8 : 0);
            M.pic_isr &= uint16_t(~(1u << irq));
        }
        break;
    }
    case 0x21:
    case 0xA1: {
        const int c = port == 0xA1;
        if (M.pic_init_left[c]) {
            --M.pic_init_left[c];  // vector base, cascade, mode: the PC's layout is kept
            break;
        }
        (c ? M.pic_imr_slave : M.pic_imr_master) = value;
        break;
    }
    case 0x43: {
        int ch = value >> 6;
        if (ch == 3) break;  // read-back: not used
        int acc = (value >> 4) & 3;
        if (acc == 0) {
            uint32_t div = M.pit_divisor[ch];
            Units start = ch == 0 ? M.pit0_start : 0;
            M.pit_latch[ch] = uint16_t(div - ((M.now - start) / kUnitsPerPitCycle) % div);
            M.pit_latched[ch] = true;
            M.pit_read_high[ch] = false;
            break;
        }
        M.pit_access[ch] = uint8_t(acc);
        M.pit_mode[ch] = uint8_t((value >> 1) & 7);
        if (M.pit_mode[ch] > 5) M.pit_mode[ch] &= 3;
        M.pit_write_high[ch] = false;
        M.pit_read_high[ch] = false;
        break;
    }
    case 0x40:
    case 0x41:
    case 0x42: {
        int ch = port - 0x40;
        uint32_t count;
        uint8_t acc = M.pit_access[ch];
        if (acc == 1) {
            count = value;
        } else if (acc == 2) {
            count = uint32_t(value) << 8;
        } else if (!M.pit_write_high[ch]) {
            M.pit_low_byte[ch] = value;
            M.pit_write_high[ch] = true;
            break;
        } else {
            count = M.pit_low_byte[ch] | (uint32_t(value) << 8);
            M.pit_write_high[ch] = false;
        }
        M.pit_divisor[ch] = count == 0 ? 65536 : count;
        if (ch == 0) {
            M.pit0_start = M.now;
            M.pit0_next = M.now + Units(M.pit_divisor[0]) * kUnitsPerPitCycle;
            M.pit0_running = true;
            recompute_next_event();
        }
        break;
    }
    case 0x61: M.port61 = value & 0x0F; break;
    case 0x60:
    case 0x64: break;  // keyboard commands (LEDs, rate): accepted, ignored
    default: video_port_write(port, value);
    }
}

uint16_t inpw(uint16_t port) {
    uint8_t lo = inp(port);
    uint8_t hi = inp(uint16_t(port + 1));
    return uint16_t(lo | (hi << 8));
}

void outpw(uint16_t port, uint16_t value) {
    outp(port, uint8_t(value));
    outp(uint16_t(port + 1), uint8_t(value >> 8));
}

void set_port_recorder(std::function<void(const PortAccess&)> recorder) {
    m().recorder = std::move(recorder);
}

// ------------------------------------------------------------------ interrupts

Handler dos_get_vector(int n) { return m().vectors[size_t(n & 0xFF)]; }
void dos_set_vector(int n, Handler h) { m().vectors[size_t(n & 0xFF)] = h; }
void irq_disable() { m().if_flag = false; }
void irq_enable() {
    Machine& M = m();
    if (!M.in_delivery) M.if_flag = true;
}
bool irq_enabled() { return m().if_flag; }

void register_service(int n, Service s) { m().services[n].push_back(std::move(s)); }

static void bios_int16(Regs& r) {
    uint16_t w = 0;
    switch (r.ah()) {
    case 0x00:
    case 0x10:
        while (!bios_buffer_peek(w)) idle();
        bios_buffer_pop();
        r.set_ax(w);
        break;
    case 0x01:
    case 0x11:
        point(kCostKeyPoll);
        if (bios_buffer_peek(w)) {
            r.set_ax(w);
            r.carry = false;
        } else {
            r.carry = true;  // ZF in the real call: no key
        }
        break;
    case 0x02:
    case 0x12: r.eax = (r.eax & 0xFFFFFF00u) | m().low[0x417]; break;
    default: r.carry = true;
    }
}

// The mouse driver: reset, position and buttons, ranges, motion counters.
static void mouse_int33(Regs& r) {
    Machine& M = m();
    auto clamp_pos = [&] {
        M.mouse_x = std::clamp(M.mouse_x, M.mouse_min_x, M.mouse_max_x);
        M.mouse_y = std::clamp(M.mouse_y, M.mouse_min_y, M.mouse_max_y);
    };
    switch (r.ax()) {
    case 0x0000:
        M.mouse_min_x = 0, M.mouse_max_x = 639, M.mouse_min_y = 0, M.mouse_max_y = 199;
        M.mouse_x = 320, M.mouse_y = 100;
        M.mickey_x = M.mickey_y = 0;
        r.set_ax(0xFFFF);
        r.set_bx(3);
        if (!M.headless) host::mouse_capture(true);
        return;
    case 0x0001:
    case 0x0002: return;  // pointer shown or hidden: there is none to draw
    case 0x0003:
        r.set_bx(M.mouse_buttons);
        r.set_cx(uint16_t(M.mouse_x));
        r.set_dx(uint16_t(M.mouse_y));
        return;
    case 0x0004:
        M.mouse_x = int16_t(r.cx());
        M.mouse_y = int16_t(r.dx());
        clamp_pos();
        return;
    case 0x0007:
        M.mouse_min_x = std::min<int>(int16_t(r.cx()), int16_t(r.dx()));
        M.mouse_max_x = std::max<int>(int16_t(r.cx()), int16_t(r.dx()));
        clamp_pos();
        return;
    case 0x0008:
        M.mouse_min_y = std::min<int>(int16_t(r.cx()), int16_t(r.dx()));
        M.mouse_max_y = std::max<int>(int16_t(r.cx()), int16_t(r.dx()));
        clamp_pos();
        return;
    case 0x000B:
        r.set_cx(uint16_t(int16_t(std::clamp<int32_t>(M.mickey_x, -32768, 32767))));
        r.set_dx(uint16_t(int16_t(std::clamp<int32_t>(M.mickey_y, -32768, 32767))));
        M.mickey_x = M.mickey_y = 0;
        return;
    default: return;  // other functions: accepted, nothing to report
    }
}

void int386(int n, Regs& r) {
    Machine& M = m();
    point(kCostPort);
    r.carry = false;
    auto it = M.services.find(n);
    if (it != M.services.end()) {
        for (auto s = it->second.rbegin(); s != it->second.rend(); ++s) {
            Regs copy = r;
            if ((*s)(copy)) {
                r = copy;
                return;
            }
        }
    }
    switch (n) {
    case 0x10: video_int10(r); return;
    case 0x16: bios_int16(r); return;
    case 0x1A:
        if (r.ah() == 0) {
            uint32_t t;
            std::memcpy(&t, M.low.data() + 0x46C, 4);
            r.set_cx(uint16_t(t >> 16));
            r.set_dx(uint16_t(t));
            r.eax = (r.eax & 0xFFFFFF00u) | M.low[0x470];
            M.low[0x470] = 0;
            return;
        }
        break;
    case 0x21: dos_int21(r); return;
    case 0x33: mouse_int33(r); return;
    case 0x31: dpmi_int31(r); return;
    default:
        if ((n >= 0x08 && n <= 0x0F) || n == 0x1C || (n >= 0x70 && n <= 0x77)) {
            if (Handler h = M.vectors[size_t(n)]) h();
            return;
        }
    }
    r.carry = true;
}

uint8_t* low_memory() { return m().low.data(); }

// ------------------------------------------------------------------ keyboard

bool kbhit() {
    Machine& M = m();
    const uint32_t polls = M.idle_polls;
    point(kCostKeyPoll);
    uint16_t w;
    if (M.have_pending_ext || bios_buffer_peek(w)) return true;
    // In the window a loop that only polls the keyboard sleeps a little
    // between polls (headless, each poll costs its fixed time only).
    if (polls + 1 >= 64 && !M.headless && !M.in_delivery) advance_to(M.now + us(1000));
    M.idle_polls = polls + 1;
    return M.have_pending_ext || bios_buffer_peek(w);
}

int getch() {
    Machine& M = m();
    if (M.have_pending_ext) {
        M.have_pending_ext = false;
        return M.pending_ext;
    }
    uint16_t w;
    while (!bios_buffer_peek(w)) idle();
    bios_buffer_pop();
    uint8_t ascii = uint8_t(w), scan = uint8_t(w >> 8);
    if (ascii == 0 || ascii == 0xE0) {
        M.pending_ext = scan;
        M.have_pending_ext = true;
        return 0;
    }
    return ascii;
}

uint8_t& bios_keyboard_flags() { return m().low[0x417]; }

void detail::bios_keys_flush() {
    Machine& M = m();
    point(kCostKeyPoll);  // keys that arrived by now go too
    uint8_t* low = M.low.data();
    wr16(low + 0x41A, rd16(low + 0x41C));
    M.have_pending_ext = false;
}

void push_scancodes(const std::vector<uint8_t>& bytes) {
    m();
    kbc_push(bytes);
}

// ------------------------------------------------------------------ clocks

uint32_t clock_hundredths() {
    Machine& M = m();
    const uint32_t spins = M.clock_spins;
    point(kCostClock);
    uint32_t v = uint32_t(M.now * 100 / kUnitsPerSecond);
    // In the window a program that does nothing but read the clock is
    // waiting for it: sleep to the next hundredth instead of spinning.
    // Headless time moves by the fixed cost only, so runs stay the same.
    const uint32_t now_spins = v == M.last_clock ? spins + 1 : 0;
    if (now_spins >= 64 && !M.headless && !M.in_delivery) {
        advance_to(Units((uint64_t(v) + 1) * kUnitsPerSecond / 100 + 1));
        v = uint32_t(M.now * 100 / kUnitsPerSecond);
    }
    M.last_clock = v;
    M.clock_spins = now_spins;
    return v;
}

int64_t calendar_time() {
    point(kCostClock);
    Machine& M = m();
    if (M.headless) return kHeadlessEpoch + int64_t(M.now / kUnitsPerSecond);
    return int64_t(std::time(nullptr));
}

void idle() {
    Machine& M = m();
    M.last_was_3da_read = false;
    if (M.in_delivery) return;
    Units target = std::min(M.now + kIdleStep, std::max(M.next_event, M.now + 1));
    advance_to(target);
}

void delay_ms(uint32_t ms) {
    Machine& M = m();
    M.last_was_3da_read = false;
    if (M.in_delivery) return;
    advance_to(M.now + Units(ms) * kUnitsPerSecond / 1000);
}

uint64_t machine_microseconds() {
    Machine& M = m();
    return uint64_t((unsigned __int128)M.now * 1000000u / kUnitsPerSecond);
}

uint64_t present_count() { return m().presents; }

int rand() {
    Machine& M = m();
    M.rand_seed = M.rand_seed * 1103515245u + 12345u;
    return int((M.rand_seed >> 16) & 0x7FFF);
}

void srand(uint32_t seed) { m().rand_seed = seed; }

}  // namespace pc
