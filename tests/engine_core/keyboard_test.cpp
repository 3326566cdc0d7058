// Keyboard handler: byte sequences from the keyboard controller through INT 9.
#include <gtest/gtest.h>

#include <cstring>

#include "core_fixture.h"
#include "engine/base/keyboard.h"
#include "engine/base/scan_codes.h"

namespace {

int marker_calls = 0;
// Stands in for an earlier INT 9 handler. It must read the byte from port 60h and send the end of
// interrupt (20h to port 20h) itself, or the controller would hold back later keyboard interrupts.
void marker_handler() {
    ++marker_calls;
    pc::inp(0x60);
    pc::outp(0x20, 0x20);
}

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override {
        core_test::boot();
        // Read after the boot, so that this is the machine's own vector and not one left from
        // before it.
        saved = pc::dos_get_vector(9);
        std::memset(KeyState, 0, sizeof KeyState);
        kbd_last_byte = 0;
    }
    void TearDown() override {
        // The order matters: kbd_restore puts back the vector found at install time, which can be
        // marker_handler, so the saved one is written last.
        kbd_restore();
        pc::dos_set_vector(9, saved);
    }
    // Types the bytes and lets the machine deliver them.
    static void type(const std::vector<uint8_t>& bytes) {
        pc::push_scancodes(bytes);
        // Four idle turns per byte plus four spare ones: three bytes get 16 turns.
        for (size_t i = 0; i < 4 * bytes.size() + 4; ++i) pc::idle();
    }
    pc::Handler saved = nullptr;
};

struct KeyCase {
    const char* what;
    std::vector<uint8_t> bytes;
    std::vector<std::pair<uint8_t, uint8_t>> expect;  // entry, value afterwards
};

TEST_F(Keyboard, ByteSequencesSetAndClearEntries) {
    const KeyCase cases[] = {
        {"held key repeats its make code", std::vector<uint8_t>(10, 0x1E), {{0x1E, 1}}},
        {"hold then release", {0x1E, 0x1E, 0x1E, 0x9E}, {{0x1E, 0}}},
        {"make break make", {0x1E, 0x9E, 0x1E}, {{0x1E, 1}}},
        {"two keys, first released", {0x1E, 0x1F, 0x9E}, {{0x1E, 0}, {0x1F, 1}}},
        {"grey up arrow", {0xE0, 0x48}, {{0x48, 1}, {0x60, 0}}},
        {"grey up arrow released", {0xE0, 0x48, 0xE0, 0xC8}, {{0x48, 0}}},
        {"pause prefix clears 61h", {0xE1}, {{0x61, 0}}},
        {"break without make", {0x9E, 0x9E}, {{0x1E, 0}}},
        {"Esc", {0x01}, {{0x01, 1}, {0x00, 0}}},
    };
    kbd_install();
    for (const auto& c : cases) {
        std::memset(KeyState, 0, sizeof KeyState);
        // The prefixes E0h and E1h have bit 7 set, so they act as releases of entries 60h and 61h.
        // Both start at 1 here, since a cleared entry could not be told from an untouched one
        // otherwise.
        KeyState[0x60] = KeyState[0x61] = 1;
        kbd_last_byte = 0;
        type(c.bytes);
        for (auto [entry, value] : c.expect) EXPECT_EQ(KeyState[entry], value) << c.what << ", entry " << int(entry);
        // The last byte is kept raw, with its release bit: after a release of 1Eh it is 9Eh.
        EXPECT_EQ(kbd_last_byte, c.bytes.back()) << c.what;
    }
    EXPECT_FALSE(pc::kbhit());  // the BIOS buffer got nothing
}

TEST_F(Keyboard, RepeatDoesNotRestoreAConsumedPress) {
    kbd_install();
    type({0x39});
    ASSERT_EQ(KeyState[0x39], 1);
    KeyState[0x39] = 0;  // a reader takes the press once
    type({0x39, 0x39});
    EXPECT_EQ(KeyState[0x39], 0);
    // Only a release (B9h) followed by a new make code counts as a fresh press.
    type({0xB9, 0x39});
    EXPECT_EQ(KeyState[0x39], 1);
}

TEST_F(Keyboard, TakeActsOnceAndOnlyInsideTheTable) {
    kbd_install();
    type({sc::kSpace});
    EXPECT_TRUE(kbd_take(sc::kSpace));
    EXPECT_EQ(KeyState[sc::kSpace], 0);
    EXPECT_FALSE(kbd_take(sc::kSpace));  // held, but already taken
    type({sc::kSpace | 0x80, sc::kSpace});
    EXPECT_TRUE(kbd_take(sc::kSpace));

    // The overload with a table takes entries 0 to kKeyStateSize - 1. An index outside that range
    // or a null table gives false, and nothing in the table changes.
    uint8_t keys[kKeyStateSize] = {};
    keys[0] = keys[kKeyStateSize - 1] = 1;
    EXPECT_TRUE(kbd_take(keys, kKeyStateSize - 1));
    EXPECT_FALSE(kbd_take(keys, kKeyStateSize));
    EXPECT_FALSE(kbd_take(keys, -1));
    EXPECT_FALSE(kbd_take(nullptr, sc::kEsc));
    EXPECT_EQ(keys[0], 1);
}

TEST_F(Keyboard, InstallAndRestoreChangeTheVectorOnce) {
    pc::dos_set_vector(9, marker_handler);
    kbd_install();
    // The second install must not record kbd_isr as the vector to return to, or the restore below
    // would leave it in place.
    kbd_install();
    EXPECT_EQ(pc::dos_get_vector(9), kbd_isr);
    EXPECT_TRUE(kbd_installed());
    kbd_restore();
    EXPECT_EQ(pc::dos_get_vector(9), marker_handler);
    pc::dos_set_vector(9, saved);
    kbd_restore();  // not installed: leaves the vector alone
    EXPECT_EQ(pc::dos_get_vector(9), saved);
    EXPECT_FALSE(kbd_installed());
}

// A release that goes to another handler is lost to KeyState, and installing again does not clear
// the table. The entry therefore stays at 1 until the key is pressed and released once more.
TEST_F(Keyboard, UnhookedKeysKeepTheirState) {
    pc::dos_set_vector(9, marker_handler);
    kbd_install();
    type({0x1E});
    kbd_restore();
    marker_calls = 0;
    type({0x9E});  // released while the handler is not installed
    EXPECT_EQ(marker_calls, 1);
    EXPECT_EQ(KeyState[0x1E], 1);
    kbd_install();
    EXPECT_EQ(KeyState[0x1E], 1);
    type({0x1E, 0x9E});
    EXPECT_EQ(KeyState[0x1E], 0);
}

}  // namespace
