// Steps shared by the driver's files.
#pragma once

#include <cstdint>

namespace sb_detail {

// Wait-and-write of one DSP byte at sb_port, whether or not the device is
// marked present (the probe and the handlers use it).
void dsp_put(uint8_t value);
// Mask, flip-flop, mode (base mode + channel), address, page, count, unmask.
void dma_program(uint8_t mode, uint16_t address, uint8_t page, uint16_t count);
// Time constant of the rate (high-speed above 22050 Hz, setting sb_high_speed),
// sent with DSP 40h.
void set_rate(uint32_t rate);
// DSP command of one output block: high-speed 48h, count, 91h; else the
// sample type's command (with or without reference byte), count.
void dsp_output_block(uint16_t count, bool reference);
void install_handler(void (*handler)());
void end_of_interrupt();
bool dma_channel_ok(uint8_t channel);

}  // namespace sb_detail
