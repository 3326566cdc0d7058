// The interval timer: counts, access modes, latches, channel 0's interrupt
// and port 61h.
#include "fixture.h"

#include <vector>

namespace {

int g_ticks = 0;
void wait_us(uint64_t n) {
    const uint64_t t = pc::machine_microseconds() + n;
    while (pc::machine_microseconds() < t) pc::inp(0x80);  // nothing answers: 1 us each
}
void tick() {
    ++g_ticks;
    pc::outp(0x20, 0x20);
}

using PcPit = Machine;

// Each case writes a control word and count bytes to channel 0, lets 100 ms
// pass and counts the interrupts.
TEST_F(PcPit, ChannelZeroInterruptsFollowTheProgrammedCount) {
    struct Case {
        const char* what;
        std::vector<std::pair<uint16_t, uint8_t>> writes;
        int ticks;  // in 100 ms
    } cases[] = {
        {"power-on count (65536)", {}, 1},
        {"1 kHz, low then high byte", {{0x43, 0x34}, {0x40, 0xA9}, {0x40, 0x04}}, 100},
        {"only the low byte written: nothing changes yet", {{0x43, 0x34}, {0x40, 0xA9}}, 1},
        {"low byte only access", {{0x43, 0x14}, {0x40, 0xFF}}, 468},
        {"high byte only access", {{0x43, 0x24}, {0x40, 0x2E}}, 10},
        {"zero means 65536", {{0x43, 0x34}, {0x40, 0x00}, {0x40, 0x00}}, 1},
        {"mode 0 fires once", {{0x43, 0x30}, {0x40, 0xA9}, {0x40, 0x04}}, 1},
        {"a latch command changes nothing", {{0x43, 0x34}, {0x40, 0xA9}, {0x40, 0x04}, {0x43, 0x00}}, 100},
        {"channel 2 leaves channel 0 alone", {{0x43, 0xB6}, {0x42, 0xA9}, {0x42, 0x04}}, 1},
    };
    for (const Case& c : cases) {
        pc::reset();
        g_ticks = 0;
        pc::dos_set_vector(8, tick);
        for (auto [port, value] : c.writes) pc::outp(port, value);
        pc::delay_ms(100);
        EXPECT_NEAR(g_ticks, c.ticks, 1) << c.what;
    }
}

// Reading back: the count runs down from the divisor, one step per input
// cycle (1,193,182 Hz), and starts again at the divisor.
TEST_F(PcPit, CountsReadBack) {
    struct Case {
        const char* what;
        uint8_t control;
        uint32_t divisor;
        uint32_t wait_ms;
        bool latch;
        uint16_t want;
    } cases[] = {
        {"latched, two bytes", 0x34, 20000, 5, true, 20000 - 5966},
        {"live, two bytes", 0x34, 20000, 5, false, 20000 - 5966},
        {"wrapped once", 0x34, 1000, 1, true, 1000 - 193},
        {"channel 2 (counts from power-on)", 0xB6, 30000, 10, true, 30000 - 11932},
    };
    for (const Case& c : cases) {
        pc::reset();
        const int ch = c.control >> 6;
        const uint16_t port = uint16_t(0x40 + ch);
        pc::outp(0x43, c.control);
        pc::outp(port, uint8_t(c.divisor));
        pc::outp(port, uint8_t(c.divisor >> 8));
        pc::delay_ms(c.wait_ms);
        if (c.latch) pc::outp(0x43, uint8_t(ch << 6));
        const uint16_t got = uint16_t(pc::inp(port) | (pc::inp(port) << 8));
        EXPECT_NEAR(got, c.want, 8) << c.what;
    }
}

TEST_F(PcPit, LatchHoldsUntilBothBytesAreRead) {
    pc::outp(0x43, 0x34);
    pc::outp(0x40, 0x20);
    pc::outp(0x40, 0x4E);  // 20000
    pc::delay_ms(2);
    pc::outp(0x43, 0x00);
    const uint8_t lo = pc::inp(0x40);
    pc::delay_ms(3);  // the latch still holds
    const uint8_t hi = pc::inp(0x40);
    const uint16_t latched = uint16_t(lo | (hi << 8));
    EXPECT_NEAR(latched, 20000 - 2386, 8);
    const uint16_t live = uint16_t(pc::inp(0x40) | (pc::inp(0x40) << 8));
    EXPECT_NEAR(live, 20000 - 5966, 8);
}

// Port 61h keeps its low four bits and shows the refresh toggle and the
// output of channel 2 (high for the first half of each count).
TEST_F(PcPit, Port61ShowsChannelTwoAndRefresh) {
    pc::outp(0x61, 0xFF);
    EXPECT_EQ(pc::inp(0x61) & 0x0F, 0x0F);
    pc::outp(0x61, 0x03);
    EXPECT_EQ(pc::inp(0x61) & 0x0F, 0x03);
    // Channel 2 at 1193 (1 kHz): sample bit 5 every 50 us over 10 ms.
    pc::outp(0x43, 0xB6);
    pc::outp(0x42, 0xA9);
    pc::outp(0x42, 0x04);
    int high = 0, edges = 0, refresh_edges = 0;
    uint8_t last = pc::inp(0x61);
    for (int i = 0; i < 200; ++i) {
        wait_us(50);
        const uint8_t v = pc::inp(0x61);
        high += (v & 0x20) != 0;
        edges += ((v ^ last) & 0x20) != 0;
        refresh_edges += ((v ^ last) & 0x10) != 0;
        last = v;
    }
    EXPECT_NEAR(high, 100, 10);
    EXPECT_NEAR(edges, 20, 2);
    EXPECT_GT(refresh_edges, 20);
}

}  // namespace
