// Timer service.
#include "engine/base/timer.h"

#include "platform/pc.h"

volatile uint32_t timer_ticks = 0;
uint32_t timer_divisor = 0;
void (*timer_callback)() = nullptr;

namespace {

constexpr int kTimerVector = 8;
pc::Handler previous_handler = nullptr;
uint32_t chain_accumulator = 0;
bool installed = false;

}  // namespace

void irq_disable() { pc::irq_disable(); }
void irq_enable() { pc::irq_enable(); }

void timer_set_divisor(int32_t divisor) {
    if (divisor > 65536 || divisor <= 0) divisor = 65536;
    timer_divisor = uint32_t(divisor);
    pc::outp(0x43, 0x34);                     // channel 0, lo/hi, mode 2, binary
    pc::outp(0x40, uint8_t(divisor & 0xFF));  // 65536 goes out as 0, 0
    pc::outp(0x40, uint8_t((divisor >> 8) & 0xFF));
}

void timer_install() {
    irq_disable();
    timer_set_divisor(kTimerDivisorInstall);
    timer_divisor = 0;
    chain_accumulator = 0;
    timer_ticks = 0;
    // A second install keeps the vector saved by the first: saving our own
    // handler as the previous one would chain the handler to itself.
    if (!installed) {
        previous_handler = pc::dos_get_vector(kTimerVector);
        pc::dos_set_vector(kTimerVector, timer_isr);
        installed = true;
        // However the program ends, the clock goes back to the BIOS.
        pc::on_quit(timer_remove);
    }
    irq_enable();
}

void timer_remove() {
    irq_disable();
    if (installed) {
        pc::dos_set_vector(kTimerVector, previous_handler);
        previous_handler = nullptr;
        installed = false;
    }
    timer_set_divisor(kTimerDivisorStandard);
    irq_enable();
}

bool timer_installed() { return installed; }

void timer_isr() {
    timer_ticks = timer_ticks + 1;
    if (timer_callback) timer_callback();
    chain_accumulator += timer_divisor;
    if (chain_accumulator >= 65536) {
        chain_accumulator -= 65536;
        // The previous handler sends the end-of-interrupt itself.
        if (previous_handler && previous_handler != timer_isr) {
            previous_handler();
            return;
        }
    }
    pc::outp(0x20, 0x20);
}

void timer_wait_ticks(uint32_t n) {
    timer_ticks = 0;
    if (n == 0) return;
    if (installed && pc::dos_get_vector(kTimerVector) == timer_isr && pc::irq_enabled()) {
        while (timer_ticks < n) pc::idle();
        return;
    }
    // No ticks will come: wait as long on the run-time clock, at the rate
    // programmed while installed, else at the 70 Hz every caller expects.
    const uint32_t divisor = (installed && timer_divisor) ? timer_divisor : uint32_t(kTimerDivisor70Hz);
    const uint64_t hundredths = (uint64_t(n) * divisor * 100 + 1193181) / 1193182;
    const uint32_t start = pc::clock_hundredths();
    while (uint32_t(pc::clock_hundredths() - start) < hundredths) pc::idle();
}

void pit_one_shot(uint16_t count) {
    pc::outp(0x43, 0x30);
    pc::outp(0x40, uint8_t(count & 0xFF));
    pc::outp(0x40, uint8_t(count >> 8));
}

void pit_free_run() {
    pc::outp(0x61, uint8_t(pc::inp(0x61) | 0x01));
    pc::outp(0x43, 0xB4);
    pc::outp(0x42, 0);
    pc::outp(0x42, 0);
}
