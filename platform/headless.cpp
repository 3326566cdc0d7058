// Headless back end helpers: the key script and PNG captures.
#include "platform/ascii.h"
#include "platform/machine.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace pc::detail {

namespace {

struct KeyName {
    const char* name;
    uint16_t code;  // E0xx for the grey keys
};

// Names are in lower case because key_bytes lowers its input before comparing. Several names may
// share one code, and a high byte of 0xE0 marks keys that are sent with a prefix byte.
constexpr KeyName kKeys[] = {
    {"esc", 0x01},       {"escape", 0x01},     {"1", 0x02},          {"2", 0x03},          {"3", 0x04},
    {"4", 0x05},         {"5", 0x06},          {"6", 0x07},          {"7", 0x08},          {"8", 0x09},
    {"9", 0x0A},         {"0", 0x0B},          {"minus", 0x0C},      {"equals", 0x0D},     {"backspace", 0x0E},
    {"tab", 0x0F},       {"q", 0x10},          {"w", 0x11},          {"e", 0x12},          {"r", 0x13},
    {"t", 0x14},         {"y", 0x15},          {"u", 0x16},          {"i", 0x17},          {"o", 0x18},
    {"p", 0x19},         {"lbracket", 0x1A},   {"rbracket", 0x1B},   {"enter", 0x1C},      {"return", 0x1C},
    {"lctrl", 0x1D},     {"ctrl", 0x1D},       {"a", 0x1E},          {"s", 0x1F},          {"d", 0x20},
    {"f", 0x21},         {"g", 0x22},          {"h", 0x23},          {"j", 0x24},          {"k", 0x25},
    {"l", 0x26},         {"semicolon", 0x27},  {"apostrophe", 0x28}, {"quote", 0x28},      {"grave", 0x29},
    {"backquote", 0x29}, {"lshift", 0x2A},     {"shift", 0x2A},      {"backslash", 0x2B},  {"z", 0x2C},
    {"x", 0x2D},         {"c", 0x2E},          {"v", 0x2F},          {"b", 0x30},          {"n", 0x31},
    {"m", 0x32},         {"comma", 0x33},      {"period", 0x34},     {"dot", 0x34},        {"slash", 0x35},
    {"rshift", 0x36},    {"kpmultiply", 0x37}, {"kpstar", 0x37},     {"lalt", 0x38},       {"alt", 0x38},
    {"space", 0x39},     {"capslock", 0x3A},   {"f1", 0x3B},         {"f2", 0x3C},         {"f3", 0x3D},
    {"f4", 0x3E},        {"f5", 0x3F},         {"f6", 0x40},         {"f7", 0x41},         {"f8", 0x42},
    {"f9", 0x43},        {"f10", 0x44},        {"numlock", 0x45},    {"scrolllock", 0x46}, {"kp7", 0x47},
    {"kp8", 0x48},       {"kp9", 0x49},        {"kpminus", 0x4A},    {"kp4", 0x4B},        {"kp5", 0x4C},
    {"kp6", 0x4D},       {"kpplus", 0x4E},     {"kp1", 0x4F},        {"kp2", 0x50},        {"kp3", 0x51},
    {"kp0", 0x52},       {"kpperiod", 0x53},   {"f11", 0x57},        {"f12", 0x58},        {"up", 0xE048},
    {"down", 0xE050},    {"left", 0xE04B},     {"right", 0xE04D},    {"home", 0xE047},     {"end", 0xE04F},
    {"pgup", 0xE049},    {"pageup", 0xE049},   {"pgdn", 0xE051},     {"pagedown", 0xE051}, {"insert", 0xE052},
    {"ins", 0xE052},     {"delete", 0xE053},   {"del", 0xE053},      {"kpenter", 0xE01C},  {"rctrl", 0xE01D},
    {"ralt", 0xE038},    {"kpdivide", 0xE035}, {"kpslash", 0xE035},
};

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Accepts decimal digits only, without sign or blanks. The limit of 18 digits keeps the value
// below 10^18, so the sum cannot overflow 64 bits, and `out` is left alone on failure.
bool parse_uint(const std::string& s, uint64_t& out) {
    if (s.empty() || s.size() > 18) return false;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + uint64_t(c - '0');
    }
    out = v;
    return true;
}

}  // namespace

// Appends the bytes the keyboard sends for one press or release, and leaves `out` untouched when
// it returns false. For example "up" is 0xE048, which gives E0 48 for the press and E0 C8 for the
// release. A name can also be a raw code such as 0x1c or 0xe048.
bool key_bytes(const std::string& name_in, bool up, std::vector<uint8_t>& out) {
    std::string name = lower(name_in);
    uint32_t code = 0;
    bool found = false;
    if (name.size() > 2 && name[0] == '0' && name[1] == 'x') {
        std::string hex = name.substr(2);
        if (hex.size() != 2 && hex.size() != 4) return false;
        for (char c : hex) {
            int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
            if (d < 0) return false;
            code = code * 16 + uint32_t(d);
        }
        // Four digits are taken only with the E0 prefix, so 0xe048 passes and 0x1234 is refused.
        if (hex.size() == 4 && (code >> 8) != 0xE0) return false;
        if ((code & 0x7F) == 0 || (code & 0x80)) return false;  // a make code
        found = true;
    } else {
        for (const KeyName& k : kKeys)
            if (name == k.name) {
                code = k.code;
                found = true;
                break;
            }
    }
    if (!found) return false;
    if (code > 0xFF) out.push_back(0xE0);
    out.push_back(uint8_t((code & 0x7F) | (up ? 0x80 : 0)));
    return true;
}

// One event per line: "<when> <action> <key>", when "@hundredths" or
// "#present"; "[program]" or "[program:run]" starts a section.
KeyScript parse_key_script(const std::string& text, const std::string& program, int run) {
    // A bad line is noted in ks.errors and skipped, and parsing goes on with the next, so one run
    // reports every bad line it finds.
    KeyScript ks;
    std::stringstream in(text);
    std::string raw;
    int line_no = 0;
    // Lines before the first section header count for every program and run.
    bool active = true;
    std::vector<ScriptEvent> timed, presents;
    while (std::getline(in, raw)) {
        ++line_no;
        std::string line = trim(raw);
        if (line.empty()) continue;
        // A '#' that stands alone or before a blank starts a remark, while "#120 tap enter" is an
        // event tied to present 120.
        if (line[0] == '#' && (line.size() == 1 || line[1] == ' ' || line[1] == '\t')) continue;
        auto error = [&](const std::string& why) {
            ks.errors.push_back("line " + std::to_string(line_no) + ": " + why);
        };
        if (line[0] == '[') {
            if (line.back() != ']') {
                error("bad section '" + line + "'");
                // After a malformed header the following events are dropped until a well-formed
                // one decides again, so they cannot land in the section before it.
                active = false;
                continue;
            }
            std::string sec = lower(trim(line.substr(1, line.size() - 2)));
            // Zero stands for any run, which is why an explicit run number of 0 is refused below.
            int want_run = 0;
            size_t colon = sec.find(':');
            if (colon != std::string::npos) {
                uint64_t n = 0;
                if (!parse_uint(sec.substr(colon + 1), n) || n == 0) {
                    error("bad run number in '" + line + "'");
                    active = false;
                    continue;
                }
                want_run = int(n);
                sec = sec.substr(0, colon);
            }
            // "[name:2]" takes effect only in run 2 of that program, "[name]" in each run. The
            // section was lowered above but `program` is compared as it was passed in.
            active = sec == program && (want_run == 0 || want_run == run);
            continue;
        }
        std::stringstream ls(line);
        std::string when, action, key, extra;
        ls >> when >> action >> key;
        // A fourth word is an error too, so a key name cannot contain blanks.
        if (key.empty() || (ls >> extra)) {
            error("expected '<when> <action> <key>'");
            continue;
        }
        ScriptEvent e;
        e.line = line_no;
        if (when[0] == '@') e.by_present = false;
        else if (when[0] == '#') e.by_present = true;
        else {
            error("time must start with @ or #");
            continue;
        }
        if (!parse_uint(when.substr(1), e.when)) {
            error("bad time '" + when + "'");
            continue;
        }
        action = lower(action);
        const std::string lkey = lower(key);
        if (action == "move") {
            // Mouse motion: "move <dx>,<dy>" in mouse counts.
            int dx = 0, dy = 0;
            char tail = 0;
            // The extra %c catches trailing text: "5,-3" converts two fields and passes, "5,-3x"
            // converts three and is refused.
            if (std::sscanf(key.c_str(), "%d,%d%c", &dx, &dy, &tail) != 2 || dx < -32768 || dx > 32767 || dy < -32768 ||
                dy > 32767) {
                error("move needs '<dx>,<dy>'");
                continue;
            }
            e.move = true;
            e.dx = dx;
            e.dy = dy;
        } else if (action != "down" && action != "up" && action != "tap") {
            error("action must be down, up, tap or move");
            continue;
        } else if (lkey == "mouse1" || lkey == "mouse2" || lkey == "mouse3") {
            // The digit becomes an index from zero, so "mouse2" gives button 1.
            e.button = lkey[5] - '1';
            e.button_down = action != "up";
            e.tap = action == "tap";
        } else {
            if (!key_bytes(key, action == "up", e.bytes)) {
                error("unknown key '" + key + "'");
                continue;
            }
            // For a tap, `bytes` holds the press and up_bytes the release that fire_script_event
            // sends later.
            if (action == "tap") {
                e.tap = true;
                key_bytes(key, true, e.up_bytes);
            }
        }
        // Tested only after the whole line was parsed, so mistakes in sections for other programs
        // or runs are reported as well.
        if (!active) continue;
        (e.by_present ? presents : timed).push_back(std::move(e));
    }
    auto by_when = [](const ScriptEvent& a, const ScriptEvent& b) { return a.when < b.when; };
    // The sort must be stable: events with the same time keep their order in the script, such as a
    // shift press written before the letter it applies to.
    std::stable_sort(timed.begin(), timed.end(), by_when);
    std::stable_sort(presents.begin(), presents.end(), by_when);
    ks.timed = std::move(timed);
    ks.presents = std::move(presents);
    return ks;
}

// Sends one event to the mouse or the keyboard controller now. A tap sends its press here and
// leaves the release to a scheduled second call.
void fire_script_event(const ScriptEvent& e) {
    Machine& M = m_raw();
    if (e.move) mouse_motion(e.dx, e.dy);
    else if (e.button >= 0) mouse_button(e.button, e.button_down);
    else kbc_key(e.bytes, kUnitsPerSecond / 100);  // a press and release in one hundredth
    if (e.tap) {
        // The release is a full copy captured by value, because `e` may be gone when the event
        // fires. Clearing `tap` keeps the second call from scheduling yet another release.
        ScriptEvent up = e;
        up.tap = false;
        up.bytes = e.up_bytes;
        up.button_down = false;
        schedule_event(
            M.now + kUnitsPerSecond * 5 / 100, [up] { fire_script_event(up); }, Lane::kScriptRelease);
    }
}

namespace {

// The timed events come one at a time: each schedules the next.
void script_schedule_next() {
    // Keeps at most one timed script event in the queue, with script_timed_next as the position in
    // the sorted list. When the list is used up nothing more is scheduled and the chain ends.
    Machine& M = m_raw();
    if (M.script_timed_next >= M.script.timed.size()) return;
    // Rounds up to a whole unit, so an event does not fire before its hundredth has begun.
    const Units at = Units((M.script.timed[M.script_timed_next].when * kUnitsPerSecond + 99) / 100);
    schedule_event(
        at,
        [] {
            Machine& M = m_raw();
            // The position moves on before the event fires, and the next event is scheduled only
            // afterwards, so script order holds even for events due at the same time.
            ScriptEvent e = M.script.timed[M.script_timed_next++];
            fire_script_event(e);
            script_schedule_next();
        },
        Lane::kScript);
}

}  // namespace

void script_start() { script_schedule_next(); }

void script_on_present() {
    Machine& M = m_raw();
    bool any = false;
    // Takes everything up to the current present count, not only exact matches, so events for an
    // earlier count still fire, in order.
    while (M.script_present_next < M.script.presents.size() &&
           M.script.presents[M.script_present_next].when <= M.presents) {
        ScriptEvent e = M.script.presents[M.script_present_next++];
        fire_script_event(e);
        any = true;
    }
    // The fired events may have scheduled or cancelled others. Cancelling does not raise the
    // cached next_event, so it is worked out again here.
    if (any) recompute_next_event();
}

// Writes an 8-bit RGB picture, top row first. `rgb` must hold w * h * 3 bytes with no padding
// between rows: at width 320, row 2 starts at byte 1920.
bool write_png(const std::string& path, const uint8_t* rgb, int w, int h) {
    FILE* f = ::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        if (png) png_destroy_write_struct(&png, nullptr);
        std::fclose(f);
        return false;
    }
    // libpng reports errors by jumping back to this point, since no error handler of our own was
    // given. Both the PNG structures and the file have to be released here, because the lines
    // after the failing call do not run.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) png_write_row(png, rgb + size_t(y) * w * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk only when the file is closed, so a full disk can show up
    // first here and must count as failure.
    return std::fclose(f) == 0;
}

void capture_on_present() {
    Machine& M = m_raw();
    if (M.capture_dir.empty()) return;
    // Only presents listed in capture_at are written; an empty list gives no numbered pictures,
    // though capture_finish can still write the last one.
    if (std::find(M.capture_at.begin(), M.capture_at.end(), M.presents) == M.capture_at.end()) return;
    char name[32];
    // Six digits with leading zeros make the names sort in time order: present 120 becomes
    // "000120.png". Larger numbers simply get longer.
    std::snprintf(name, sizeof name, "%06llu.png", static_cast<unsigned long long>(M.presents));
    const std::string path = M.capture_dir + "/" + M.capture_prefix + name;
    if (!write_png(path, M.last_frame_rgb.data(), M.last_frame_w, M.last_frame_h))
        std::fprintf(stderr, "%s: cannot write capture '%s'\n", program_label(), path.c_str());
}

void capture_finish() {
    Machine& M = m_raw();
    // Without a presented frame there is no picture to write, so a program that ends early leaves
    // no file here.
    if (M.capture_dir.empty() || !M.have_last_frame) return;
    std::string path = M.capture_dir + "/" + M.capture_prefix + "last.png";
    if (!write_png(path, M.last_frame_rgb.data(), M.last_frame_w, M.last_frame_h))
        std::fprintf(stderr, "%s: cannot write capture '%s'\n", program_label(), path.c_str());
}

}  // namespace pc::detail
