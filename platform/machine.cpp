// The virtual PC's core: start-up, machine time and the events devices
// schedule, the port claims and port dispatch, interrupt vectors and the
// software-interrupt dispatch, clocks.
#include "platform/ascii.h"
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
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pc {
namespace detail {

namespace {

// Created by the first m_raw call and replaced as a whole by reset, so references to the old
// Machine must not be kept across a reset.
std::unique_ptr<Machine> g_machine;
bool g_atexit_registered = false;

uint64_t steady_ns() {
    return uint64_t(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

std::string program_name_from(const char* path) {
    std::string p = path ? path : "";
    if (p.empty()) {
        char buf[4096];
        // Without an argv[0] the name comes from the running executable. readlink adds no
        // terminating zero, so the text is taken by its returned length.
        ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n > 0) p.assign(buf, size_t(n));
    }
    return program_base_name(p);
}

// The end of a run: the last sound, the last picture and the report to the
// parent.  `live` when the program's own state still exists (exit_program,
// the time limit); from the exit handler it may not (statics made after
// start-up are gone by then), so the sound still owed is written as silence
// without asking the sources.
void finish_run(bool live) {
    if (!g_machine || !g_machine->booted || g_machine->finished) return;
    Machine& M = *g_machine;
    // Set before the work below, so the exit handler that runs after std::exit finds the run
    // finished and returns at once.
    M.finished = true;
    M.exiting = true;
    audio_finish(live);
    capture_finish();
    program_report_exit();
    if (!M.headless) host::keep_window_state();
    // The window and the audio device are left to the process's end: SDL
    // cleanup can hang when the display connection is what ended us.
    std::fflush(stdout);
}

void finalize_at_exit() { finish_run(false); }

void bios_iret() {}

}  // namespace

ZeroPages::ZeroPages(size_t size) : size_(size) {
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<uint8_t*>(p);
}

ZeroPages::~ZeroPages() { ::munmap(data_, size_); }

void ZeroPages::clear() {
    // Private pages given back read as zero again.
    if (::madvise(data_, size_, MADV_DONTNEED) != 0) std::memset(data_, 0, size_);
}

// Claim 0 stands for "nobody" and has no handlers. All 65536 ports start out pointing to it, so a
// port lookup needs no special case.
Machine::Machine() : port_claims(1), port_owner(0x10000, 0), low(kLowMemorySize) {}
Machine::~Machine() = default;

// Gives the machine without booting it. boot and the device code use this form, while the calls
// meant for the game go through m().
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
    // The product is formed in 128 bits, because nanoseconds times units per second can pass 64
    // bits in a long run.
    return Units((unsigned __int128)ns * kUnitsPerSecond / 1000000000u);
}

void check_limit() {
    Machine& M = m_raw();
    if (M.limit && M.now >= M.limit && !M.exiting) {
        // Marks the end first, so anything below that lets time move on cannot enter this branch
        // again. The exit status 124 tells the caller that the limit ended the run.
        M.exiting = true;
        std::fflush(stdout);
        std::fprintf(stderr, "%s: virtual time limit reached\n", program_label());
        finish_run(true);
        std::exit(124);
    }
}

// ---- ports and events

namespace {

// The port leaves its claim; a claim that answers no port any more is freed.
void port_unclaim(Machine& M, uint32_t port) {
    const uint16_t owner = M.port_owner[port];
    // Each claim counts the ports that still point to it. When the last one leaves, the handlers
    // are dropped and the slot can be used again.
    if (owner != 0 && --M.port_claims[owner].ports == 0) M.port_claims[owner] = PortClaim{};
    M.port_owner[port] = 0;
}

}  // namespace

// Gives a range of ports to one pair of handlers, taking them from earlier owners one by one. If
// an older claim covers 0x60 to 0x64 and 0x60 is claimed anew, the older one keeps the other four.
// An empty range is ignored.
void claim_ports(uint16_t first, uint16_t last, PortRead read, PortWrite write) {
    if (last < first) return;
    Machine& M = m_raw();
    // The counter is wider than a port number, since a 16-bit one would wrap and loop for ever
    // when `last` is 0xFFFF.
    for (uint32_t p = first; p <= last; ++p) port_unclaim(M, p);
    // The search starts at 1 because slot 0 stands for unclaimed ports and must keep its empty
    // handlers.
    size_t index = 1;
    while (index < M.port_claims.size() && M.port_claims[index].ports != 0) ++index;
    if (index == M.port_claims.size()) M.port_claims.emplace_back();
    M.port_claims[index] = PortClaim{std::move(read), std::move(write), uint32_t(last) - first + 1};
    for (uint32_t p = first; p <= last; ++p) M.port_owner[p] = uint16_t(index);
}

void release_ports(uint16_t first, uint16_t last) {
    Machine& M = m_raw();
    for (uint32_t p = first; p <= last; ++p) port_unclaim(M, p);
}

// Queues a callback for a point in machine time and returns the id that cancel_event takes. The
// cached next_event is lowered at once, otherwise point() would go on taking its short path past
// the new event.
EventId schedule_event(Units when, std::function<void()> fire, Lane lane) {
    Machine& M = m_raw();
    const EventId id = M.next_event_id++;
    M.events.emplace(EventKey{when, lane, id}, std::move(fire));
    if (when < M.next_event) M.next_event = when;
    return id;
}

// An id of 0 or one that has already fired does nothing. next_event is left as it is: at worst
// process_due runs once too early and then works it out afresh.
void cancel_event(EventId id) {
    if (id == 0) return;
    Machine& M = m_raw();
    for (auto it = M.events.begin(); it != M.events.end(); ++it) {
        if (it->first.id == id) {
            M.events.erase(it);
            return;
        }
    }
}

// Caches the earliest moment at which anything needs attention: an event, audio, the window pump
// or the time limit. point() compares against this one value on each call, so a source left out
// here would be served late.
void recompute_next_event() {
    Machine& M = m_raw();
    Units n = ~Units(0);
    if (!M.events.empty()) n = M.events.begin()->first.when;
    n = std::min(n, audio_next_due());
    if (!M.headless) n = std::min(n, M.last_pump + us(2000));
    if (M.limit) n = std::min(n, M.limit);
    M.next_event = n;
}

// Everything that fell due at or before M.now, in time order.
static void process_due() {
    Machine& M = m_raw();
    // The count bounds one round, so callbacks that keep scheduling themselves for the present
    // moment cannot hold the loop for ever.
    for (int guard = 0; guard < 100000 && !M.events.empty(); ++guard) {
        auto first = M.events.begin();
        if (first->first.when > M.now) break;
        // The callback is moved out and its entry erased before it runs, because it may itself
        // schedule or cancel events.
        std::function<void()> fire = std::move(first->second);
        M.events.erase(first);
        fire();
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

// Moves machine time to at least `t`, stopping on the way for what falls due. process_due runs
// before the test, so due work is done even when `t` is already reached. Headless time jumps from
// stop to stop, while in the window it follows the host clock and may end past `t`.
void advance_to(Units t) {
    Machine& M = m_raw();
    for (;;) {
        process_due();
        if (M.now >= t) break;
        // At least one unit ahead, so the loop makes progress even when next_event lies in the
        // past.
        Units step = std::min(t, std::max(M.next_event, M.now + 1));
        if (M.headless) {
            M.now = step;
        } else {
            Units h = host_now();
            if (h < step) {
                uint64_t ns = uint64_t((unsigned __int128)(step - h) * 1000000000u / kUnitsPerSecond);
                // One sleep lasts at most 2 ms, after which the loop looks at due work again.
                std::this_thread::sleep_for(std::chrono::nanoseconds(std::min<uint64_t>(ns, 2000000)));
                h = host_now();
            }
            M.now = std::max(M.now, std::min(h, std::max(step, h)));
        }
    }
}

// The hook that lets time pass on port accesses, interrupts and clock reads. Headless adds the
// fixed cost; the window takes the host clock but does not go back. It also clears the polling
// counters, so callers that need them must read them first or set them afterwards.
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
    // Nothing is due before the new time, so the full round through advance_to is skipped, but
    // waiting interrupts and keyboard bytes are still delivered.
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
    // Set first, so a call to m() from the code below returns this machine and does not start a
    // second boot.
    M.booted = true;
    M.program = program_name_from(argc > 0 && argv ? argv[0] : nullptr);
    const char* be = ::getenv("VOSK_BACKEND");
    if (be && *be) {
        // Any value other than "sdl" selects headless. With no value set, headless is chosen when
        // neither X11 nor Wayland names a display.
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
        // Descriptors 0 to 2 are the standard streams and are refused, and F_GETFD checks that the
        // number is really open. Close-on-exec then keeps programs started from here from
        // inheriting it.
        if (n > 2 && ::fcntl(n, F_GETFD) != -1) {
            M.report_fd = n;
            ::fcntl(n, F_SETFD, FD_CLOEXEC);
        }
        ::unsetenv("VOSK_REPORT_FD");
    }
    ::unsetenv("VOSK_RUN");
    if (const char* t = ::getenv("VOSK_TOLD")) {
        M.player_told = std::strcmp(t, "1") == 0;
        ::unsetenv("VOSK_TOLD");
    }
    if (const char* p = ::getenv("VOSK_CAPTURE_PREFIX")) {
        // Set by a parent for the programs it starts, so their captures do
        // not overwrite each other's; only plain name characters are kept.
        for (const char* c = p; *c; ++c)
            M.capture_prefix += std::isalnum(static_cast<unsigned char>(*c)) || *c == '-' || *c == '_' ? *c : '_';
        ::unsetenv("VOSK_CAPTURE_PREFIX");
    }
    if (M.headless) {
        // The limit in virtual seconds; text that is not a number, zero or a negative value leaves
        // 900 in place.
        double lim = 900;
        if (const char* v = ::getenv("VOSK_MAX_VTIME")) {
            char* end = nullptr;
            double x = std::strtod(v, &end);
            if (end != v && x > 0) lim = x;
        }
        M.limit = Units(lim * double(kUnitsPerSecond));
        // A tiny setting can round down to 0, which would mean no limit at all.
        if (M.limit == 0) M.limit = 1;
    }

    // The devices claim their ports and install the BIOS's vectors.
    M.low[0x449] = 3;
    // Each vector gets a handler that does nothing, so old vectors can be chained to. This has to
    // come before the resets below, which would otherwise lose the vectors they install.
    M.vectors.fill(bios_iret);
    pic_reset();
    pit_reset();
    kbc_reset();
    bios_timer_reset();
    bios_keyboard_reset();
    dma_reset();
    sound_card_reset();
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
            // Items that do not start with a number are skipped: "10,x,30" gives presents 10 and
            // 30.
            if (end != item.c_str()) M.capture_at.push_back(n);
        }
    }
    if (M.headless) {
        if (const char* k = ::getenv("VOSK_KEYS"); k && *k) {
            std::ifstream in(k, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "%s: cannot read key script '%s'\n", program_label(), k);
            } else {
                std::stringstream ss;
                ss << in.rdbuf();
                // Needs the program name and run number set above, since they decide which
                // sections apply.
                M.script = parse_key_script(ss.str(), M.program, M.run);
                for (const std::string& e : M.script.errors)
                    std::fprintf(stderr, "%s: %s: %s\n", program_label(), k, e.c_str());
            }
        }
    }
    script_start();
    if (!M.headless && M.capture_prefix.empty()) host::settle_window_environment();
    // The flag lives outside the Machine, so booting again after a reset does not register the
    // handler twice.
    if (!g_atexit_registered) {
        g_atexit_registered = true;
        std::atexit(finalize_at_exit);
    }
    recompute_next_event();
}

// Starts over with a fresh Machine, keeping only the registered services and the program name.
// Both are put back after boot, because boot works with no argv here and would name the program
// after the executable.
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
    // The hooks are moved out first, so a hook that calls exit_program itself does not run them
    // again. They run newest first, undoing changes in the opposite order to that in which they
    // were made.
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
    if (port == 0x3DA && M.last_was_3da_read && !M.in_delivery) {
        // A spin on the status register: let time run to the next edge.
        Units in_frame = M.now % kUnitsPerFrame;
        // If the retrace took 100 units of a 1000-unit frame, a read at 2050 would go on to its
        // end at 2100, and a read at 2300 to the next frame at 3000.
        Units edge = in_frame < kRetraceUnits ? M.now - in_frame + kRetraceUnits : M.now - in_frame + kUnitsPerFrame;
        advance_to(edge);
    } else {
        point(kCostPort);
    }
    // Looked up only after time has moved, since an event that fired meanwhile may have changed
    // the claims. A port nobody answers reads 0xFF.
    const PortClaim& claim = M.port_claims[M.port_owner[port]];
    const uint8_t v = claim.read ? claim.read(port) : 0xFF;
    // Must follow the call to point(), which clears the flag. Only a second read in a row counts
    // as a spin.
    if (port == 0x3DA) M.last_was_3da_read = true;
    if (M.recorder) M.recorder(PortAccess{false, port, v});
    return v;
}

void outp(uint16_t port, uint8_t value) {
    Machine& M = m();
    point(kCostPort);
    if (M.recorder) M.recorder(PortAccess{true, port, value});
    const PortClaim& claim = M.port_claims[M.port_owner[port]];
    if (claim.write) claim.write(port, value);
}

// Two byte reads, low port first, each with its own cost and its own entry in the recorder.
uint16_t inpw(uint16_t port) {
    uint8_t lo = inp(port);
    uint8_t hi = inp(uint16_t(port + 1));
    return uint16_t(lo | (hi << 8));
}

void outpw(uint16_t port, uint16_t value) {
    outp(port, uint8_t(value));
    outp(uint16_t(port + 1), uint8_t(value >> 8));
}

void set_port_recorder(std::function<void(const PortAccess&)> recorder) { m().recorder = std::move(recorder); }

// ------------------------------------------------------------------ interrupts

Handler dos_get_vector(int n) { return m().vectors[size_t(n & 0xFF)]; }
void dos_set_vector(int n, Handler h) { m().vectors[size_t(n & 0xFF)] = h; }
void irq_disable() { m().if_flag = false; }
void irq_enable() {
    Machine& M = m();
    // Inside a handler the request is ignored, so interrupts stay off until delivery is over.
    if (!M.in_delivery) M.if_flag = true;
}
bool irq_enabled() { return m().if_flag; }

void register_service(int n, Service s) { m().services[n].push_back(std::move(s)); }

void int386(int n, Regs& r) {
    Machine& M = m();
    point(kCostPort);
    r.carry = false;
    auto it = M.services.find(n);
    if (it != M.services.end()) {
        for (auto s = it->second.rbegin(); s != it->second.rend(); ++s) {
            // Services are asked newest first, each with its own copy of the registers, so one
            // that declines leaves no changes behind for the next or for the built-in handlers.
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
    case 0x1A: bios_int1a(r); return;
    case 0x21: dos_int21(r); return;
    case 0x33: mouse_int33(r); return;
    case 0x31: dpmi_int31(r); return;
    default:
        // Numbers that belong to hardware interrupts and the timer hook run the installed vector
        // directly, without touching the registers. Any other number comes back with carry set.
        if ((n >= 0x08 && n <= 0x0F) || n == 0x1C || (n >= 0x70 && n <= 0x77)) {
            if (Handler h = M.vectors[size_t(n)]) h();
            return;
        }
    }
    r.carry = true;
}

uint8_t* low_memory() { return m().low.data(); }

// ------------------------------------------------------------------ clocks

uint32_t clock_hundredths() {
    Machine& M = m();
    // Read before point(), which sets the counter to zero.
    const uint32_t spins = M.clock_spins;
    point(kCostClock);
    uint32_t v = uint32_t(M.now * 100 / kUnitsPerSecond);
    // In the window a program that does nothing but read the clock is
    // waiting for it: sleep to the next hundredth instead of spinning.
    // Headless time moves by the fixed cost only, so runs stay the same.
    const uint32_t now_spins = v == M.last_clock ? spins + 1 : 0;
    if (now_spins >= 64 && !M.headless && !M.in_delivery) {
        // The division rounds down and could stop just short of the next hundredth, so one more
        // unit is added to get past it.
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
    // Counts virtual seconds from a fixed start, so a headless run sees the same dates each time.
    if (M.headless) return kHeadlessEpoch + int64_t(M.now / kUnitsPerSecond);
    return int64_t(std::time(nullptr));
}

void idle() {
    Machine& M = m();
    M.last_was_3da_read = false;
    if (M.in_delivery) return;
    // Stops at the next event if that comes before the full idle step, but moves at least one
    // unit, so a loop around idle() makes progress.
    Units target = std::min(M.now + kIdleStep, std::max(M.next_event, M.now + 1));
    advance_to(target);
}

void spin(uint32_t turns) {
    Machine& M = m();
    M.last_was_3da_read = false;
    if (M.in_delivery) return;
    advance_to(M.now + Units(turns) * kUnitsPerSecond / kSpinTurnsPerSecond);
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

// A linear congruential generator that returns bits 16 to 30 of the new state, so 0 to 32767. Seed
// 1 gives the state 1103527590 and the result 16838; the same seed repeats the same sequence.
int rand() {
    Machine& M = m();
    M.rand_seed = M.rand_seed * 1103515245u + 12345u;
    return int((M.rand_seed >> 16) & 0x7FFF);
}

void srand(uint32_t seed) { m().rand_seed = seed; }

}  // namespace pc
