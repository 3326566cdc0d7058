// Timer service: divisor programming, ticks, chaining to the previous handler.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "engine/base/timer.h"

namespace {

int previous_calls = 0;
// Stands in for the handler that owned vector 8 before. It sends the end-of-interrupt command
// itself, because a chained tick leaves that to the handler it calls.
void counting_previous() {
    ++previous_calls;
    pc::outp(0x20, 0x20);
}

int callback_calls = 0;
void counting_callback() { ++callback_calls; }

// The counting handler is put on vector 8 before any test installs the timer, so the timer finds
// it there and chains to it. TearDown removes the timer first: removal writes back the vector it
// found, which would otherwise overwrite saved_vector.
class Timer : public ::testing::Test {
protected:
    void SetUp() override {
        core_test::boot();
        saved_vector = pc::dos_get_vector(8);
        pc::dos_set_vector(8, counting_previous);
        previous_calls = 0;
        callback_calls = 0;
        timer_callback = nullptr;
    }
    void TearDown() override {
        timer_remove();
        timer_callback = nullptr;
        pc::dos_set_vector(8, saved_vector);
    }
    pc::Handler saved_vector = nullptr;
};

struct DivisorCase {
    int32_t divisor;
    uint32_t recorded;
    uint8_t low, high;
};

TEST_F(Timer, SetDivisorProgramsChannelZero) {
    // Divisors outside 1 to 65535 are recorded as 65536 and sent as two zero bytes, which the
    // 16-bit counter takes as 65536. 17045 is 4295h, so 95h goes out first and 42h second.
    const DivisorCase cases[] = {
        {0, 65536, 0, 0}, {-5, 65536, 0, 0},          {70000, 65536, 0, 0},       {65536, 65536, 0, 0},
        {1, 1, 1, 0},     {17045, 17045, 0x95, 0x42}, {17000, 17000, 0x68, 0x42}, {65535, 65535, 0xFF, 0xFF}};
    for (const auto& c : cases) {
        core_test::PortLog log;
        timer_set_divisor(c.divisor);
        EXPECT_EQ(timer_divisor, c.recorded) << c.divisor;
        // Only the timer's ports: interrupts delivered meanwhile write 20h.
        const auto pit = log.only({0x40, 0x43});
        ASSERT_EQ(pit.size(), 3u) << c.divisor;
        EXPECT_EQ(pit[0].port, 0x43);
        // 34h selects channel 0, low byte then high byte, in the periodic mode 2.
        EXPECT_EQ(pit[0].value, 0x34);
        EXPECT_EQ(pit[1].port, 0x40);
        EXPECT_EQ(pit[1].value, c.low) << c.divisor;
        EXPECT_EQ(pit[2].port, 0x40);
        EXPECT_EQ(pit[2].value, c.high) << c.divisor;
    }
}

TEST_F(Timer, InstallHooksAndRemoveRestores) {
    core_test::PortLog log;
    timer_install();
    EXPECT_EQ(pc::dos_get_vector(8), timer_isr);
    EXPECT_EQ(timer_divisor, 0u);  // no chaining until the owner sets the rate
    EXPECT_EQ(timer_ticks, 0u);
    const auto pit = log.to(0x40);
    ASSERT_EQ(pit.size(), 2u);
    // The hardware already runs at 17000 here although timer_divisor still reads 0.
    EXPECT_EQ(pit[0].value | pit[1].value << 8, 17000);
    timer_remove();
    EXPECT_EQ(pc::dos_get_vector(8), counting_previous);
    // The log was not cleared, so entries 0 and 1 come from the install and entries 2 and 3 from
    // the removal.
    const auto after = log.to(0x40);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[2].value | after[3].value << 8, 0);  // 65536
    EXPECT_TRUE(pc::irq_enabled());
}

TEST_F(Timer, ChainsToThePreviousHandlerAtItsOwnRate) {
    timer_install();
    timer_set_divisor(kTimerDivisor70Hz);
    // 17045 x 4 = 68180 >= 65536: the 4th tick is the first to chain.
    // Real interrupts wait meanwhile, so only these calls count.
    irq_disable();
    for (int tick = 1; tick <= 10000; ++tick) {
        timer_isr();
        // The divisors add up and each full 65536 gives one call, with the remainder carried on.
        // After 4 ticks 2644 is left over; dropping it would make the previous handler run slow.
        // After 10000 ticks the count is 2600.
        ASSERT_EQ(previous_calls, int(uint64_t(tick) * 17045 / 65536)) << "tick " << tick;
    }
    EXPECT_EQ(timer_ticks, 10000u);
    irq_enable();
}

TEST_F(Timer, TickWithoutCallbackOnlyCountsAndChains) {
    timer_install();
    irq_disable();
    timer_isr();
    EXPECT_EQ(timer_ticks, 1u);
    EXPECT_EQ(previous_calls, 0);  // divisor 0 after install: nothing to chain
    // Set after the first tick, hence two callbacks for three ticks.
    timer_callback = counting_callback;
    timer_isr();
    timer_isr();
    EXPECT_EQ(callback_calls, 2);
    EXPECT_EQ(timer_ticks, 3u);
    irq_enable();
}

TEST_F(Timer, SecondInstallDoesNotChainToItself) {
    timer_install();
    // If the second install saved the current vector again, timer_isr would become its own
    // previous handler and call itself without end.
    timer_install();
    timer_set_divisor(65536);  // chain on every tick
    irq_disable();
    for (int i = 0; i < 3; ++i) timer_isr();
    EXPECT_EQ(previous_calls, 3);
    EXPECT_EQ(timer_ticks, 3u);
    irq_enable();
    timer_remove();
    EXPECT_EQ(pc::dos_get_vector(8), counting_previous);
    timer_remove();  // not installed: the vector stays
    EXPECT_EQ(pc::dos_get_vector(8), counting_previous);
}

TEST_F(Timer, WaitCountsTicksOnTheVirtualClock) {
    timer_install();
    timer_set_divisor(kTimerDivisor70Hz);
    timer_callback = counting_callback;
    const uint32_t start = pc::clock_hundredths();
    timer_wait_ticks(70);
    const uint32_t spent = pc::clock_hundredths() - start;
    EXPECT_GE(timer_ticks, 70u);
    // The counter runs at about 1193182 Hz, and divided by 17045 that is 70 ticks a second.
    // Waiting 70 ticks thus takes 100 hundredths.
    EXPECT_NEAR(double(spent), 100.0, 3.0);
    EXPECT_GE(callback_calls, 70);
    EXPECT_NEAR(previous_calls, 18, 1);  // about 18.2 a second

    // A wait restarts timer_ticks from zero, so code that measures time with it loses its count
    // across a wait.
    timer_wait_ticks(0);
    EXPECT_EQ(timer_ticks, 0u);
}

TEST_F(Timer, WaitWithoutTheTimerFallsBackToTheClock) {
    const uint32_t start = pc::clock_hundredths();
    // Without the handler timer_ticks never moves, so waiting on it alone would hang. 35 ticks at
    // 70 a second are 50 hundredths.
    timer_wait_ticks(35);
    EXPECT_NEAR(double(pc::clock_hundredths() - start), 50.0, 3.0);

    // Installed, but interrupts left off: no tick can come either.
    timer_install();
    timer_set_divisor(kTimerDivisor70Hz);
    irq_disable();
    const uint32_t t0 = pc::clock_hundredths();
    timer_wait_ticks(7);
    irq_enable();
    EXPECT_NEAR(double(pc::clock_hundredths() - t0), 10.0, 3.0);
}

TEST_F(Timer, ChannelTwoAndOneShotProgramming) {
    core_test::PortLog log;
    pit_one_shot(0x1234);
    const auto shot = log.only({0x40, 0x43});
    ASSERT_EQ(shot.size(), 3u);
    EXPECT_EQ(shot[0].port, 0x43);
    // 30h selects channel 0 in mode 0, which counts down once and does not repeat.
    EXPECT_EQ(shot[0].value, 0x30);
    EXPECT_EQ(shot[1].value, 0x34);
    EXPECT_EQ(shot[2].value, 0x12);
    log.writes.clear();
    pit_free_run();
    const auto gate = log.to(0x61);
    ASSERT_EQ(gate.size(), 1u);
    // Bit 0 of port 61h is the gate of channel 2, and the channel does not count while it is low.
    EXPECT_EQ(gate[0].value & 1, 1);
    const auto control = log.to(0x43);
    ASSERT_EQ(control.size(), 1u);
    // B4h selects channel 2, low byte then high byte, in the periodic mode 2.
    EXPECT_EQ(control[0].value, 0xB4);
    const auto count = log.to(0x42);
    ASSERT_EQ(count.size(), 2u);
    EXPECT_EQ(count[0].value | count[1].value, 0);
    // The one-shot left channel 0 without a periodic tick, so the full-length rate is set again
    // for whatever runs next.
    timer_set_divisor(65536);
}

}  // namespace
