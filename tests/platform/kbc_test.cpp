// The keyboard controller: one byte per interrupt, handed over once port 60h
// was read and IRQ 1 is free; status at 64h.
#include "fixture.h"
#include "platform/machine.h"

#include <vector>

namespace {

struct Seen {
    uint8_t status, data;
};
std::vector<Seen> g_seen;
bool g_read_data = true, g_eoi = true;

void int9() {
    const uint8_t status = pc::inp(0x64);
    const uint8_t data = g_read_data ? pc::inp(0x60) : 0;
    g_seen.push_back({status, data});
    if (g_eoi) pc::outp(0x20, 0x20);
}

using PcKbc = Machine;

TEST_F(PcKbc, HandsOverOneBytePerInterrupt) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool read_data, eoi;
        size_t interrupts;  // after the bytes were pushed and 20 defined points
        uint8_t status_after;
    } cases[] = {
        {"three bytes, three interrupts", {0x1E, 0x9E, 0x2A}, true, true, 3, 0x14},
        {"no EOI: the line stays busy", {0x1E, 0x9E}, true, false, 1, 0x14},
        {"port 60h not read: the byte stays", {0x1E, 0x9E}, false, true, 1, 0x15},
        {"nothing typed", {}, true, true, 0, 0x14},
    };
    for (const Case& c : cases) {
        pc::reset();
        g_seen.clear();
        g_read_data = c.read_data;
        g_eoi = c.eoi;
        pc::dos_set_vector(9, int9);
        pc::push_scancodes(c.bytes);
        for (int i = 0; i < 20; ++i) pc::inp(0x21);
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
    EXPECT_EQ(g_seen[0].data, 0x1E);
}

}  // namespace
