// Keyboard controller, INT 9, the BIOS key buffer and the key script.
#include "fixture.h"
#include "platform/machine.h"

#include <vector>

namespace {

std::vector<uint8_t> g_bytes;
bool g_send_eoi = true;
// It does not call the BIOS handler, so keys it takes never reach the BIOS buffer. With g_send_eoi
// false the line stays in service after the first byte.
void recording_isr() {
    g_bytes.push_back(pc::inp(0x60));
    if (g_send_eoi) pc::outp(0x20, 0x20);
}

using PcKeyboard = Machine;

TEST_F(PcKeyboard, BiosBufferTranslatesScanCodes) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // As getch gives them: an extended key takes two entries, 0 and then its scan code, so the
        // grey arrow gives 0, 48h.
        std::vector<int> keys;
        bool numlock = true;
    } cases[] = {
        {"letter", {0x1E, 0x9E}, {'a'}},
        {"shifted letter", {0x2A, 0x1E, 0x9E, 0xAA}, {'A'}},
        {"caps lock", {0x3A, 0xBA, 0x1E, 0x9E}, {'A'}},
        {"ctrl letter", {0x1D, 0x2E, 0xAE, 0x9D}, {3}},
        {"enter and esc", {0x1C, 0x9C, 0x01, 0x81}, {13, 27}},
        {"grey arrow", {0xE0, 0x48, 0xE0, 0xC8}, {0, 0x48}},
        {"function key", {0x3B, 0xBB}, {0, 0x3B}},
        {"keypad enter", {0xE0, 0x1C, 0xE0, 0x9C}, {13}},
        {"keypad with numlock", {0x47, 0xC7}, {'7'}},
        {"keypad without numlock", {0x47, 0xC7}, {0, 0x47}, false},
        {"repeat makes more keys", {0x1E, 0x1E, 0x9E}, {'a', 'a'}},
        {"break alone", {0x9E}, {}},
        // Pause sends E1 1D 45 E1 9D C5: neither Ctrl nor NumLock may change.
        {"pause then keypad", {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5, 0x47, 0xC7}, {'7'}},
        {"pause then letter", {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5, 0x1E, 0x9E}, {'a'}},
    };
    for (const Case& c : cases) {
        pc::reset();
        // Bit 20h is NumLock, which is on after a reset, so only the case without it has to clear
        // the bit. Scan code 47h then gives 0, 47h instead of '7'.
        if (!c.numlock) pc::bios_keyboard_flags() &= uint8_t(~0x20);
        // The reset must have emptied the buffer and the shift states, or the Caps Lock case would
        // change the letters of later ones.
        EXPECT_FALSE(pc::kbhit()) << c.what;
        pc::push_scancodes(c.bytes);
        EXPECT_EQ(drain_keys(), c.keys) << c.what;
    }
}

// The DOS key functions read the same buffer: 01h echoes, 07h/08h do not,
// 0Bh tells whether a key waits, 0Ch empties the buffer first.
TEST_F(PcKeyboard, DosKeyFunctionsReadTheBiosBuffer) {
    // AH holds the function and AL its argument, which for 0Ch is the function to run after
    // emptying the buffer. The answer comes back in AL.
    auto dos = [](uint16_t ax) {
        pc::Regs r;
        r.eax = ax;
        pc::int386(0x21, r);
        return r.al();
    };
    pc::push_scancodes({0x1E, 0x9E, 0xE0, 0x48, 0xE0, 0xC8});
    EXPECT_EQ(dos(0x0B00), 0xFF);
    EXPECT_EQ(dos(0x0800), 'a');
    EXPECT_EQ(dos(0x0700), 0) << "an extended key: 0 first";
    EXPECT_EQ(dos(0x0800), 0x48) << "then its scan code";
    EXPECT_EQ(dos(0x0B00), 0x00);
    pc::push_scancodes({0x1F, 0x9F, 0x20, 0xA0});  // s, d: both thrown away by 0Ch
    // This lets the BIOS handler take the pushed bytes, so that 0Ch finds keys in the buffer to
    // throw away; the next check confirms that one waits.
    pc::kbhit();
    EXPECT_EQ(dos(0x0B00), 0xFF);
    dos(0x0C00);
    EXPECT_EQ(dos(0x0B00), 0x00) << "0Ch emptied the buffer";
    pc::push_scancodes({0x12, 0x92});
    EXPECT_EQ(dos(0x0100), 'e');
    write(tmp / "keys.txt", "@200 tap d\n");
    ::setenv("VOSK_KEYS", (tmp / "keys.txt").c_str(), 1);
    // The script is taken up at the reset, so the variable has to be set first. Its d comes only
    // at 2000 ms, and the s pushed below is in the buffer well before that.
    pc::reset();
    pc::push_scancodes({0x1F, 0x9F});
    pc::kbhit();
    EXPECT_EQ(dos(0x0C08), 'd') << "0Ch with 08h: the key typed before is gone, the next is read";
    ::unsetenv("VOSK_KEYS");
}

TEST_F(PcKeyboard, ShiftStateLandsInTheBiosFlags) {
    pc::push_scancodes({0x2A, 0x38});
    pc::kbhit();
    // Bit 02h is the left Shift and bit 08h is Alt, together 0Ah. Neither key makes an entry in
    // the buffer, so the flags are what shows them.
    EXPECT_EQ(pc::bios_keyboard_flags() & 0x0A, 0x0A);
    pc::push_scancodes({0xAA, 0xB8});
    pc::kbhit();
    EXPECT_EQ(pc::bios_keyboard_flags() & 0x0A, 0);
}

TEST_F(PcKeyboard, Int9GetsOneBytePerInterrupt) {
    g_bytes.clear();
    g_send_eoi = true;
    pc::dos_set_vector(9, recording_isr);
    pc::push_scancodes({0xE0, 0x48, 0xE0, 0xC8});
    pc::idle();
    // The E0h prefix is a byte like the others and has its own interrupt, so one grey key pressed
    // and released makes four.
    EXPECT_EQ(g_bytes, (std::vector<uint8_t>{0xE0, 0x48, 0xE0, 0xC8}));
    EXPECT_FALSE(pc::kbhit());  // the BIOS handler was not called
}

TEST_F(PcKeyboard, BytesWaitWhileTheHandlerHoldsTheLine) {
    g_bytes.clear();
    g_send_eoi = false;
    pc::dos_set_vector(9, recording_isr);
    pc::push_scancodes({0x1E, 0x9E});
    // Time alone must not bring the second byte: 1Eh was read, but its interrupt has not been
    // ended.
    pc::delay_ms(50);
    EXPECT_EQ(g_bytes.size(), 1u);
    // The flag goes first, because the EOI below frees the line for 9Eh and the handler's next run
    // has to send its own.
    g_send_eoi = true;
    pc::outp(0x20, 0x20);
    pc::idle();
    EXPECT_EQ(g_bytes, (std::vector<uint8_t>{0x1E, 0x9E}));
}

TEST_F(PcKeyboard, KeysWaitWhileInterruptsAreDisabled) {
    pc::irq_disable();
    pc::push_scancodes({0x1E, 0x9E});
    pc::delay_ms(1000);
    EXPECT_FALSE(pc::kbhit());
    pc::irq_enable();
    // The bytes were kept and not lost while interrupts were off; the a arrives at the first
    // chance after they are enabled.
    EXPECT_EQ(drain_keys(), std::vector<int>{'a'});
}

TEST_F(PcKeyboard, GetchWaitsForAScriptedKey) {
    write(tmp / "keys.txt", "@150 tap q\n");
    ::setenv("VOSK_KEYS", (tmp / "keys.txt").c_str(), 1);
    pc::reset();
    EXPECT_EQ(pc::getch(), 'q');
    // Waiting in getch moves machine time on to the event and no further: @150 is in hundredths of
    // a second, so the clock reads 150.
    EXPECT_EQ(pc::clock_hundredths(), 150u);
}

// A scripted press and release in one hundredth still leaves the key down
// for a simulation step; a tap keeps its five hundredths.
TEST_F(PcKeyboard, ScriptedKeyInOneHundredthIsSeenDown) {
    write(tmp / "keys.txt", "@100 down lalt\n@100 up lalt\n@200 tap a\n#3 down b\n#3 up b\n");
    ::setenv("VOSK_KEYS", (tmp / "keys.txt").c_str(), 1);
    pc::reset();
    // The handler lambda captures nothing, so the list has to be static for it to be reached. It
    // is cleared because a static outlives one run of the test.
    static std::vector<std::pair<uint8_t, uint64_t>> seen;
    seen.clear();
    pc::dos_set_vector(9, [] {
        seen.push_back({pc::inp(0x60), (pc::machine_microseconds() + 500) / 1000});
        pc::outp(0x20, 0x20);
    });
    for (int i = 0; i < 3; ++i) pc::present();
    // The time of the third present is measured, not assumed, and the bytes of the #3 lines are
    // expected relative to it.
    const uint64_t third = (pc::machine_microseconds() + 500) / 1000;
    pc::delay_ms(2500 - uint32_t(third));
    // Releases written in the same hundredth as their press come 70 ms after it, 1000 to 1070 for
    // the Alt key. The tap keeps its own 50 ms, although that is shorter, because its release is
    // not in the same hundredth. The b bytes stand first, so both must arrive before 1000 ms.
    const std::vector<std::pair<uint8_t, uint64_t>> want = {{0x30, third}, {0xB0, third + 70}, {0x38, 1000},
                                                            {0xB8, 1070},  {0x1E, 2000},       {0x9E, 2050}};
    EXPECT_EQ(seen, want);
}

TEST_F(PcKeyboard, PresentEventsFollowTheirPresent) {
    write(tmp / "keys.txt", "#2 tap esc\n");
    ::setenv("VOSK_KEYS", (tmp / "keys.txt").c_str(), 1);
    pc::reset();
    pc::present();
    // An event marked #2 must not come with the first present.
    EXPECT_FALSE(pc::kbhit());
    pc::present();
    EXPECT_TRUE(pc::kbhit());
    EXPECT_EQ(pc::getch(), 27);
}

// The program name and run number choose which sections count. The three sizes are the events at a
// time (@), those at a present (#), and the rejected lines.
struct ParseCase {
    const char* what;
    const char* text;
    const char* program;
    int run;
    size_t timed, presents, errors;
};

pc::Regs mouse(uint16_t ax) {
    pc::Regs r;
    r.eax = ax;
    pc::int386(0x33, r);
    return r;
}

TEST_F(PcKeyboard, ScriptedMouseReachesTheDriver) {
    write(tmp / "keys.txt", "@10 move 500,-20\n@20 tap mouse1\n");
    ::setenv("VOSK_KEYS", (tmp / "keys.txt").c_str(), 1);
    pc::reset();
    EXPECT_EQ(mouse(0x0000).ax(), 0xFFFF) << "driver present";
    // At 150 ms the move at 100 has happened and the button press at 200 has not.
    pc::delay_ms(150);
    pc::Regs r = mouse(0x000B);
    // The counters are signed 16-bit values, so -20 comes back as FFECh and needs the cast.
    EXPECT_EQ(int16_t(r.cx()), 500);
    EXPECT_EQ(int16_t(r.dx()), -20);
    r = mouse(0x000B);
    EXPECT_EQ(r.cx(), 0) << "counts restart after each read";
    r = mouse(0x0003);
    // The reset put the pointer at 320, 100. Adding 500 gives 820, held at 639, while 100 - 20
    // gives 80.
    EXPECT_EQ(r.cx(), 639) << "position stays in its range";
    EXPECT_EQ(r.dx(), 80);
    EXPECT_EQ(r.bx(), 0);
    // This reaches 202 ms, just after the press at 200. The tap lasts 50 ms, so the next delay, to
    // 252, lands just after the release.
    pc::delay_ms(52);
    EXPECT_EQ(mouse(0x0003).bx(), 1) << "left button held";
    pc::delay_ms(50);
    EXPECT_EQ(mouse(0x0003).bx(), 0) << "and let go";
}

TEST(PcKeyScript, ParsesEventsSectionsAndErrors) {
    // A tap counts as one event. Lines before the first section header count for every program,
    // and a section without a run number counts for every run, so run 2 of ktmain takes both of
    // its sections.
    const ParseCase cases[] = {
        {"plain events", "@10 down a\n@20 up a\n#3 tap enter\n", "kt2", 1, 2, 1, 0},
        {"comments and blanks", "# a comment\n\n   \n#\n@5 tap space\n", "kt2", 1, 1, 0, 0},
        {"hash without space is a present", "#7 tap f1\n", "kt2", 1, 0, 1, 0},
        {"section for another program", "@1 tap a\n[hall]\n@2 tap b\n", "ktmain", 1, 1, 0, 0},
        {"section for this program", "[KTMAIN]\n@2 tap b\n", "ktmain", 1, 1, 0, 0},
        {"run section matches its run", "[ktmain:2]\n@2 tap b\n[ktmain]\n@3 tap c\n", "ktmain", 2, 2, 0, 0},
        {"run section skips other runs", "[ktmain:2]\n@2 tap b\n", "ktmain", 1, 0, 0, 0},
        {"hex codes", "@1 down 0x1c\n@2 down 0xe048\n", "x", 1, 2, 0, 0},
        {"bad lines", "@x tap a\n10 tap a\n@1 press a\n@1 tap nosuchkey\n@1 tap a extra\n[bad\n", "x", 1, 0, 0, 6},
        {"bad hex", "@1 tap 0x9c\n@1 tap 0x1234\n@1 tap 0x\n", "x", 1, 0, 0, 3},
        {"mouse", "@1 move 5,-3\n#2 tap mouse1\n@3 down mouse2\n", "x", 1, 2, 1, 0},
        {"bad mouse", "@1 move 5\n@1 move a,b\n@1 move 1,2,3\n@1 tap mouse4\n", "x", 1, 0, 0, 4},
    };
    for (const ParseCase& c : cases) {
        auto ks = pc::detail::parse_key_script(c.text, c.program, c.run);
        EXPECT_EQ(ks.timed.size(), c.timed) << c.what;
        EXPECT_EQ(ks.presents.size(), c.presents) << c.what;
        // A bad line is noted and parsing goes on, so six bad lines give six errors and no events.
        EXPECT_EQ(ks.errors.size(), c.errors) << c.what;
    }
}

TEST(PcKeyScript, KeyNamesGiveSetOneBytes) {
    struct Case {
        const char* name;
        bool up;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"esc", false, {0x01}},     {"enter", true, {0x9C}},        {"up", false, {0xE0, 0x48}},
        {"up", true, {0xE0, 0xC8}}, {"rctrl", false, {0xE0, 0x1D}}, {"F12", false, {0x58}},
        {"z", false, {0x2C}},       {"0x39", true, {0xB9}},         {"lshift", false, {0x2A}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        // A release sets bit 7 of the scan code and leaves an E0h prefix alone: enter goes from
        // 1Ch to 9Ch, up from E0h 48h to E0h C8h. Names given in hex follow the same rule.
        ASSERT_TRUE(pc::detail::key_bytes(c.name, c.up, out)) << c.name;
        EXPECT_EQ(out, c.bytes) << c.name;
    }
}

TEST(PcKeyScript, EventsStayInTimeOrder) {
    auto ks = pc::detail::parse_key_script("@50 down b\n@10 down a\n@50 up b\n", "x", 1);
    ASSERT_EQ(ks.timed.size(), 3u);
    EXPECT_EQ(ks.timed[0].when, 10u);
    // Events at the same time keep the order of the text: both b lines are at 50, and the press
    // 30h has to stay ahead of the release B0h, or the key would be left down.
    EXPECT_EQ(ks.timed[1].bytes, (std::vector<uint8_t>{0x30}));
    EXPECT_EQ(ks.timed[2].bytes, (std::vector<uint8_t>{0xB0}));
}

}  // namespace
