// Ports, the interrupt controller, the interval timer and the retrace.
#include "fixture.h"
#include "platform/bytes.h"

#include <cstring>
#include <vector>

namespace {

// Both handlers below add to this count and nothing clears it between tests, so each test that
// reads it first sets it to zero.
int g_ticks = 0;
void counting_eoi() {
    ++g_ticks;
    pc::outp(0x20, 0x20);
}
// Without the end-of-interrupt command the timer's line stays in service, and the controller holds
// back later ticks.
void counting_no_eoi() { ++g_ticks; }

// Control word 34h selects channel 0 with low then high byte access, so the two count writes must
// keep this order. The rate is 1,193,182 Hz over the divisor: 11932 gives 100 Hz, and 0 counts as
// 65536.
void program_pit(uint32_t divisor) {
    pc::outp(0x43, 0x34);
    pc::outp(0x40, uint8_t(divisor & 0xFF));
    pc::outp(0x40, uint8_t((divisor >> 8) & 0xFF));
}

using PcPorts = Machine;

TEST_F(PcPorts, RecorderSeesEveryAccessInOrder) {
    std::vector<pc::PortAccess> seen;
    pc::set_port_recorder([&](const pc::PortAccess& a) { seen.push_back(a); });
    pc::outp(0x3C8, 7);
    pc::outpw(0x3C4, 0x0F02);  // index 2 to 3C4h, then 0Fh to 3C5h
    uint8_t misc = pc::inp(0x3CC);
    // The recorder holds a reference to seen, so it is removed before the first ASSERT can leave
    // the test.
    pc::set_port_recorder({});
    pc::outp(0x3C8, 9);  // not recorded any more
    ASSERT_EQ(seen.size(), 4u);
    const pc::PortAccess want[] = {{true, 0x3C8, 7}, {true, 0x3C4, 0x02}, {true, 0x3C5, 0x0F}, {false, 0x3CC, misc}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(seen[i].write, want[i].write) << i;
        EXPECT_EQ(seen[i].port, want[i].port) << i;
        EXPECT_EQ(seen[i].value, want[i].value) << i;
    }
}

TEST_F(PcPorts, StoredRegistersReadBack) {
    struct Case {
        uint16_t index_port, index;
        uint8_t value;
    } cases[] = {{0x3C4, 0x01, 0x21}, {0x3D4, 0x13, 0x50}, {0x3CE, 0x05, 0x40}};
    for (const Case& c : cases) {
        pc::outp(c.index_port, uint8_t(c.index));
        pc::outp(uint16_t(c.index_port + 1), c.value);
        pc::outp(c.index_port, uint8_t(c.index));
        EXPECT_EQ(pc::inp(uint16_t(c.index_port + 1)), c.value) << std::hex << c.index_port;
    }
    pc::outp(0x3C2, 0xE3);
    EXPECT_EQ(pc::inp(0x3CC), 0xE3);
}

TEST_F(PcPorts, DacAutoIncrementsMasksAndWraps) {
    pc::outp(0x3C8, 254);
    const uint8_t values[] = {1, 2, 3, 64, 127, 255, 10, 20, 30};  // 254, 255, then wraps to 0
    for (uint8_t v : values) pc::outp(0x3C9, v);
    const uint8_t* d = pc::dac();
    EXPECT_EQ(d[254 * 3 + 0], 1);
    EXPECT_EQ(d[254 * 3 + 2], 3);
    EXPECT_EQ(d[255 * 3 + 0], 0);   // 64 & 63
    EXPECT_EQ(d[255 * 3 + 1], 63);  // 127 & 63
    EXPECT_EQ(d[255 * 3 + 2], 63);
    EXPECT_EQ(d[0], 10);
    EXPECT_EQ(d[2], 30);
    // Reading back through 3C7h advances the same way.
    pc::outp(0x3C7, 255);
    uint8_t back[6];
    for (uint8_t& b : back) b = pc::inp(0x3C9);
    // Entry 255 comes back as stored, already masked to six bits, and the next three reads wrap to
    // entry 0.
    const uint8_t want[6] = {0, 63, 63, 10, 20, 30};
    EXPECT_EQ(std::memcmp(back, want, 6), 0);
    // A new write index restarts the component count.
    pc::outp(0x3C8, 5);
    pc::outp(0x3C9, 11);
    pc::outp(0x3C8, 6);
    pc::outp(0x3C9, 12);
    EXPECT_EQ(d[5 * 3], 11);
    // Only one component of entry 5 was written; the new index drops the unfinished triple, so 12
    // becomes the red of entry 6 and not the green of entry 5.
    EXPECT_EQ(d[5 * 3 + 1], 0);
    EXPECT_EQ(d[6 * 3], 12);
}

TEST_F(PcPorts, RetraceComesAtSeventyHertz) {
    std::vector<uint64_t> starts;
    for (int i = 0; i < 8; ++i) {
        // Leaving any retrace already under way first makes the second loop stop at a true start.
        // Both loops end only because port reads let machine time pass.
        while (pc::inp(0x3DA) & 8) {
        }
        while (!(pc::inp(0x3DA) & 8)) {
        }
        starts.push_back(pc::machine_microseconds());
    }
    for (size_t i = 1; i < starts.size(); ++i) {
        EXPECT_NEAR(double(starts[i] - starts[i - 1]), 1e6 / 70, 2.0) << i;
    }
    // The retrace is short: right after it has begun, a wait for its end
    // takes well under a frame.
    uint64_t t0 = pc::machine_microseconds();
    while (pc::inp(0x3DA) & 8) {
    }
    EXPECT_LT(pc::machine_microseconds() - t0, 2000u);
}

TEST_F(PcPorts, PresentAndWaitRetraceLandOnFrameBoundaries) {
    pc::delay_ms(3);
    pc::present();
    uint64_t a = pc::machine_microseconds();
    pc::wait_retrace();
    uint64_t b = pc::machine_microseconds();
    // The 3 ms already spent are part of the first frame: present ends at about 14286 us, not at
    // 3000 + 14286.
    EXPECT_NEAR(double(a), 1e6 / 70, 1.0);
    EXPECT_NEAR(double(b - a), 1e6 / 70, 1.0);
    EXPECT_EQ(pc::present_count(), 1u);
}

TEST_F(PcPorts, TimerRateFollowsTheDivisor) {
    struct Case {
        uint32_t divisor;
        // For example, 1193182 / 17045 is 70.0, and both 0 and 65535 give about 18.2.
        int per_second;
    } cases[] = {{17045, 70}, {17000, 70}, {0, 18}, {65535, 18}, {1193, 1000}, {11932, 100}};
    for (const Case& c : cases) {
        pc::reset();
        g_ticks = 0;
        pc::dos_set_vector(8, counting_eoi);
        program_pit(c.divisor);
        pc::delay_ms(1000);
        EXPECT_NEAR(g_ticks, c.per_second, 1) << "divisor " << c.divisor;
    }
}

TEST_F(PcPorts, BiosTimeOfDayCountsAtTheStandardRate) {
    pc::delay_ms(10000);
    // No handler is installed here, so the count at 46Ch comes from the machine's own INT 8: 10 s
    // at 18.206 Hz is 182.06.
    EXPECT_NEAR(double(pc::u32le(pc::low_memory() + 0x46C)), 182.06, 1.0);
}

TEST_F(PcPorts, DisabledInterruptsWaitForTheNextDefinedPoint) {
    g_ticks = 0;
    pc::dos_set_vector(8, counting_eoi);
    program_pit(11932);  // 100 Hz
    pc::irq_disable();
    pc::delay_ms(100);
    EXPECT_EQ(g_ticks, 0);
    pc::irq_enable();
    EXPECT_EQ(g_ticks, 0);  // not inside irq_enable itself
    // The value read does not matter; the port access is the point at which the waiting interrupt
    // is delivered.
    pc::inp(0x21);
    // One tick was waiting (the controller latches one request per line).
    EXPECT_EQ(g_ticks, 1);
    pc::delay_ms(100);
    // One held tick plus ten in the next 100 ms.
    EXPECT_NEAR(g_ticks, 11, 1);
}

TEST_F(PcPorts, MissingEndOfInterruptBlocksTheLineUntilSent) {
    g_ticks = 0;
    pc::dos_set_vector(8, counting_no_eoi);
    program_pit(11932);
    pc::delay_ms(200);
    // Twenty periods pass, but the first tick is still in service.
    EXPECT_EQ(g_ticks, 1);
    pc::outp(0x20, 0x20);
    pc::dos_set_vector(8, counting_eoi);
    pc::delay_ms(100);
    // The first tick plus about ten new ones; the request held behind it may add one more, which
    // the tolerance allows.
    EXPECT_NEAR(g_ticks, 11, 1);
}

TEST_F(PcPorts, MaskedLineIsHeldBack) {
    g_ticks = 0;
    pc::dos_set_vector(8, counting_eoi);
    program_pit(11932);
    // Bit 0 of the mask register is IRQ 0, the timer.
    pc::outp(0x21, 0x01);
    pc::delay_ms(100);
    EXPECT_EQ(g_ticks, 0);
    pc::outp(0x21, 0x00);
    pc::inp(0x21);
    // The mask delays the request without dropping it, and the ten periods that passed leave just
    // one.
    EXPECT_EQ(g_ticks, 1);
}

TEST_F(PcPorts, ControllerInitialisationIsNotTakenForMasks) {
    g_ticks = 0;
    pc::dos_set_vector(8, counting_eoi);
    program_pit(11932);
    // ICW1..ICW4 as the BIOS writes them; then only IRQ 1 masked.
    for (auto [port, value] : {std::pair{0x20, 0x11}, {0x21, 0x08}, {0x21, 0x04}, {0x21, 0x01}, {0x21, 0x02}})
        pc::outp(uint16_t(port), uint8_t(value));
    EXPECT_EQ(pc::inp(0x21), 0x02);
    pc::delay_ms(100);
    EXPECT_NEAR(g_ticks, 10, 1);
    // OCW3 selects the in-service register for reads of port 20h.
    pc::dos_set_vector(8, counting_no_eoi);
    // Two periods are enough for a tick to arrive and stay in service, which sets bit 0 in the
    // read below.
    pc::delay_ms(20);
    pc::outp(0x20, 0x0B);
    EXPECT_EQ(pc::inp(0x20) & 1, 1);
    pc::dos_set_vector(8, counting_eoi);  // the tick waiting behind it ends properly
    pc::outp(0x20, 0x20);
    // The register selection outlasts the end-of-interrupt command, so this read shows the
    // in-service bits again.
    EXPECT_EQ(pc::inp(0x20) & 1, 0);
}

TEST_F(PcPorts, TimerCountCanBeLatchedAndRead) {
    program_pit(20000);
    pc::delay_ms(5);  // 5965.9 input cycles into the count
    // Latching channel 0 makes both byte reads belong to one moment while the count runs on, here
    // about 14034.
    pc::outp(0x43, 0x00);
    uint16_t count = uint16_t(pc::inp(0x40) | (pc::inp(0x40) << 8));
    EXPECT_NEAR(double(count), 20000 - 5966, 6);
}

}  // namespace
