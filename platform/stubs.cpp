/*
 * Stands in for the machine with fixed answers: no display, no keys waiting, no files, a clock
 * that stays at 0. Vectors, services, quit hooks and audio sources handed in are dropped, so none
 * of those callbacks runs. Only the memory blocks and the random seed hold state between calls. It
 * defines functions that video.cpp defines too, so one program cannot link both.
 */
#include "platform/pc.h"
#include <cstdlib>
namespace pc {
void boot(int, char**) {}
void exit_program(int code) { std::exit(code); }
void on_quit(std::function<void()>) {}
bool headless() { return true; }
uint8_t inp(uint16_t) { return 0; }
void outp(uint16_t, uint8_t) {}
uint16_t inpw(uint16_t) { return 0; }
void outpw(uint16_t, uint16_t) {}
void set_port_recorder(std::function<void(const PortAccess&)>) {}
Handler dos_get_vector(int) { return nullptr; }
void dos_set_vector(int, Handler) {}
void irq_disable() {}
void irq_enable() {}
// Stays true even after irq_disable, so code that saves and restores the state ends by calling
// irq_enable, which does nothing.
bool irq_enabled() { return true; }
// Carry set is how DOS and BIOS calls report failure; the other registers keep the caller's
// values.
void int386(int, Regs& r) { r.carry = true; }
void register_service(int, Service) {}
uint8_t* low_memory() { static std::vector<uint8_t> m(kLowMemorySize); return m.data(); }
uint8_t* video_window() { static std::vector<uint8_t> m(0x10000); return m.data(); }
int video_mode() { return 3; }
int video_width() { return 80; }
int video_height() { return 25; }
void present() {}
void wait_retrace() {}
std::vector<uint8_t> screenshot_rgb(int* w, int* h) { *w = 0; *h = 0; return {}; }
const uint8_t* dac() { static uint8_t d[768]; return d; }
void text_print(const std::string&) {}
bool kbhit() { return false; }
// Esc, returned without waiting although kbhit reports no key.
int getch() { return 27; }
uint8_t& bios_keyboard_flags() { return low_memory()[0x417]; }
uint32_t clock_hundredths() { return 0; }
int64_t calendar_time() { return 0; }
void idle() {}
void delay_ms(uint32_t) {}
static uint32_t g_seed = 1;
// Unsigned arithmetic wraps modulo 2^32, and the result is 0..32767; from the starting seed of 1
// the first call gives 16838.
int rand() { g_seed = g_seed * 1103515245u + 12345u; return int((g_seed >> 16) & 0x7FFF); }
void srand(uint32_t seed) { g_seed = seed; }
std::optional<std::string> host_path(const std::string&) { return std::nullopt; }
FILE* fopen(const std::string&, const char*) { return nullptr; }
bool exists(const std::string&) { return false; }
bool remove(const std::string&) { return false; }
bool rename(const std::string&, const std::string&) { return false; }
bool mkdir(const std::string&) { return false; }
bool write_file_atomic(const std::string&, const void*, size_t) { return false; }
std::optional<std::vector<uint8_t>> read_file(const std::string&) { return std::nullopt; }
bool set_attributes(const std::string&, uint8_t) { return false; }
std::optional<uint8_t> get_attributes(const std::string&) { return std::nullopt; }
int current_drive() { return 2; }
bool set_current_drive(int) { return false; }
bool chdir(const std::string&) { return false; }
std::string getcwd() { return "C:\\"; }
std::optional<std::string> getenv(const std::string&) { return std::nullopt; }
void setenv(const std::string&, const std::string&) {}
int run_program(const std::string&, const std::vector<std::string>&) { return -1; }
void set_program_starter(Starter) {}
// 0 counts as a valid id for mod_stop, which passes it back to remove_audio_source.
int add_audio_source(AudioSource) { return 0; }
void remove_audio_source(int) {}
}  // namespace pc
