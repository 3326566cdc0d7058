// Sound Blaster driver: a device object that finds the card (BLASTER, then
// probing ports and interrupt lines), talks to its DSP, programs the 8237 for
// single-cycle 8-bit transfers split at 64 KB DMA pages, answers the card's
// interrupt, and plays samples longer than a page from a DOS block of their
// own (sb_play_xms).
//
// All waits on the DSP end after a bounded stretch of machine time.  Counts
// given to the DMA controller and the DSP are bytes - 1, so a block moves
// exactly its bytes.
#pragma once

#include <cstdint>

#include "platform/pc.h"

// A DOS memory block (DPMI 0100h).  `size` is what was asked for; 0 when the
// block is not there (allocation failed or freed), and every copy is held to it.
struct LowMemBlock {
    uint32_t segment = 0;
    uint32_t offset = 0;
    uint32_t selector = 0;
    uint32_t size = 0;
};

struct SbDevice {
    int32_t present = 0;
    LowMemBlock buffer;  // the DMA buffer, 65,535 bytes
};

// Results of sb_detect / sb_init.
constexpr int kSbOk = 0;
constexpr int kSbNoDsp = -1;
constexpr int kSbNoIrq = -2;
constexpr int kSbBadDma = -3;  // a channel other than 0, 1 or 3

// Module state, one set for the program.
extern uint32_t sb_delay_unit;  // turns of the busy loop in one delay unit
extern uint8_t sb_playing;
extern uint8_t sb_recording;
extern uint8_t sb_silence_busy;
extern uint8_t sb_high_speed;
extern uint16_t sb_port;
extern uint8_t sb_irq;
extern uint8_t sb_dma;
extern uint8_t sb_card_type;
extern uint16_t sb_next_count;  // DMA count of the block after a page boundary
extern uint8_t sb_next_page;    // its page; 0 = none
extern pc::Handler sb_old_vector;
extern uint8_t sb_sample_type;  // 0 8-bit, 1 4-bit ADPCM, 2 2.6-bit, 3 2-bit

// Long-sample state.
extern uint32_t long_first_page;
extern uint32_t long_first_offset;
extern uint32_t long_first_count;
extern uint32_t long_last_page;
extern uint32_t long_last_count;
extern uint32_t long_page;  // page of the next transfer; kLongRestart after the last
constexpr uint32_t kLongRestart = 999;

// Device operations.  The transfer and DSP operations do nothing while the
// device is not present.
void sb_create(SbDevice& d);
void sb_destroy(SbDevice& d);
int sb_detect(SbDevice& d);
int sb_init(SbDevice& d, uint16_t port, uint8_t irq, uint8_t dma, uint8_t card_type);
void sb_play(SbDevice& d, uint32_t rate, const uint8_t* data, uint16_t length, uint8_t sample_type);
void sb_record(SbDevice& d, uint32_t rate, uint16_t length);
void sb_fetch(SbDevice& d, uint8_t* destination, uint32_t count);
void sb_stop(SbDevice& d);
void sb_dma_pause(SbDevice& d);
void sb_dma_continue(SbDevice& d);
void sb_silence(SbDevice& d, uint32_t rate, uint16_t length);
void sb_direct_out(SbDevice& d, const uint8_t* data, uint32_t count);
void sb_direct_in(SbDevice& d, uint8_t* data, uint32_t count);
void sb_speaker(SbDevice& d, bool on);
uint8_t sb_speaker_status(SbDevice& d);
void sb_dsp_version(SbDevice& d, uint8_t& major, uint8_t& minor);
int sb_dsp_reset(SbDevice& d, uint16_t port);
uint8_t sb_dsp_reset_current(SbDevice& d);
uint8_t sb_dsp_read(SbDevice& d);  // FFh when the DSP has nothing to give
void sb_dsp_write(SbDevice& d, uint8_t value);
void sb_wait_write(SbDevice& d);
uint8_t sb_write_status(SbDevice& d);
int sb_probe_irq(SbDevice& d, uint8_t irq);
uint32_t sb_buffer_address(const SbDevice& d);
// Plays a sample of 65,536 bytes or more over and over until sb_stop.
void sb_play_xms(SbDevice& d, uint32_t rate, const uint8_t* data, uint32_t length, uint8_t sample_type);

// Module functions.
LowMemBlock lowmem_alloc(uint32_t size);
void lowmem_free(LowMemBlock& block);
void lowmem_read(const LowMemBlock& block, uint8_t* destination, uint32_t count);
void lowmem_write(const uint8_t* source, const LowMemBlock& block, uint32_t count);
// Real-mode interrupt n through DPMI 0300h (no stack words copied): EAX..EDI,
// the carry flag and ES, DS, SS in, the same out.  A call the extender
// refused, or a service that failed, comes back with carry set.
struct RealModeSegments {
    uint16_t es = 0, ds = 0, ss = 0;
};
void realmode_int(uint8_t n, const pc::Regs& in, pc::Regs& out, RealModeSegments& segments);
void dma_address_of(uint32_t segment, uint32_t offset, uint8_t& page, uint16_t& page_offset);
// Rates outside the card's range are held to it (4000..22050 Hz normal,
// 22051..44100 Hz high-speed).
uint8_t sb_time_constant(uint32_t rate);
uint8_t sb_time_constant_hs(uint32_t rate);

// Interrupt lines the card can use: 2 (the AT's line 9), 3, 5, 7, 9, 10.
bool sb_irq_usable(uint8_t irq);
// The vector of a line: 08h + line for 0..7, 70h + (line - 8) for 8..15;
// line 2 is taken as the AT's line 9.
int sb_irq_vector(uint8_t irq);

// Interrupt handlers.
void sb_irq_play();
void sb_irq_record();
void sb_irq_silence();
void sb_irq_xms();
