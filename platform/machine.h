// Inside the virtual PC: state shared by the platform's own source files.
// Nothing outside platform/ includes this.
#pragma once

#include "platform/pc.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pc::detail {

// Machine time runs in units of 1/83,522,740 s: 70 units are one cycle of the
// 1,193,182 Hz timer input clock and 1,193,182 units one 70 Hz display frame,
// so both the timer and the retrace fall on exact unit counts.
using Units = uint64_t;
constexpr Units kUnitsPerSecond = 83522740;
constexpr Units kUnitsPerPitCycle = 70;
constexpr Units kUnitsPerFrame = 1193182;
constexpr Units kRetraceUnits = kUnitsPerSecond * 6 / 10000;  // 0.6 ms of vertical retrace
constexpr Units us(uint64_t n) { return n * kUnitsPerSecond / 1000000; }

// Headless costs of the defined points.
constexpr Units kCostPort = us(1) / 1;  // one ISA port access
constexpr Units kCostClock = us(10);    // a clock read
constexpr Units kCostKeyPoll = us(50);  // kbhit
constexpr Units kIdleStep = us(1000);   // idle(): at most this far

// The shortest time a key is seen down: a program's simulation step, so a
// program that looks at its key table once a step sees every press.
constexpr Units kMinKeyHold = kUnitsPerSecond * 70 / 1000;

// Key-script event, already reduced to raw controller bytes.
struct ScriptEvent {
    bool by_present = false;  // when: present number, else hundredths
    uint64_t when = 0;
    std::vector<uint8_t> bytes;
    bool tap = false;  // a tap: the break bytes follow 5 hundredths later
    std::vector<uint8_t> up_bytes;
    int button = -1;  // mouse button 0..2 instead of a key
    bool button_down = false;
    bool move = false;  // mouse motion by (dx, dy) instead of a key
    int dx = 0, dy = 0;
    int line = 0;
};
// Fires one script event now (keys to the controller, mouse to the mouse).
void fire_script_event(const ScriptEvent& e);

struct KeyScript {
    std::vector<ScriptEvent> timed;     // sorted by when (stable)
    std::vector<ScriptEvent> presents;  // sorted by when (stable)
    std::vector<std::string> errors;    // "line N: reason"
};

// Parses a key script for one program run ("ktmain", run 2).
KeyScript parse_key_script(const std::string& text, const std::string& program, int run);
// Scan-code bytes of a key name or hex code (make; break when up).
bool key_bytes(const std::string& name, bool up, std::vector<uint8_t>& out);

// ---- devices: ports and events
// A device claims the ports it answers, first..last inclusive; a later claim
// of a port replaces an earlier one, and a claim left with no port is
// dropped, so claiming again never lengthens the list.  Reads of a port nobody claims give FFh,
// writes to it are dropped.
using PortRead = std::function<uint8_t(uint16_t port)>;
using PortWrite = std::function<void(uint16_t port, uint8_t value)>;
void claim_ports(uint16_t first, uint16_t last, PortRead read, PortWrite write);
void release_ports(uint16_t first, uint16_t last);

// Something a device wants done at a future machine time.  Events are
// delivered at defined points in time order; events due at the same unit go
// by lane, then in the order they were scheduled.
enum class Lane : uint8_t { kTimer, kScript, kScriptRelease, kDevice };
using EventId = uint64_t;
EventId schedule_event(Units when, std::function<void()> fire, Lane lane = Lane::kDevice);
void cancel_event(EventId id);  // an event already delivered or unknown: nothing

struct PortClaim {
    PortRead read;
    PortWrite write;
    uint32_t ports = 0;  // how many ports it answers; 0: the place is free
};
struct EventKey {
    Units when;
    Lane lane;
    EventId id;
    bool operator<(const EventKey& o) const {
        if (when != o.when) return when < o.when;
        if (lane != o.lane) return lane < o.lane;
        return id < o.id;
    }
};

// A zeroed block of memory on pages of its own: nothing is written when it
// is made, so a page costs only once used, and clear() hands the pages back.
class ZeroPages {
public:
    explicit ZeroPages(size_t size);
    ~ZeroPages();
    ZeroPages(const ZeroPages&) = delete;
    ZeroPages& operator=(const ZeroPages&) = delete;
    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    uint8_t& operator[](size_t i) { return data_[i]; }
    void clear();  // every byte 0 again

private:
    uint8_t* data_;
    size_t size_;
};

// Video card state (video.cpp).
struct Video;
// Audio mixer state (audio.cpp).
struct Audio;
// DMA controller and sound card state (dma.cpp, sound_card.cpp).
struct Dma;
struct SoundCard;

struct Machine {
    // --- identity and environment
    std::string program;  // lower-case base name of the executable, no suffix
    int run = 1;          // which run of this program under its parent
    bool headless = true;
    bool booted = false;
    bool exiting = false;
    bool finished = false;       // the end of the run has been written
    std::string capture_prefix;  // "" for a top program, "ktmain-2-" for a child
    // A message box has told the player why a program of this game ended
    // (this one, a program it started, or the one that started it).
    bool player_told = false;

    // --- time
    Units now = 0;               // machine time
    Units limit = 0;             // headless virtual-time limit (0 = none)
    Units next_event = 0;        // earliest time something is due (fast path)
    uint64_t host_start_ns = 0;  // window back end: host clock at boot
    Units last_pump = 0;         // window back end: last event pump

    // --- devices
    std::vector<PortClaim> port_claims;  // [0] is the empty claim
    std::vector<uint16_t> port_owner;    // per port: index into port_claims
    std::map<EventKey, std::function<void()>> events;
    EventId next_event_id = 1;

    // --- interrupts
    std::array<Handler, 256> vectors{};
    bool if_flag = true;
    bool in_delivery = false;
    uint16_t pic_irr = 0, pic_isr = 0;
    uint8_t pic_imr_master = 0, pic_imr_slave = 0;
    uint8_t pic_init_left[2] = {};  // initialisation words still expected
    bool pic_init_icw4[2] = {}, pic_init_single[2] = {};
    bool pic_read_isr[2] = {};  // OCW3: port 20h/A0h reads the in-service register

    // --- interval timer
    uint32_t pit_divisor[3] = {65536, 65536, 65536};
    uint8_t pit_mode[3] = {2, 3, 3};
    uint8_t pit_access[3] = {3, 3, 3};
    bool pit_write_high[3] = {};  // next byte of a lo/hi write is the high one
    uint8_t pit_low_byte[3] = {};
    bool pit_read_high[3] = {};
    bool pit_latched[3] = {};
    uint16_t pit_latch[3] = {};
    Units pit0_start = 0;  // when channel 0 started its current count
    Units pit0_next = 0;   // next INT 8
    bool pit0_running = true;
    EventId pit0_event = 0;
    uint8_t port61 = 0;

    // --- keyboard controller
    std::deque<uint8_t> kbc_queue;  // bytes the keyboard has sent
    uint8_t kbc_out = 0;
    bool kbc_full = false;
    bool e0_prefix = false;    // BIOS handler state
    uint8_t e1_left = 0;       // bytes of a Pause sequence still to come
    uint16_t pending_ext = 0;  // getch: scan code owed after a 0
    bool altgr_held = false;   // right Alt (E0 38) is down
    // Characters of the host's layout per key and level (0 plain, 1 shift,
    // 2 AltGr): 0 not learned, else 100h | the character.
    std::array<std::array<uint16_t, 3>, 0x3A> host_layout{};
    bool have_pending_ext = false;
    // Per key (make code, +80h for a grey key): down since when, and the
    // event of a break held back until the key was down long enough.
    std::array<bool, 256> key_down{};
    std::array<Units, 256> key_down_at{};
    std::array<EventId, 256> key_release{};

    // --- key script
    KeyScript script;
    size_t script_timed_next = 0;
    size_t script_present_next = 0;

    // --- mouse (INT 33h)
    int mouse_x = 320, mouse_y = 100;
    int mouse_min_x = 0, mouse_max_x = 639, mouse_min_y = 0, mouse_max_y = 199;
    int32_t mickey_x = 0, mickey_y = 0;
    uint8_t mouse_buttons = 0;
    // Presses and releases per button since INT 33h asked (functions 5 and
    // 6), and where the last of each happened: a click between two polls
    // is not lost.
    uint16_t mouse_presses[3] = {}, mouse_releases[3] = {};
    int mouse_press_x[3] = {}, mouse_press_y[3] = {}, mouse_release_x[3] = {}, mouse_release_y[3] = {};

    // --- video
    std::shared_ptr<Video> video;
    uint64_t presents = 0;

    // --- audio
    std::shared_ptr<Audio> audio;

    // --- DMA controller and sound card
    std::shared_ptr<Dma> dma;
    std::shared_ptr<SoundCard> sound_card;

    // --- other
    std::vector<std::function<void()>> quit_hooks;
    std::function<void(const PortAccess&)> recorder;
    std::map<int, std::vector<Service>> services;
    ZeroPages low;
    uint32_t rand_seed = 1;
    bool last_was_3da_read = false;
    uint32_t clock_spins = 0;  // clock reads in a row with the same value, nothing between
    uint32_t last_clock = 0;
    uint32_t idle_polls = 0;  // kbhit() answers of "no key" in a row, nothing between
    int report_fd = -1;

    // captures
    std::string capture_dir;
    std::vector<uint64_t> capture_at;
    std::vector<uint8_t> last_frame_rgb;
    int last_frame_w = 0, last_frame_h = 0;
    bool have_last_frame = false;

    Machine();
    ~Machine();
};

Machine& m();      // the machine, booted lazily
Machine& m_raw();  // the machine without booting (start-up code)
// The name a stderr line starts with: the running program's ("vosk" before boot).
const char* program_label();

// Time: a defined point that costs `cost` headless; in the window it looks at
// the host clock.  Delivers what fell due.
void point(Units cost);
// Lets machine time pass up to `t` (headless: jumps; window: sleeps).
void advance_to(Units t);
Units host_now();
void recompute_next_event();
void check_limit();

// Interrupt controller (pic.cpp)
void pic_reset();
void raise_irq(int irq);
void deliver_interrupts();

// Interval timer and port 61h (pit.cpp)
void pit_reset();

// Keyboard controller (kbc.cpp)
void kbc_reset();
void kbc_push(const std::vector<uint8_t>& bytes);
// One key's make or break (its bytes, E0 first for a grey key) as the
// keyboard sends it: a break that comes less than `quick` after its make
// waits until the key has been down kMinKeyHold; a new make of the key
// sends that break first.
void kbc_key(const std::vector<uint8_t>& bytes, Units quick);
bool kbc_byte_waiting();  // a byte the controller can hand over now
void kbc_hand_over();     // next byte to port 60h, IRQ 1, once the last was read

// BIOS keyboard: INT 9, the key buffer, INT 16h (bios_keyboard.cpp)
void bios_keyboard_reset();
void bios_int16(Regs& r);
void bios_keys_flush();  // empties the BIOS key buffer (INT 21h 0Ch)

// BIOS timer: INT 8, the time of day, INT 1Ah (bios_timer.cpp)
void bios_timer_reset();
void bios_int1a(Regs& r);

// Mouse driver, INT 33h (mouse.cpp)
void mouse_int33(Regs& r);
void mouse_motion(int dx, int dy);
void mouse_place(int x, int y);  // absolute, clamped to the ranges
// The host's pointer moved from one point of the picture to another, in the
// window's 640 x 480 units: motion by the change in the display mode's pixels.
void mouse_pointer_moved(int from_x, int from_y, int to_x, int to_y);
void mouse_button(int button, bool down);

// DMA controller (dma.cpp): a device's request on a channel moves up to n
// bytes in the direction the channel's mode gives (memory to `data` for a
// read transfer, `data` to memory for a write) while the channel is unmasked;
// the bytes moved come back.  Terminal count masks the channel, or reloads
// it in auto-init mode.  `dma_watch` calls back when a channel's mask changes.
void dma_reset();
size_t dma_transfer(int channel, uint8_t* data, size_t n);
bool dma_ready(int channel);
uint32_t dma_position(int channel);  // physical address of the next byte
void dma_watch(int channel, std::function<void(int)> on_change);

// Sound card (sound_card.cpp)
void sound_card_reset();
void sound_card_on_dma_write(uint16_t port, uint8_t value);  // before the controller takes it

// Key script timing (headless.cpp)
void script_start();

// Video (video.cpp)
void video_reset();
uint8_t video_port_read(uint16_t port, bool& handled);
bool video_port_write(uint16_t port, uint8_t value);
void video_int10(Regs& r);
void video_compose(std::vector<uint8_t>& rgb, int& w, int& h);
void video_on_present();
void video_auto_refresh();
// Whether the picture differs from the one last handed to the window (mode,
// registers, DAC, pel mask, memory on screen); from then on the new one
// counts as handed over.
bool video_picture_changed();
bool video_text_mode();
// The display mode's size in pixels (the BIOS mode's: 320 x 200 for the
// unchained page too, whose programs show each row on two lines).
void video_mode_size(int& w, int& h);

// Audio (audio.cpp)
void audio_reset();
void audio_pump();  // mix what the clock owes
Units audio_next_due();
void audio_finish(bool live);  // end of program: flush (silence unless live), close the WAV
void audio_suspend();          // around a child program
void audio_resume();
uint64_t audio_mixed_frames();  // frames the mixer has pulled so far

// DOS (dos.cpp)
void dos_reset();
void dos_int21(Regs& r);
void dpmi_int31(Regs& r);
std::vector<std::string> child_environment();
// Makes the default drive folders that are not there yet: a started program
// is given them as its drives and takes them as they are.
void dos_make_default_drives();
// DOS keeps the current drive and folders for the whole machine: a child
// reports its own at its end ("cwd C:\VOSK" lines, then "drive C") and
// the parent takes them over.
std::string dos_folders_report();
void dos_adopt_folders(const std::string& report);
// A host file written whole: a temporary beside it ("<name>.~<pid>", stale
// ones of writers that are gone removed first), synced, renamed over it.
// Only regular files are replaced; errno tells why it failed.
bool write_host_file_whole(const std::string& host, const void* data, size_t size);

// Captures (headless.cpp)
bool write_png(const std::string& path, const uint8_t* rgb, int w, int h);
void capture_on_present();
void capture_finish();
void script_on_present();

// Host window (sdl_host.cpp): only the window back end calls these.
namespace host {
void pump();                                  // events: keys, close, Alt+Enter
void show(const uint8_t* rgb, int w, int h);  // a new picture
void refresh();                               // show the newest picture if due
void hide_window(bool hidden);
void mouse_capture(bool on);    // the pointer hidden, kept in the window; its motion moves the mouse
void pointer_visible(bool on);  // the host's pointer over the window
void audio_queue(const int16_t* frames, size_t count);
size_t audio_queued_frames();
void show_message(const std::string& line);  // a message box; waits for the player
bool audio_open();
void settle_window_environment();  // the top program: VOSK_SCALE, VOSK_FULLSCREEN checked once
void keep_window_state();          // the settings file, as the window is now
void shutdown();
}  // namespace host

// Program start (program.cpp)
std::string executable_folder();  // where the running program's file is
void program_report_exit();
void program_reset();

}  // namespace pc::detail
