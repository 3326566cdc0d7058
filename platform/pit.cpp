// The interval timer (40h..43h) and system port 61h: channel 0 raises IRQ 0
// every divisor cycles, channel 2's output and the refresh toggle show in 61h.
#include "platform/machine.h"

namespace pc::detail {

namespace {

// Keeps three timer channels as divisors and works their counts out from the machine clock instead
// of stepping them. Port writes set access mode and divisor; reads derive the count from the time
// passed. Channel 0 also owns one scheduled event, which raises IRQ 0 and books its successor, so
// every change of its due time goes through pit0_schedule.
uint16_t pit_count(const Machine& M, int ch) {
    uint32_t div = M.pit_divisor[ch];
    Units start = ch == 0 ? M.pit0_start : 0;
    // Counts down from div and wraps: with divisor 1000 and 2500 cycles gone it gives 1000 - 500 =
    // 500. A full 65536 reads as 0 in 16 bits.
    return uint16_t(div - ((M.now - start) / kUnitsPerPitCycle) % div);
}

void pit0_tick();

void pit0_schedule(Units when) {
    Machine& M = m_raw();
    cancel_event(M.pit0_event);
    M.pit0_next = when;
    M.pit0_event = schedule_event(when, pit0_tick, Lane::kTimer);
}

void pit0_tick() {
    Machine& M = m_raw();
    // This event has fired, so its id is dropped before pit0_schedule would cancel it.
    M.pit0_event = 0;
    const Units period = Units(M.pit_divisor[0]) * kUnitsPerPitCycle;
    // A long stall of the host: do not replay more than a second of ticks.
    if (M.now - M.pit0_next > kUnitsPerSecond) M.pit0_next = M.now - (M.now - M.pit0_next) % period;
    raise_irq(0);
    if (M.pit_mode[0] == 0) M.pit0_running = false;
    else pit0_schedule(M.pit0_next + period);
    // Comes last because the handler may load a new divisor; rescheduling after it would overwrite
    // that.
    deliver_interrupts();
}

uint8_t pit_read(uint16_t port) {
    Machine& M = m_raw();
    if (port == 0x61) {
        uint32_t div2 = M.pit_divisor[2];
        bool out2 = ((M.now / kUnitsPerPitCycle) % div2) < div2 / 2;
        bool refresh = (M.now / us(15)) & 1;
        return uint8_t((M.port61 & 0x0F) | (refresh ? 0x10 : 0) | (out2 ? 0x20 : 0));
    }
    if (port == 0x43) return 0xFF;  // the control word cannot be read back
    int ch = port - 0x40;
    uint16_t count = pit_count(M, ch);
    if (M.pit_latched[ch]) count = M.pit_latch[ch];
    uint8_t acc = M.pit_access[ch];
    bool high = acc == 2 || (acc == 3 && M.pit_read_high[ch]);
    uint8_t v = high ? uint8_t(count >> 8) : uint8_t(count);
    if (acc == 3) M.pit_read_high[ch] = !M.pit_read_high[ch];
    // In low/high access the latch lasts for two reads: the first flips pit_read_high to true, the
    // second back to false and frees it.
    if (acc != 3 || !M.pit_read_high[ch]) M.pit_latched[ch] = false;
    return v;
}

void pit_control(uint8_t value) {
    Machine& M = m_raw();
    int ch = value >> 6;
    if (ch == 3) return;  // read-back: not used
    int acc = (value >> 4) & 3;
    if (acc == 0) {
        M.pit_latch[ch] = pit_count(M, ch);
        M.pit_latched[ch] = true;
        M.pit_read_high[ch] = false;
        return;
    }
    M.pit_access[ch] = uint8_t(acc);
    M.pit_mode[ch] = uint8_t((value >> 1) & 7);
    // Modes 6 and 7 are aliases of 2 and 3.
    if (M.pit_mode[ch] > 5) M.pit_mode[ch] &= 3;
    M.pit_write_high[ch] = false;
    M.pit_read_high[ch] = false;
}

void pit_write(uint16_t port, uint8_t value) {
    Machine& M = m_raw();
    if (port == 0x61) {
        M.port61 = value & 0x0F;
        return;
    }
    if (port == 0x43) {
        pit_control(value);
        return;
    }
    int ch = port - 0x40;
    uint32_t count;
    uint8_t acc = M.pit_access[ch];
    if (acc == 1) {
        count = value;
    } else if (acc == 2) {
        count = uint32_t(value) << 8;
    } else if (!M.pit_write_high[ch]) {
        M.pit_low_byte[ch] = value;
        // The low byte only waits here; divisor and schedule change when the high byte arrives.
        M.pit_write_high[ch] = true;
        return;
    } else {
        count = M.pit_low_byte[ch] | (uint32_t(value) << 8);
        M.pit_write_high[ch] = false;
    }
    // A count of 0 stands for 65536, which also keeps the divisions by the divisor valid.
    M.pit_divisor[ch] = count == 0 ? 65536 : count;
    if (ch == 0) {
        M.pit0_start = M.now;
        M.pit0_running = true;
        pit0_schedule(M.now + Units(M.pit_divisor[0]) * kUnitsPerPitCycle);
        recompute_next_event();
    }
}

}  // namespace

void pit_reset() {
    Machine& M = m_raw();
    claim_ports(0x40, 0x43, pit_read, pit_write);
    claim_ports(0x61, 0x61, pit_read, pit_write);
    M.pit0_start = 0;
    M.pit0_running = true;
    pit0_schedule(Units(65536) * kUnitsPerPitCycle);
}

}  // namespace pc::detail
