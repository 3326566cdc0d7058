// Timer service: takes over INT 8 and reprograms PIT channel 0.
//
// Every tick counts timer_ticks and calls timer_callback; the previous
// handler (the BIOS time of day) is still entered at about 18.2 Hz by adding
// the divisor up and chaining once per 65536 input-clock counts.
#pragma once

#include <cstdint>

constexpr int32_t kTimerDivisorInstall = 17000;   // 70.19 Hz
constexpr int32_t kTimerDivisor70Hz = 17045;      // 70.00 Hz
constexpr int32_t kTimerDivisorStandard = 65536;  // 18.21 Hz

extern volatile uint32_t timer_ticks;
extern uint32_t timer_divisor;
// Called on every tick with interrupts disabled; set it before timer_install.
extern void (*timer_callback)();

void timer_install();
void timer_remove();
bool timer_installed();
void timer_set_divisor(int32_t divisor);
void timer_isr();
// Spins until n ticks have passed.  Without the timer (or with interrupts
// off) it waits the same time on the run-time clock instead.
void timer_wait_ticks(uint32_t n);
void irq_disable();
void irq_enable();
void pit_one_shot(uint16_t count);
void pit_free_run();
