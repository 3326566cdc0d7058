// The virtual PC: the machine and system software the DOS programs run on.
//
// Everything a program would get from the hardware, the BIOS, DOS, the
// extender or the compiler's run-time library comes through here.  Game code
// keeps its port writes, interrupt vectors and bank switches; this layer turns
// them into a window, sound and host files.
//
// Time and interrupts: hardware interrupts (timer INT 8, keyboard INT 9) are
// never delivered in the middle of game code.  They are delivered at defined
// points only: port I/O, clock reads, waits, presents and key polls.  Each of
// those points is also where the virtual clock advances in headless mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pc {

// ---------------------------------------------------------------- start-up
// Called first thing in every program's main().  Reads the environment
// (back end, drive mapping, scripts) and brings the machine up.  Safe to call
// twice.  Programs that forget it get it lazily on first use.
void boot(int argc, char** argv);
// Ends the program: runs the quit hooks, flushes captures, closes the window.
[[noreturn]] void exit_program(int code);
// Hooks run when the user closes the window (and by exit_program), newest
// first, so a program can restore vectors, timer and text mode.
void on_quit(std::function<void()> hook);
bool headless();
// The host's mouse pointer over the window: hidden in the game's programs,
// shown by dialog-style programs.
void show_pointer(bool on);

// ---------------------------------------------------------------- I/O ports
uint8_t inp(uint16_t port);
void outp(uint16_t port, uint8_t value);
uint16_t inpw(uint16_t port);
void outpw(uint16_t port, uint16_t value);  // low byte to port, high byte to port+1

// Tests can watch every port access.
struct PortAccess {
    bool write;
    uint16_t port;
    uint8_t value;
};
void set_port_recorder(std::function<void(const PortAccess&)> recorder);  // empty = off

// ---------------------------------------------------------------- interrupts
using Handler = void (*)();
// DOS functions 35h (get) and 25h (set).
Handler dos_get_vector(int n);
void dos_set_vector(int n, Handler h);
// CLI / STI.  While disabled, hardware interrupts wait and are delivered at
// the next defined point after irq_enable.
void irq_disable();
void irq_enable();
bool irq_enabled();

// Register block for software interrupts (int386-style).
struct Regs {
    uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0, esi = 0, edi = 0;
    uint16_t ds = 0, es = 0;
    bool carry = false;  // set on return when the service failed
    uint16_t ax() const { return uint16_t(eax); }
    uint8_t ah() const { return uint8_t(eax >> 8); }
    uint8_t al() const { return uint8_t(eax); }
    uint16_t bx() const { return uint16_t(ebx); }
    uint8_t bh() const { return uint8_t(ebx >> 8); }
    uint8_t bl() const { return uint8_t(ebx); }
    uint16_t cx() const { return uint16_t(ecx); }
    uint16_t dx() const { return uint16_t(edx); }
    void set_ax(uint16_t v) { eax = (eax & 0xFFFF0000u) | v; }
    void set_bx(uint16_t v) { ebx = (ebx & 0xFFFF0000u) | v; }
    void set_cx(uint16_t v) { ecx = (ecx & 0xFFFF0000u) | v; }
    void set_dx(uint16_t v) { edx = (edx & 0xFFFF0000u) | v; }
};
// Software interrupt: INT 10h (video BIOS and VESA), INT 21h (the DOS
// functions that have no wrapper below), INT 31h (DPMI), and any service a
// device stand-in registers (INT 2Fh CD driver, INT 33h mouse).
void int386(int n, Regs& r);
// Device stand-ins plug their software-interrupt service in here.  The
// handler returns false when it does not handle that call (carry is set).
using Service = std::function<bool(Regs&)>;
void register_service(int n, Service s);

// Conventional memory (the first megabyte, real-mode addressable): the BIOS
// data area (keyboard flags at 0417h) and DOS memory blocks from DPMI 0100h.
uint8_t* low_memory();  // 1 MB
constexpr size_t kLowMemorySize = 0x100000;

// ---------------------------------------------------------------- video
// INT 10h sets modes 03h (text), 13h, 101h, 103h, 105h (AX=4F02h) and
// selects the bank (AX=4F05h).  The window at A0000h is video_window(): the
// 64 KB of video memory the card maps there now.  A bank switch, a change of
// the map mask (or of the read map with none enabled), chain-4 and a mode set
// move it: take it again after any of them.  The picture is video memory seen
// through the DAC.
uint8_t* video_window();
int video_mode();  // current mode number
int video_width();
int video_height();
// Shows the current picture (the display refresh); a defined point.  Paced
// like a 70 Hz display in the window, fixed virtual cost headless.
void present();
// Wait for the next vertical retrace (also what polling 3DAh amounts to).
void wait_retrace();
// The current picture as RGB (8-bit per channel), for captures and tests.
std::vector<uint8_t> screenshot_rgb(int* width, int* height);
// 256 DAC colours, 6-bit values as programmed through 3C8h/3C9h.
const uint8_t* dac();

// Text mode output ("text-mode messages go to the terminal").
void text_print(const std::string& s);

// ---------------------------------------------------------------- keyboard
// Scan codes (set 1) that the keyboard controller delivers through INT 9.
// The default BIOS INT 9 handler fills the BIOS buffer read by these:
bool kbhit();  // a key poll: a defined point
int getch();   // waits; extended keys come as 0, then the scan code
// BIOS keyboard flags at 0040:0017 (bit 5 NumLock, ...).
uint8_t& bios_keyboard_flags();

// ---------------------------------------------------------------- clocks
// The run-time library's clock(): hundredths of a second since start.
// A defined point; costs a little virtual time headless.
uint32_t clock_hundredths();
// Calendar time, seconds (time()).  Headless: a fixed epoch plus virtual time.
int64_t calendar_time();
// Busy-wait helper for spin loops: a defined point that lets time pass.
void idle();
// Sleep for n milliseconds of machine time (delay()).
void delay_ms(uint32_t ms);
// A driver's busy loop of n turns of an empty counting loop: a defined point
// that lets machine time pass, one turn every 50 ns.
void spin(uint32_t turns);
constexpr uint32_t kSpinTurnsPerSecond = 20000000;
// The run-time library's rand()/srand(): a fixed LCG, the same everywhere:
//   seed = seed * 1103515245 + 12345;  rand = (seed >> 16) & 0x7FFF
int rand();
void srand(uint32_t seed);
constexpr int kRandMax = 0x7FFF;

// ---------------------------------------------------------------- DOS files
// Paths are DOS paths: optional drive letter, backslashes (slashes accepted),
// case-insensitive components.  Drives map to host folders; nothing outside a
// mapped drive is reachable (".." never climbs above a drive's root).
// Host path of a DOS path; for a file that does not exist yet the last
// component is kept as given.  Empty when the path leaves the drives.
std::optional<std::string> host_path(const std::string& dos_path);
// fopen() through the mapping; null on failure, as fopen.  Only regular
// files open (a pipe or device in a data file's place would block).  A 't' in the
// mode opens the file in DOS text mode: CR-LF reads as LF, LF writes as
// CR-LF, a Ctrl-Z ends the text; positions stay byte positions.  Other modes
// are binary.
FILE* fopen(const std::string& dos_path, const char* mode);
bool exists(const std::string& dos_path);
bool remove(const std::string& dos_path);
bool rename(const std::string& from, const std::string& to);
bool mkdir(const std::string& dos_path);
// Writes a whole file safely: a temporary file beside it, then rename.
// Temporaries an earlier program left behind (killed mid-write) go first.
// On failure errno tells why and the old file is kept.
bool write_file_atomic(const std::string& dos_path, const void* data, size_t size);
// The same for a host file outside the drives (the desktop's menu entry).
bool write_host_file_atomic(const std::string& host_path, const void* data, size_t size);
// write_file_atomic that says on one line when the write fails:
// "Can't write '<path>' (<host path>): <reason>".
bool save_file(const std::string& dos_path, const void* data, size_t size);
std::optional<std::vector<uint8_t>> read_file(const std::string& dos_path);
// Files of a folder that match a DOS wildcard ("D:\\KT\\*.EXE", "staff1.*"):
// '*' takes the rest of the name or of the extension, '?' one character.
// Names as the host spells them, sorted; folders, hidden and system files
// are left out.  Empty when the folder is not there.
std::optional<std::vector<std::string>> list_files(const std::string& dos_pattern);
bool dos_wildcard_match(const std::string& pattern, const std::string& name);

// One program tree per folder: the folder is held until this program and
// every program it starts have ended (a crash lets go too).  kBusy when
// another program tree holds it; kNoFolder when it is not there.
enum class FolderLock { kHeld, kBusy, kNoFolder };
FolderLock lock_folder(const std::string& dos_folder);

// File attributes (INT 21h 4300h/4301h).
enum Attr : uint8_t { kReadOnly = 0x01, kHidden = 0x02, kSystem = 0x04, kArchive = 0x20 };
bool set_attributes(const std::string& dos_path, uint8_t attrs);
std::optional<uint8_t> get_attributes(const std::string& dos_path);

// Current drive (0 = A) and folder of each drive.
int current_drive();
bool set_current_drive(int drive);
// Changes the folder of the named drive (or the current one), as DOS "cd"
// does: a drive in the path does not become the current drive.
bool chdir(const std::string& dos_path);
std::string getcwd();  // "D:\\" or "C:\\VOSK"

// Environment (getenv/putenv): starts from the host variables KTDIR, BLASTER,
// COMSPEC when set, or, in a started program, from its starter's DOS
// environment.  It never becomes a host setting.  An empty value removes
// the name; false when the name is malformed or the environment would
// outgrow DOS's 32 KB.
constexpr size_t kDosEnvironmentMax = 32768;
std::optional<std::string> getenv(const std::string& name);
bool setenv(const std::string& name, const std::string& value);

// ---------------------------------------------------------------- programs
// Starts a sibling program by name (no shell) with its argument vector, waits
// and returns its exit code, or -1 when no such program exists.  The child
// shares the drives, environment and back end settings.
int run_program(const std::string& name, const std::vector<std::string>& args);
// A program's name without folder and extension, in lower case:
// "C:\\VOSK\\HALL.EXE" -> "hall", "/opt/vosk/kt2" -> "kt2".
std::string program_base_name(const std::string& path);
// The host folder sibling programs are looked for in (VOSK_BIN, else the
// running program's own folder).
std::string program_folder();
// Tests replace the program starter to record what would run.
using Starter = std::function<int(const std::string&, const std::vector<std::string>&)>;
void set_program_starter(Starter s);  // empty = the real one

// ---------------------------------------------------------------- audio
// One output stream of signed 16-bit stereo frames at kAudioRate.  Devices
// (the sound kit, the CD drive) register a source; at defined points on the
// main thread the machine pulls as many frames as the clock has moved on
// from every source and mixes them.  A source adds its frames into the
// buffer it is handed.  The window back end's audio thread only drains the
// mixed buffer; headless, the mix is appended to the WAV capture.
constexpr int kAudioRate = 22050;
// The window back end pulls in steps of kAudioStepFrames, keeps
// kAudioLeadFrames queued ahead of the clock, and the device takes
// kAudioPeriodFrames at a time: a frame a source gives reaches the device at
// most kAudioDelayMs later.  The lead covers a device period and a step.
constexpr int kAudioStepFrames = 64;
constexpr int kAudioLeadFrames = kAudioRate * 14 / 1000;
constexpr int kAudioPeriodFrames = (kAudioRate * 10 + 999) / 1000;  // 10 ms
constexpr double kAudioDelayMs = 1000.0 * (kAudioStepFrames + kAudioLeadFrames + kAudioPeriodFrames) / kAudioRate;
static_assert(kAudioLeadFrames > kAudioPeriodFrames + kAudioStepFrames);
static_assert(kAudioDelayMs <= 30.0);
using AudioSource = std::function<void(int16_t* stereo, size_t frames)>;
int add_audio_source(AudioSource source);
void remove_audio_source(int id);

// ---------------------------------------------------------------- tests and tools
// Throws the machine back to its power-on state and reads the environment
// again (drives, back end, scripts).  Registered services and audio sources
// stay.  For tests.
void reset();
// Queues raw scan-code bytes at the keyboard controller, as if typed; they
// arrive through INT 9 at the next defined points.
void push_scancodes(const std::vector<uint8_t>& bytes);
// The host keyboard's layout, learned from the host's text input: the key
// at `scan` (set 1, below 3Ah) gives `ch` at `level` (0 plain, 1 shift,
// 2 AltGr); ch 0 for a character DOS text does not have.  Typed text then
// follows the user's layout; scan codes stay by position.
enum HostLevel { kLevelPlain = 0, kLevelShift = 1, kLevelAltGr = 2 };
void host_text_learn(uint8_t scan, int level, char ch);
// Machine time since start in microseconds (virtual headless, real in the
// window), and the number of presents so far.
uint64_t machine_microseconds();
uint64_t present_count();
// Headless calendar time starts here (1996-01-01 00:00:00 UTC).
constexpr int64_t kHeadlessEpoch = 820454400;

}  // namespace pc
