// The BIOS keyboard: INT 9 keeps the shift and lock flags at 0040:0017h/0018h
// and fills the 16-key buffer at 0040:001Eh with (ASCII, scan) words of a US
// layout; INT 16h, kbhit and getch read it.
#include "platform/ascii.h"
#include "platform/bytes.h"
#include "platform/machine.h"

#include <cctype>

namespace pc::detail {

namespace {

// Buffer at 0040:001E..003D, head at 001A, tail at 001C.
bool bios_buffer_put(uint16_t word) {
    uint8_t* low = m().low.data();
    uint16_t head = u16le(low + 0x41A), tail = u16le(low + 0x41C);
    uint16_t next = uint16_t(tail + 2);
    if (next >= 0x3E) next = 0x1E;
    if (next == head) return false;  // full: the key is lost (the BIOS beeps)
    put_u16le(low + 0x400 + tail, word);
    put_u16le(low + 0x41C, next);
    return true;
}

bool bios_buffer_peek(uint16_t& word) {
    uint8_t* low = m().low.data();
    uint16_t head = u16le(low + 0x41A), tail = u16le(low + 0x41C);
    if (head == tail) return false;
    word = u16le(low + 0x400 + head);
    return true;
}

void bios_buffer_pop() {
    uint8_t* low = m().low.data();
    uint16_t head = u16le(low + 0x41A), tail = u16le(low + 0x41C);
    if (head == tail) return;
    head = uint16_t(head + 2);
    if (head >= 0x3E) head = 0x1E;
    put_u16le(low + 0x41A, head);
}

// Flag bits at 0040:0017h.
constexpr uint8_t kRightShift = 0x01, kLeftShift = 0x02, kCtrl = 0x04, kAlt = 0x08;

constexpr char kPlain[0x3A + 1] =
    "\0\x1b"
    "1234567890-="
    "\b\t"
    "qwertyuiop[]"
    "\r\0"
    "asdfghjkl;'`"
    "\0\\"
    "zxcvbnm,./"
    "\0*\0 ";
constexpr char kShifted[0x3A + 1] =
    "\0\x1b"
    "!@#$%^&*()_+"
    "\b\t"
    "QWERTYUIOP{}"
    "\r\0"
    "ASDFGHJKL:\"~"
    "\0|"
    "ZXCVBNM<>?"
    "\0*\0 ";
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
    auto hold = [&](uint8_t bit) { flags = up ? uint8_t(flags & ~bit) : uint8_t(flags | bit); };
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
        if (!grey) hold(kLeftShift);
        break;
    case 0x36:
        if (!grey) hold(kRightShift);
        break;
    case 0x1D: hold(kCtrl); break;
    case 0x38:
        hold(kAlt);
        if (grey) M.altgr_held = !up;
        break;
    case 0x3A: toggle(0x40, 0x40); break;
    case 0x45: toggle(0x20, 0x20); break;
    case 0x46: toggle(0x10, 0x10); break;
    default:
        if (up) break;
        {
            const bool shift = flags & (kLeftShift | kRightShift), ctrl = flags & kCtrl, alt = flags & kAlt;
            uint16_t word = 0;
            if (grey) {
                if (sc == 0x1C) word = 0x1C0D;
                else if (sc == 0x35) word = 0x352F;
                else word = uint16_t(sc << 8);
            } else if (sc >= 0x47 && sc <= 0x53) {
                const bool num = (flags & 0x20) != 0;
                const char c = kKeypad[sc - 0x47];
                if (sc == 0x4A || sc == 0x4E || (num != shift)) word = uint16_t((sc << 8) | uint8_t(c));
                else word = uint16_t(sc << 8);
            } else if (sc == 0x57 || sc == 0x58) {
                word = uint16_t((sc == 0x57 ? 0x85 : 0x86) << 8);
            } else if (sc <= 0x39) {
                // The host's layout where it is known, else a US one.
                const int level = M.altgr_held ? 2 : shift ? 1 : 0;
                const uint16_t learned = M.host_layout[sc][size_t(level)];
                char c = learned ? char(learned & 0xFF) : level == 2 ? 0 : shift ? kShifted[sc] : kPlain[sc];
                if ((flags & 0x40) && std::isalpha(static_cast<unsigned char>(c)))
                    c = shift ? ascii_lower(c) : ascii_upper(c);
                if (alt && !(learned && level == 2)) c = 0;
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

void bios_keyboard_reset() {
    Machine& M = m_raw();
    uint8_t* low = M.low.data();
    put_u16le(low + 0x41A, 0x1E);
    put_u16le(low + 0x41C, 0x1E);
    put_u16le(low + 0x480, 0x1E);
    put_u16le(low + 0x482, 0x3E);
    low[0x417] = 0x20;  // NumLock on, as after the power-on self test
    M.vectors[0x09] = bios_int9;
}

void bios_int16(Regs& r) {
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

void bios_keys_flush() {
    Machine& M = m();
    point(kCostKeyPoll);  // keys that arrived by now go too
    uint8_t* low = M.low.data();
    put_u16le(low + 0x41A, u16le(low + 0x41C));
    M.have_pending_ext = false;
}

}  // namespace pc::detail

namespace pc {

using namespace detail;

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

void host_text_learn(uint8_t scan, int level, char ch) {
    if (scan >= 0x3A || level < 0 || level > 2) return;
    detail::m().host_layout[scan][size_t(level)] = uint16_t(0x100 | static_cast<unsigned char>(ch));
}

}  // namespace pc
