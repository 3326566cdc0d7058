// The keyboard controller: one byte per interrupt, handed over once port 60h
// was read and IRQ 1 is free; status at 64h.
#include "fixture.h"
#include "platform/machine.h"

#include <algorithm>
#include <vector>

namespace {

// One entry for each run of int9; data is 0 when the handler was told not to read port 60h.
struct Seen {
    uint8_t status, data;
};
std::vector<Seen> g_seen;
bool g_read_data = true, g_eoi = true;

void int9() {
    // The status is taken before the data because reading port 60h empties the output buffer and
    // so clears bit 0, which the tests expect to find set.
    const uint8_t status = pc::inp(0x64);
    const uint8_t data = g_read_data ? pc::inp(0x60) : 0;
    g_seen.push_back({status, data});
    // 20h written to port 20h is the non-specific EOI. Without it IRQ 1 stays in service and the
    // next byte is not handed over.
    if (g_eoi) pc::outp(0x20, 0x20);
}

using PcKbc = Machine;

TEST_F(PcKbc, HandsOverOneBytePerInterrupt) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool read_data, eoi;
        size_t interrupts;  // after the bytes were pushed and 20 defined points
        // Bit 0 tells the two values apart: 14h once the last byte handed over was read, 15h while
        // one still lies unread at port 60h.
        uint8_t status_after;
    } cases[] = {
        {"three bytes, three interrupts", {0x1E, 0x9E, 0x2A}, true, true, 3, 0x14},
        {"no EOI: the line stays busy", {0x1E, 0x9E}, true, false, 1, 0x14},
        {"port 60h not read: the byte stays", {0x1E, 0x9E}, false, true, 1, 0x15},
        {"nothing typed", {}, true, true, 0, 0x14},
    };
    for (const Case& c : cases) {
        // The reset drops bytes and a busy line left by the case before, such as the one without
        // an EOI. The vector is set again after it.
        pc::reset();
        g_seen.clear();
        g_read_data = c.read_data;
        g_eoi = c.eoi;
        pc::dos_set_vector(9, int9);
        pc::push_scancodes(c.bytes);
        // Each port read is a point where a waiting interrupt can be delivered. Twenty are more
        // than any case needs, so one interrupt too many would show as well.
        for (int i = 0; i < 20; ++i) pc::inp(0x21);
        // This must stop the test on failure, since the loop below uses the same index for
        // c.bytes.
        ASSERT_EQ(g_seen.size(), c.interrupts) << c.what;
        for (size_t i = 0; i < g_seen.size(); ++i) {
            EXPECT_EQ(g_seen[i].status & 1, 1) << c.what << ": output full at interrupt " << i;
            if (c.read_data) {
                EXPECT_EQ(g_seen[i].data, c.bytes[i]) << c.what << " " << i;
            }
        }
        EXPECT_EQ(pc::inp(0x64), c.status_after) << c.what;
    }
}

// Writes to 60h/64h (LED and rate commands) are taken and change nothing.
TEST_F(PcKbc, CommandsAreAccepted) {
    g_seen.clear();
    g_read_data = g_eoi = true;
    pc::dos_set_vector(9, int9);
    pc::outp(0x60, 0xED);
    pc::outp(0x60, 0x07);
    pc::outp(0x64, 0xAE);
    pc::push_scancodes({0x1E});
    pc::inp(0x21);
    ASSERT_EQ(g_seen.size(), 1u);
    // The first byte seen has to be the key's, so nothing written to the ports above may come back
    // as data.
    EXPECT_EQ(g_seen[0].data, 0x1E);
}

struct Timed {
    uint8_t byte;
    uint64_t ms;  // machine time the handler read it
    bool operator==(const Timed&) const = default;
};
std::vector<Timed> g_timed;

void timed_int9() {
    // Adding 500 before the division rounds to the nearest millisecond: 79600 microseconds become
    // 80, not 79.
    g_timed.push_back({pc::inp(0x60), (pc::machine_microseconds() + 500) / 1000});
    pc::outp(0x20, 0x20);
}

// A key let go sooner than a simulation step after its press is still seen
// down for one; other keys and presses are not held up by it.
TEST_F(PcKbc, QuickReleaseWaitsUntilTheKeyWasDownLongEnough) {
    using pc::detail::kbc_key;
    // These are the two values for kbc_key's second argument: the full minimum hold, and one
    // hundredth of a second as for scripted keys.
    constexpr pc::detail::Units kWindow = pc::detail::kMinKeyHold, kScript = pc::detail::kUnitsPerSecond / 100;
    struct Step {
        uint64_t ms;
        std::vector<uint8_t> bytes;
    };
    struct Case {
        const char* what;
        // A release that follows its press by less than this is held back until 70 ms after the
        // press. A release 10 ms later waits under kWindow but passes under kScript.
        pc::detail::Units quick;
        std::vector<Step> steps;
        // In the case of the same key again, the release due at 80 is sent at 30, just ahead of
        // the second press, so the handler never sees two presses in a row. The second release
        // then waits from 30 to 100.
        std::vector<Timed> want;
    } cases[] = {
        {"press and release at once", kWindow, {{10, {0x38}}, {10, {0xB8}}}, {{0x38, 10}, {0xB8, 80}}},
        {"released after 30 ms", kWindow, {{10, {0x1E}}, {40, {0x9E}}}, {{0x1E, 10}, {0x9E, 80}}},
        {"released after 100 ms", kWindow, {{10, {0x1E}}, {110, {0x9E}}}, {{0x1E, 10}, {0x9E, 110}}},
        {"the same key again first lets go",
         kWindow,
         {{10, {0x1E}}, {10, {0x9E}}, {30, {0x1E}}, {30, {0x9E}}},
         {{0x1E, 10}, {0x9E, 30}, {0x1E, 30}, {0x9E, 100}}},
        {"fast typing: presses are not held up",
         kWindow,
         {{10, {0x1E}}, {15, {0x9E}}, {20, {0x30}}, {25, {0xB0}}, {30, {0x2E}}, {35, {0xAE}}},
         {{0x1E, 10}, {0x30, 20}, {0x2E, 30}, {0x9E, 80}, {0xB0, 90}, {0xAE, 100}}},
        {"grey key apart from its keypad twin",
         kWindow,
         {{10, {0xE0, 0x48}}, {10, {0xE0, 0xC8}}, {20, {0x48}}, {120, {0xC8}}},
         {{0xE0, 10}, {0x48, 10}, {0x48, 20}, {0xE0, 80}, {0xC8, 80}, {0xC8, 120}}},
        {"a release without its press", kWindow, {{10, {0x9E}}}, {{0x9E, 10}}},
        {"a second release is dropped", kWindow, {{10, {0x1E}}, {10, {0x9E}}, {20, {0x9E}}}, {{0x1E, 10}, {0x9E, 80}}},
        {"script: one hundredth apart passes", kScript, {{10, {0x1E}}, {20, {0x9E}}}, {{0x1E, 10}, {0x9E, 20}}},
        {"script: the same hundredth waits", kScript, {{10, {0x1E}}, {10, {0x9E}}}, {{0x1E, 10}, {0x9E, 80}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pc::reset();
        g_timed.clear();
        pc::dos_set_vector(9, timed_int9);
        for (const Step& s : c.steps) {
            const uint64_t now = (pc::machine_microseconds() + 500) / 1000;
            // The test also guards the unsigned subtraction: a second step at 10 finds now at 10
            // and is sent at once, without a delay.
            if (s.ms > now) pc::delay_ms(uint32_t(s.ms - now));
            kbc_key(s.bytes, c.quick);
        }
        // Held releases are sent only as machine time passes, so it runs on well past the longest
        // hold before the list is compared.
        pc::delay_ms(300);
        EXPECT_EQ(g_timed.size(), c.want.size());
        // The size check above does not end the test, so the loop stops at the shorter list.
        for (size_t i = 0; i < std::min(g_timed.size(), c.want.size()); ++i) {
            EXPECT_EQ(g_timed[i].byte, c.want[i].byte) << i;
            EXPECT_EQ(g_timed[i].ms, c.want[i].ms) << i;
        }
    }
}

}  // namespace
