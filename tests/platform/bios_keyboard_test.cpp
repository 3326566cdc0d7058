// The BIOS keyboard handler: shift and lock flags, the characters of each
// shift state, the key buffer and INT 16h.
#include "fixture.h"

#include <vector>

namespace {

using PcBiosKeyboard = Machine;

// The flag bits add up: right shift 01h, left shift 02h, Ctrl 04h, Alt 08h, Scroll Lock 10h,
// NumLock 20h, Caps Lock 40h. NumLock is on after a reset, so Ctrl and Alt held give 20h + 04h +
// 08h = 2Ch.
TEST_F(PcBiosKeyboard, ShiftKeysAndLocksSetTheFlags) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint8_t flags;  // 0040:0017h afterwards
    } cases[] = {
        {"power-on: NumLock", {}, 0x20},
        {"right shift held", {0x36}, 0x21},
        {"left shift held", {0x2A}, 0x22},
        {"both shifts held", {0x2A, 0x36}, 0x23},
        {"right shift released", {0x36, 0xB6}, 0x20},
        {"left released, right still held", {0x2A, 0x36, 0xAA}, 0x21},
        {"ctrl and alt held", {0x1D, 0x38}, 0x2C},
        {"grey ctrl and alt count too", {0xE0, 0x1D, 0xE0, 0x38}, 0x2C},
        {"fake shifts of grey keys are ignored", {0xE0, 0x2A, 0xE0, 0x36}, 0x20},
        {"caps lock toggles once per press", {0x3A, 0x3A, 0xBA}, 0x60},
        {"caps lock twice", {0x3A, 0xBA, 0x3A, 0xBA}, 0x20},
        {"num lock off", {0x45, 0xC5}, 0x00},
        {"scroll lock", {0x46, 0xC6}, 0x30},
    };
    for (const Case& c : cases) {
        // Locks outlast the key presses that set them, so without a fresh machine the caps lock of
        // one case would show in the next.
        pc::reset();
        pc::push_scancodes(c.bytes);
        // The answer is dropped; the call lets the handler take the pushed bytes before the flags
        // are read.
        pc::kbhit();
        EXPECT_EQ(pc::bios_keyboard_flags(), c.flags) << c.what;
    }
}

TEST_F(PcBiosKeyboard, ShiftStatesGiveTheirCharacters) {
    struct Case {
        const char* what;
        // A release is the press code with bit 7 set (1Eh, then 9Eh), and E0h marks a grey key. In
        // the case with both hands, left shift is still down when right shift comes up, so S stays
        // a capital; d follows once both are released.
        std::vector<uint8_t> bytes;
        // A key with a character gives one entry, a key without one gives 0 and then a code. For
        // F11 that code is 85h, not the 57h that came in.
        std::vector<int> keys;
    } cases[] = {
        {"plain", {0x1E, 0x9E, 0x02, 0x82, 0x35, 0xB5}, {'a', '1', '/'}},
        {"left shift", {0x2A, 0x1E, 0x9E, 0x02, 0x82, 0x35, 0xB5, 0xAA}, {'A', '!', '?'}},
        {"right shift", {0x36, 0x1E, 0x9E, 0x02, 0x82, 0x35, 0xB5, 0xB6}, {'A', '!', '?'}},
        {"right shift with both hands", {0x36, 0x2A, 0x1E, 0x9E, 0xB6, 0x1F, 0x9F, 0xAA, 0x20, 0xA0}, {'A', 'S', 'd'}},
        {"right shift, then released", {0x36, 0xB6, 0x1E, 0x9E}, {'a'}},
        {"caps lock: letters only", {0x3A, 0xBA, 0x1E, 0x9E, 0x02, 0x82}, {'A', '1'}},
        {"caps lock and right shift", {0x3A, 0xBA, 0x36, 0x1E, 0x9E, 0x02, 0x82, 0xB6}, {'a', '!'}},
        {"ctrl", {0x1D, 0x2E, 0xAE, 0x9D}, {3}},
        {"alt: scan code only", {0x38, 0x1E, 0x9E, 0xB8}, {0, 0x1E}},
        {"keypad with NumLock", {0x48, 0xC8}, {'8'}},
        {"keypad with NumLock and right shift", {0x36, 0x48, 0xC8, 0xB6}, {0, 0x48}},
        {"grey keys ignore NumLock", {0xE0, 0x48, 0xE0, 0xC8}, {0, 0x48}},
        {"grey slash", {0xE0, 0x35, 0xE0, 0xB5}, {'/'}},
        {"F11 and F12", {0x57, 0xD7, 0x58, 0xD8}, {0, 0x85, 0, 0x86}},
    };
    for (const Case& c : cases) {
        pc::reset();
        pc::push_scancodes(c.bytes);
        EXPECT_EQ(drain_keys(), c.keys) << c.what;
    }
}

// A layout learned from the host's text (here a German one) gives the
// characters; the scan codes stay those of the key positions.
TEST_F(PcBiosKeyboard, LearnedLayoutGivesTheHostsCharacters) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<int> keys;
    } cases[] = {
        {"Y position types z", {0x15, 0x95}, {'z'}},
        {"shifted", {0x2A, 0x15, 0x95, 0xAA}, {'Z'}},
        {"caps lock on a learned letter", {0x3A, 0xBA, 0x15, 0x95}, {'Z'}},
        {"AltGr gives the backslash", {0xE0, 0x38, 0x0C, 0x8C, 0xE0, 0xB8}, {'\\'}},
        {"left Alt stays a game key", {0x38, 0x0C, 0x8C, 0xB8}, {0, 0x0C}},
        {"a character DOS text lacks: scan code only", {0x1A, 0x9A}, {0, 0x1A}},
        {"unlearned keys keep the US layout", {0x1E, 0x9E, 0x2A, 0x02, 0x82, 0xAA}, {'a', '!'}},
        {"unlearned AltGr level: scan code only", {0xE0, 0x38, 0x1E, 0x9E, 0xE0, 0xB8}, {0, 0x1E}},
    };
    for (const Case& c : cases) {
        pc::reset();
        // Position 15h is taught plain and shifted, 0Ch at the AltGr level alone. Teaching 0 is
        // not the same as teaching nothing: 1Ah then gives 0 and its scan code, while an untaught
        // key falls back to its US character.
        pc::host_text_learn(0x15, pc::kLevelPlain, 'z');
        pc::host_text_learn(0x15, pc::kLevelShift, 'Z');
        pc::host_text_learn(0x0C, pc::kLevelAltGr, '\\');
        pc::host_text_learn(0x1A, pc::kLevelPlain, 0);
        pc::push_scancodes(c.bytes);
        EXPECT_EQ(drain_keys(), c.keys) << c.what;
    }
}

// The buffer holds 15 keys; more are lost.  INT 16h reads it.
TEST_F(PcBiosKeyboard, BufferAndInt16) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 20; ++i) bytes.insert(bytes.end(), {0x1E, 0x9E});
    pc::push_scancodes(bytes);
    pc::delay_ms(1);
    // Draining also empties the buffer for the INT 16h cases below, which expect their own key to
    // come first.
    EXPECT_EQ(drain_keys().size(), 15u);

    // These cases run in order on one buffer with no reset between them: 01h looks at the key
    // twice, 00h removes it, and so the next 01h finds nothing and sets carry.
    struct Case {
        const char* what;
        uint16_t ax;
        bool carry;
        // 1E61h is scan code 1Eh in AH and 'a' (61h) in AL. The calls that set carry leave AX as
        // it was passed in.
        uint16_t want_ax;
    } cases[] = {
        {"01h: a key waits", 0x0100, false, 0x1E61}, {"01h again: still there", 0x0100, false, 0x1E61},
        {"00h: takes it", 0x0000, false, 0x1E61},    {"01h: empty", 0x0100, true, 0x0100},
        {"02h: the flags", 0x0200, false, 0x0221},   {"05h: not there", 0x0500, true, 0x0500},
    };
    // Shift goes down after A, so the key is still a small 'a'. It is not released, so function
    // 02h answers AL = 20h + 01h = 21h.
    pc::push_scancodes({0x1E, 0x9E, 0x36});
    pc::delay_ms(1);
    for (const Case& c : cases) {
        pc::Regs r;
        r.eax = c.ax;
        pc::int386(0x16, r);
        EXPECT_EQ(r.carry, c.carry) << c.what;
        EXPECT_EQ(r.ax(), c.want_ax) << c.what;
    }
}

}  // namespace
