// Samples of 65,536 bytes or more: one DOS block of the sample's own size,
// played page by page (one single-cycle transfer per 64 KB DMA page, chained
// by the card's interrupt), then again from the start until sb_stop.
#include <cstdio>
#include <string>

#include "sbdriver/sb_device.h"
#include "sbdriver/sb_internal.h"

uint32_t long_first_page = 0;
uint32_t long_first_offset = 0;
uint32_t long_first_count = 0;
uint32_t long_last_page = 0;
uint32_t long_last_count = 0;
uint32_t long_page = 0;

namespace {

void start_block(uint32_t page, uint32_t address, uint32_t count, bool reference) {
    sb_detail::dma_program(0x48, uint16_t(address), uint8_t(page), uint16_t(count));
    sb_detail::dsp_output_block(uint16_t(count), reference);
}

// The first transfer runs from the block's start to the end of its page.
void start_from_the_top(bool reference) {
    start_block(long_first_page, long_first_offset, long_first_count, reference);
    long_page = long_last_page == long_first_page ? kLongRestart : long_first_page + 1;
}

}  // namespace

void sb_play_xms(SbDevice& d, uint32_t rate, const uint8_t* data, uint32_t length, uint8_t sample_type) {
    if (length < 65536 || !d.present || rate == 0 || !sb_detail::dma_channel_ok(sb_dma)) return;
    lowmem_free(d.buffer);
    pc::text_print(" FREE XMS \n");
    d.buffer = lowmem_alloc(length);
    if (d.buffer.size == 0) {
        pc::text_print("not enough DOS memory for a sample of " + std::to_string(length) + " bytes\n");
        d.buffer = lowmem_alloc(65535);
        return;
    }
    pc::text_print(" GET MEMORY XMS \n");
    lowmem_write(data, d.buffer, length);
    pc::text_print(" MEMORY TO DATA XMS \n");

    sb_playing = 1;
    sb_sample_type = sample_type;
    sb_detail::install_handler(sb_irq_xms);
    uint8_t page = 0;
    uint16_t offset = 0;
    dma_address_of(d.buffer.segment, d.buffer.offset, page, offset);
    long_first_page = page;
    long_first_offset = offset;
    long_first_count = 0xFFFFu - offset;
    const uint32_t rest = length - (0x10000u - offset);  // bytes after the first page
    if (rest == 0) {
        long_last_page = page;
        long_last_count = long_first_count;
    } else {
        const uint32_t pages = (rest + 0xFFFF) >> 16;
        long_last_page = page + pages;
        long_last_count = rest - ((pages - 1) << 16) - 1;
    }
    sb_detail::set_rate(rate);
    start_from_the_top(true);
}

void sb_irq_xms() {
    pc::inp(uint16_t(sb_port + 0x0E));
    if (long_page == kLongRestart) {
        start_from_the_top(false);
        sb_playing = 1;
    } else if (long_page < long_last_page) {
        start_block(long_page, 0, 0xFFFF, false);
        ++long_page;
    } else {
        start_block(long_page, 0, long_last_count, false);
        long_page = kLongRestart;
    }
    sb_detail::end_of_interrupt();
}
