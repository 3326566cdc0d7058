/*
 * Drives a Sound Blaster through port I/O: it resets and commands the DSP, programs the DMA
 * controller and takes the card's interrupts. Samples pass through one DOS memory buffer: the
 * sender copies data in, start_transfer starts the part up to the 64 KB page boundary, and the
 * interrupt handler starts the remainder or clears the busy flag. Handlers and callers share the
 * sb_ globals, so these are set before the DSP command that can raise an interrupt. Call sb_create
 * first for the buffer, then sb_detect or sb_init, which mark the device present, and sb_destroy
 * last.
 */
#include "sbdriver/sb_device.h"

#include <algorithm>
#include <cstring>

#include "engine/base/blaster.h"
#include "platform/realmode_regs.h"
#include "sbdriver/sb_internal.h"

// 3640 turns, so the 3 units of a reset pulse make 10920 turns and the 100 units of an interrupt
// probe 364000.
uint32_t sb_delay_unit = 65535 / 18;
uint8_t sb_playing = 0;
uint8_t sb_recording = 0;
uint8_t sb_silence_busy = 0;
uint8_t sb_high_speed = 0;
uint16_t sb_port = 0;
uint8_t sb_irq = 0;
uint8_t sb_dma = 0;
uint8_t sb_card_type = 0;
uint16_t sb_next_count = 0;
uint8_t sb_next_page = 0;
pc::Handler sb_old_vector = nullptr;
uint8_t sb_sample_type = 0;

namespace {

constexpr uint16_t kReset = 0x06, kRead = 0x0A, kWrite = 0x0C, kStatus = 0x0E;
constexpr uint64_t kWaitMicroseconds = 10000;  // a DSP answers within microseconds
constexpr uint32_t kWaitPolls = 100000;        // inside a handler the clock stands still

// Polls until `ready`, for at most kWaitMicroseconds of machine time.
template <class Ready>
bool wait_until(Ready ready) {
    const uint64_t until = pc::machine_microseconds() + kWaitMicroseconds;
    // The clock normally ends the wait. The poll count ends it where the clock does not advance,
    // so a silent DSP cannot hang a handler.
    for (uint32_t n = 0; n < kWaitPolls; ++n) {
        if (ready()) return true;
        if (pc::machine_microseconds() >= until) return false;
    }
    return false;
}

void delay_units(uint32_t units) { pc::spin(units * sb_delay_unit); }

bool wait_read_ready(uint16_t port) {
    // Bit 7 of this port is set when the DSP has a byte to hand over. Reading the port also
    // acknowledges the card's 8-bit interrupt.
    return wait_until([port] { return (pc::inp(uint16_t(port + kStatus)) & 0x80) != 0; });
}

uint8_t dsp_get() {
    // A timeout gives the same FFh as a real data byte of FFh, so callers cannot tell the two
    // apart.
    if (!wait_read_ready(sb_port)) return 0xFF;
    return pc::inp(uint16_t(sb_port + kRead));
}

// The DSP resets when the bit goes to 1, is held and drops back to 0; it then offers AAh as its
// ready byte, which the callers read.
void reset_pulse(uint16_t port) {
    pc::outp(uint16_t(port + kReset), 1);
    delay_units(3);
    pc::outp(uint16_t(port + kReset), 0);
}

// The AT wires the bus's line 2 to the second controller's line 1.
uint8_t pic_line(uint8_t irq) { return irq == 2 ? 9 : irq; }

// Reads and rewrites the mask registers, so callers hold interrupts off around it. For irq 2 the
// line is 9: bit 1 of A1h is cleared, then bit 2 of 21h, without which nothing from the second
// controller gets through.
void line_unmask(uint8_t irq) {
    const uint8_t line = pic_line(irq);
    if (line >= 8) {
        pc::outp(0xA1, uint8_t(pc::inp(0xA1) & ~(1u << (line - 8))));
        pc::outp(0x21, uint8_t(pc::inp(0x21) & ~0x04u));  // the cascade
    } else {
        pc::outp(0x21, uint8_t(pc::inp(0x21) & ~(1u << line)));
    }
}

// Masks the line alone; the cascade (master line 2) stays open.
void line_mask(uint8_t irq) {
    const uint8_t line = pic_line(irq);
    if (line >= 8) pc::outp(0xA1, uint8_t(pc::inp(0xA1) | (1u << (line - 8))));
    else pc::outp(0x21, uint8_t(pc::inp(0x21) | (1u << line)));
}

// Lets the probe recognise a vector the driver itself installed, so that it is not saved as the
// one to restore.
bool is_driver_handler(pc::Handler h) {
    return h == sb_irq_play || h == sb_irq_record || h == sb_irq_silence || h == sb_irq_xms;
}

void restore_vector() {
    if (sb_irq_usable(sb_irq)) pc::dos_set_vector(sb_irq_vector(sb_irq), sb_old_vector);
}

// Starts a playback or recording of `length` bytes of `buffer`, split at the
// DMA page boundary.  False when nothing was started.
bool start_transfer(SbDevice& d, uint32_t rate, uint16_t length, uint8_t sample_type, bool record) {
    using namespace sb_detail;
    if (rate == 0 || length == 0 || d.buffer.size == 0 || !dma_channel_ok(sb_dma)) return false;
    length = uint16_t(std::min<uint32_t>(length, d.buffer.size));
    uint8_t page = 0;
    uint16_t offset = 0;
    dma_address_of(d.buffer.segment, d.buffer.offset, page, offset);
    // With offset F000h and length 10000, first is 4096 and rest is 5904, giving DMA counts of
    // 4095 and 5903. The 8237 cannot carry into the page register, hence the split. A length of at
    // most 65535 crosses one boundary at most, so two blocks are enough.
    const uint32_t first = std::min<uint32_t>(length, 0x10000u - offset);
    const uint32_t rest = length - first;
    // Page 0 can mean "no second block" because a real second block lies at page + 1, which is at
    // least 1.
    sb_next_page = rest ? uint8_t(page + 1) : 0;
    sb_next_count = rest ? uint16_t(rest - 1) : 0;
    sb_sample_type = sample_type;
    // The flag and the handler must be in place before the DSP starts: a one-byte block can
    // interrupt almost at once.
    if (record) {
        sb_recording = 1;
        install_handler(sb_irq_record);
    } else {
        sb_playing = 1;
        install_handler(sb_irq_play);
    }
    // Must come before the block commands, which choose their form by the sb_high_speed set here.
    set_rate(rate);
    // 44h is a single-mode transfer from card to memory, 48h from memory to card. The controller
    // is made ready first because the DSP asks for bytes as soon as it has its command.
    dma_program(record ? 0x44 : 0x48, offset, page, uint16_t(first - 1));
    if (record) {
        const uint16_t count = uint16_t(first - 1);
        if (sb_high_speed) {
            dsp_put(0x48);
            dsp_put(uint8_t(count));
            dsp_put(uint8_t(count >> 8));
            dsp_put(0x99);
        } else {
            dsp_put(0x24);
            dsp_put(uint8_t(count));
            dsp_put(uint8_t(count >> 8));
        }
    } else {
        // The first block of an ADPCM sample carries the reference byte; the block after the page
        // boundary continues the same stream without one.
        dsp_output_block(uint16_t(first - 1), true);
    }
    return true;
}

// The second block of a split transfer, from the handler.
void next_block(bool record) {
    using namespace sb_detail;
    // The remainder starts at offset 0 of the following page, at the rate and speed mode already
    // set for the first block.
    dma_program(record ? 0x44 : 0x48, 0, sb_next_page, sb_next_count);
    if (!record) {
        dsp_output_block(sb_next_count, false);
    } else if (sb_high_speed) {
        dsp_put(0x48);
        dsp_put(uint8_t(sb_next_count));
        dsp_put(uint8_t(sb_next_count >> 8));
        dsp_put(0x99);
    } else {
        dsp_put(0x24);
        dsp_put(uint8_t(sb_next_count));
        dsp_put(uint8_t(sb_next_count >> 8));
    }
    // Marks the split as used up, so the next interrupt ends the transfer.
    sb_next_page = 0;
}

}  // namespace

namespace sb_detail {

void dsp_put(uint8_t value) {
    // The outcome of the wait is not checked: after a timeout the byte is written anyway, and the
    // caller is delayed but not stopped.
    wait_until([] { return (pc::inp(uint16_t(sb_port + kWrite)) & 0x80) == 0; });
    pc::outp(uint16_t(sb_port + kWrite), value);
}

bool dma_channel_ok(uint8_t channel) { return channel == 0 || channel == 1 || channel == 3; }

void dma_program(uint8_t mode, uint16_t address, uint8_t page, uint16_t count) {
    // Page register ports by channel; they do not follow channel order. The entry for channel 2
    // only fills its place, since the check below refuses that channel.
    static constexpr uint16_t kPage[4] = {0x87, 0x83, 0x81, 0x82};
    if (!dma_channel_ok(sb_dma)) return;
    const uint8_t ch = sb_dma;
    // Channel number plus 4 sets the mask bit, so the channel cannot run on half-written
    // registers.
    pc::outp(0x0A, uint8_t(ch + 4));
    // Resets the byte flip-flop, so that the next write to the address or count port is taken as
    // the low byte.
    pc::outp(0x0C, 0);
    pc::outp(0x0B, uint8_t(mode + ch));
    pc::outp(uint16_t(ch * 2), uint8_t(address));
    pc::outp(uint16_t(ch * 2), uint8_t(address >> 8));
    pc::outp(kPage[ch], page);
    pc::outp(uint16_t(ch * 2 + 1), uint8_t(count));
    pc::outp(uint16_t(ch * 2 + 1), uint8_t(count >> 8));
    pc::outp(0x0A, ch);
}

// 11025 Hz gives the constant 166 in normal mode; 44100 Hz gives 233 in high-speed mode. The mode
// flag stays set for later blocks of the same transfer.
void set_rate(uint32_t rate) {
    uint8_t constant;
    if (rate > 22050) {
        constant = sb_time_constant_hs(rate);
        sb_high_speed = 1;
    } else {
        constant = sb_time_constant(rate);
        sb_high_speed = 0;
    }
    dsp_put(0x40);
    dsp_put(constant);
}

void dsp_output_block(uint16_t count, bool reference) {
    // High-speed output returns before the sample type is looked at, so the ADPCM types take
    // effect only at rates up to 22050 Hz.
    if (sb_high_speed) {
        dsp_put(0x48);
        dsp_put(uint8_t(count));
        dsp_put(uint8_t(count >> 8));
        dsp_put(0x91);
        return;
    }
    // Plain 8-bit output, used for type 0 and for any type not listed below.
    uint8_t command = 0x14;
    switch (sb_sample_type) {
    case 1: command = reference ? 0x75 : 0x74; break;
    case 2: command = reference ? 0x77 : 0x76; break;
    case 3: command = reference ? 0x17 : 0x16; break;
    default: break;
    }
    dsp_put(command);
    dsp_put(uint8_t(count));
    dsp_put(uint8_t(count >> 8));
}

void install_handler(void (*handler)()) {
    if (sb_irq_usable(sb_irq)) pc::dos_set_vector(sb_irq_vector(sb_irq), handler);
}

void end_of_interrupt() {
    if (pic_line(sb_irq) >= 8) pc::outp(0xA0, 0x20);
    pc::outp(0x20, 0x20);
}

}  // namespace sb_detail

// ---------------------------------------------------------------- memory

LowMemBlock lowmem_alloc(uint32_t size) {
    // Rounds up to 16-byte paragraphs: 65535 bytes take 4096. The 64-bit sum keeps sizes near the
    // 32-bit limit from wrapping to a tiny block.
    const uint32_t paragraphs = (uint64_t(size) + 15) / 16;
    // DPMI takes the paragraph count in the 16-bit BX.
    if (size == 0 || paragraphs > 0xFFFF) return {};
    pc::Regs r;
    r.eax = 0x0100;
    r.ebx = paragraphs;
    pc::int386(0x31, r);
    if (r.carry) return {};
    LowMemBlock b;
    // DPMI returns the real-mode segment in AX and the selector in DX; freeing needs the selector.
    b.segment = r.ax();
    b.selector = r.dx();
    b.size = size;
    return b;
}

void lowmem_free(LowMemBlock& block) {
    if (block.size == 0) return;
    pc::Regs r;
    r.eax = 0x0101;
    r.edx = block.selector;
    pc::int386(0x31, r);
    // Clearing the descriptor makes a second free do nothing and later copies move no bytes.
    block = {};
}

void lowmem_read(const LowMemBlock& block, uint8_t* destination, uint32_t count) {
    count = std::min(count, block.size);
    if (count) std::memcpy(destination, pc::low_memory() + size_t(block.selector) * 16, count);
}

void lowmem_write(const uint8_t* source, const LowMemBlock& block, uint32_t count) {
    count = std::min(count, block.size);
    if (count) std::memcpy(pc::low_memory() + size_t(block.selector) * 16, source, count);
}

void realmode_int(uint8_t n, const pc::Regs& in, pc::Regs& out, RealModeSegments& segments) {
    // The real-mode register block, in DOS memory for the extender.
    LowMemBlock block = lowmem_alloc(pc::RealModeRegs::kSize);
    if (block.size == 0) {
        // Without a register block the call is not made: the inputs come back with carry set and
        // the segments unchanged.
        out = in;
        out.carry = true;
        return;
    }
    uint8_t* b = pc::low_memory() + size_t(block.selector) * 16;
    std::memset(b, 0, pc::RealModeRegs::kSize);
    pc::RealModeRegs rm;
    rm.set_general(in);
    rm.flags = in.carry ? 1 : 0;
    rm.es = segments.es;
    rm.ds = segments.ds;
    rm.ss = segments.ss;
    rm.write(b);
    pc::Regs r;
    r.eax = 0x0300;
    r.ebx = n;
    r.ecx = 0;
    // DPMI reads the register block at this address, loads the registers from it and writes the
    // results back into it.
    r.edi = block.segment * 16;
    pc::int386(0x31, r);
    rm = pc::RealModeRegs::read(b);
    out = pc::Regs();
    rm.get_general(out);
    // Carry merges two failures: the extender refusing the call, and the real-mode service
    // returning with its own carry set.
    out.carry = r.carry || (rm.flags & 1);
    segments.es = rm.es;
    segments.ds = rm.ds;
    segments.ss = rm.ss;
    lowmem_free(block);
}

void dma_address_of(uint32_t segment, uint32_t offset, uint8_t& page, uint16_t& page_offset) {
    // Segment 1F00h, offset 0 gives physical 1F000h: page 1, page offset F000h.
    const uint32_t physical = segment * 16 + offset;
    page = uint8_t((physical >> 16) & 0x0F);
    page_offset = uint16_t(physical);
}

uint8_t sb_time_constant(uint32_t rate) {
    // The clamp also keeps a rate of 0 from dividing by zero. 4000 Hz gives 256 - 250 = 6, and
    // 22050 Hz gives 256 - 45 = 211.
    rate = std::clamp<uint32_t>(rate, 4000, 22050);
    return uint8_t(256 - 1000000 / rate);
}

uint8_t sb_time_constant_hs(uint32_t rate) {
    rate = std::clamp<uint32_t>(rate, 22051, 44100);
    // The high byte of a 16-bit constant: for 44100 Hz, 65536 - 5804 = 59732, whose high byte is
    // 233, a period of 23 microseconds.
    return uint8_t((65536 - 256000000 / rate) >> 8);
}

bool sb_irq_usable(uint8_t irq) { return irq == 2 || irq == 3 || irq == 5 || irq == 7 || irq == 9 || irq == 10; }

int sb_irq_vector(uint8_t irq) {
    const uint8_t line = pic_line(irq);
    return line < 8 ? 0x08 + line : 0x70 + (line - 8);
}

// ---------------------------------------------------------------- handlers

void sb_irq_play() {
    // Acknowledges the card, which would otherwise keep its request raised. A split transfer comes
    // through here twice: first to start the second block, then to clear the flags.
    pc::inp(uint16_t(sb_port + kStatus));
    if (sb_next_page == 0) {
        sb_playing = 0;
        sb_high_speed = 0;
    } else {
        next_block(false);
    }
    sb_detail::end_of_interrupt();
}

void sb_irq_record() {
    pc::inp(uint16_t(sb_port + kStatus));
    if (sb_next_page == 0) {
        sb_recording = 0;
        sb_high_speed = 0;
    } else {
        next_block(true);
    }
    sb_detail::end_of_interrupt();
}

void sb_irq_silence() {
    pc::inp(uint16_t(sb_port + kStatus));
    // Silence needs no second block, as the DSP counts it out itself without DMA.
    sb_silence_busy = 0;
    sb_detail::end_of_interrupt();
}

// ---------------------------------------------------------------- the object

void sb_create(SbDevice& d) {
    d.present = 0;
    // One byte short of 64 KB, so the buffer spans no more than two DMA pages.
    d.buffer = lowmem_alloc(65535);
    sb_delay_unit = 65535 / 18;
    sb_playing = sb_recording = sb_silence_busy = sb_high_speed = 0;
}

// Call sb_stop first: nothing here halts a running transfer before the buffer is freed. A device
// that was never present has no vector to restore, because a failed probe has already put it back.
void sb_destroy(SbDevice& d) {
    if (d.present) {
        restore_vector();
        pc::irq_disable();
        line_mask(sb_irq);
        pc::irq_enable();
        d.present = 0;
    }
    lowmem_free(d.buffer);
}

// Works on the port it is given and leaves sb_port alone, so sb_detect can scan addresses with it.
// Only the answer AAh counts as a DSP.
int sb_dsp_reset(SbDevice&, uint16_t port) {
    reset_pulse(port);
    if (!wait_read_ready(port)) return -1;
    return pc::inp(uint16_t(port + kRead)) == 0xAA ? 0 : -1;
}

uint8_t sb_dsp_reset_current(SbDevice&) {
    reset_pulse(sb_port);
    return dsp_get();
}

uint8_t sb_dsp_read(SbDevice&) { return dsp_get(); }

void sb_wait_write(SbDevice& d) {
    if (!d.present) return;
    wait_until([] { return (pc::inp(uint16_t(sb_port + kWrite)) & 0x80) == 0; });
}

void sb_dsp_write(SbDevice& d, uint8_t value) {
    if (!d.present) return;
    sb_detail::dsp_put(value);
}

uint8_t sb_write_status(SbDevice&) { return pc::inp(uint16_t(sb_port + kWrite)); }

// Plays one byte of silence and watches whether sb_irq_play clears sb_playing. On success the
// handler, the open line and sb_irq stay as set here.
int sb_probe_irq(SbDevice& d, uint8_t irq) {
    if (!sb_irq_usable(irq)) return -1;
    const int vector = sb_irq_vector(irq);
    const pc::Handler found = pc::dos_get_vector(vector);
    if (!is_driver_handler(found)) sb_old_vector = found;
    pc::inp(uint16_t(sb_port + kStatus));  // a request left over from an earlier try
    pc::irq_disable();
    pc::dos_set_vector(vector, sb_irq_play);
    line_unmask(irq);
    pc::irq_enable();
    const uint8_t keep = sb_irq;
    // Set before the transfer because install_handler and end_of_interrupt both work from sb_irq.
    sb_irq = irq;
    // 80h is the midpoint of unsigned 8-bit sound.
    static const uint8_t silence = 0x80;
    lowmem_write(&silence, d.buffer, 1);
    // A transfer that never started would leave the flag clear and look like an answered
    // interrupt; setting it makes the probe fail.
    if (!start_transfer(d, 22050, 1, 0, false)) sb_playing = 1;
    delay_units(100);
    if (sb_playing) {
        sb_playing = 0;
        sb_high_speed = 0;
        pc::dos_set_vector(vector, sb_old_vector);
        pc::irq_disable();
        line_mask(irq);
        pc::irq_enable();
        // Acknowledges a request that may have come too late, or on another line.
        pc::inp(uint16_t(sb_port + kStatus));
        sb_irq = keep;
        return -1;
    }
    return 0;
}

int sb_init(SbDevice& d, uint16_t port, uint8_t irq, uint8_t dma, uint8_t card_type) {
    sb_port = port;
    sb_irq = irq;
    sb_dma = dma;
    sb_card_type = card_type;
    if (sb_dsp_reset(d, port) != 0) {
        sb_card_type = 0;
        return kSbNoDsp;
    }
    // Checked before the probe, whose transfer would be refused on a bad channel and be reported
    // as a missing interrupt.
    if (!sb_detail::dma_channel_ok(dma)) {
        sb_card_type = 0;
        return kSbBadDma;
    }
    if (sb_probe_irq(d, irq) != 0) {
        sb_card_type = 0;
        return kSbNoIrq;
    }
    d.present = 1;
    return kSbOk;
}

int sb_detect(SbDevice& d) {
    sb_card_type = 1;
    BlasterSettings s{sb_port, sb_irq, sb_dma, sb_card_type};
    if (blaster_read(BlasterForm::dos, s)) {
        sb_port = uint16_t(s.port);
        sb_irq = uint8_t(s.irq);
        sb_dma = uint8_t(s.dma);
        sb_card_type = uint8_t(s.card_type);
    } else {
        // The usual card settings, used when blaster_read reports no settings.
        sb_port = 0x220;
        sb_irq = 5;
        sb_dma = 1;
    }
    // The configured port is tried first; the scan runs only if it is silent, and takes the first
    // port that answers.
    if (sb_dsp_reset(d, sb_port) != 0) {
        bool found = false;
        for (uint16_t port : {0x210, 0x220, 0x230, 0x240, 0x250, 0x260}) {
            if (sb_dsp_reset(d, port) == 0) {
                sb_port = port;
                found = true;
                break;
            }
        }
        if (!found) {
            sb_card_type = 0;
            return kSbNoDsp;
        }
    }
    if (!sb_detail::dma_channel_ok(sb_dma)) {
        sb_card_type = 0;
        return kSbBadDma;
    }
    if (sb_probe_irq(d, sb_irq) != 0) {
        bool found = false;
        for (uint8_t irq : {2, 3, 5, 7, 10}) {
            if (sb_probe_irq(d, irq) == 0) {
                sb_irq = irq;
                found = true;
                break;
            }
        }
        if (!found) {
            sb_card_type = 0;
            return kSbNoIrq;
        }
    }
    d.present = 1;
    return kSbOk;
}

// ---------------------------------------------------------------- transfers

void sb_play(SbDevice& d, uint32_t rate, const uint8_t* data, uint16_t length, uint8_t sample_type) {
    if (!d.present || rate == 0 || length == 0) return;
    // The copy comes before the start, since the card fetches from the buffer as soon as it has
    // its command.
    lowmem_write(data, d.buffer, length);
    start_transfer(d, rate, length, sample_type, false);
}

// A recording and a fetch of the whole buffer leave out its last byte.
void sb_record(SbDevice& d, uint32_t rate, uint16_t length) {
    if (!d.present) return;
    if (length == 65535) length = 65534;
    start_transfer(d, rate, length, 0, true);
}

void sb_fetch(SbDevice& d, uint8_t* destination, uint32_t count) {
    if (!d.present) return;
    if (count == 65535) count = 65534;
    lowmem_read(d.buffer, destination, count);
}

void sb_stop(SbDevice& d) {
    if (!d.present) return;
    if (sb_high_speed) sb_dsp_reset_current(d);  // high-speed mode ends only with a reset
    // D0h halts 8-bit DMA output. The handler stays installed; only the busy flags are cleared.
    sb_detail::dsp_put(0xD0);
    sb_playing = 0;
    sb_recording = 0;
}

void sb_dma_pause(SbDevice& d) {
    if (!d.present || !sb_detail::dma_channel_ok(sb_dma)) return;
    // With the channel masked the DSP gets no more bytes, while the controller keeps its address
    // and count, so unmasking resumes at the same place.
    pc::outp(0x0A, uint8_t(sb_dma + 4));
}

void sb_dma_continue(SbDevice& d) {
    if (!d.present || !sb_detail::dma_channel_ok(sb_dma)) return;
    pc::outp(0x0A, sb_dma);
}

// Uses the normal time constant, so rates above 22050 Hz are held to that. It takes over the
// interrupt vector, so it cannot run alongside a playback or recording.
void sb_silence(SbDevice& d, uint32_t rate, uint16_t length) {
    if (!d.present || rate == 0 || length == 0) return;
    sb_silence_busy = 1;
    sb_detail::install_handler(sb_irq_silence);
    sb_detail::dsp_put(0x40);
    sb_detail::dsp_put(sb_time_constant(rate));
    const uint16_t count = uint16_t(length - 1);
    sb_detail::dsp_put(0x80);
    sb_detail::dsp_put(uint8_t(count));
    sb_detail::dsp_put(uint8_t(count >> 8));
}

void sb_direct_out(SbDevice& d, const uint8_t* data, uint32_t count) {
    if (!d.present) return;
    // Each sample is its own command with no rate set, so the pace is that of this loop and the
    // DSP.
    for (uint32_t i = 0; i < count; ++i) {
        sb_detail::dsp_put(0x10);
        sb_detail::dsp_put(data[i]);
    }
}

void sb_direct_in(SbDevice& d, uint8_t* data, uint32_t count) {
    if (!d.present) return;
    for (uint32_t i = 0; i < count; ++i) {
        sb_detail::dsp_put(0x20);
        // A sample the DSP does not deliver in time is stored as FFh.
        data[i] = dsp_get();
    }
}

void sb_speaker(SbDevice& d, bool on) {
    if (!d.present) return;
    sb_detail::dsp_put(on ? 0xD1 : 0xD3);
}

uint8_t sb_speaker_status(SbDevice&) {
    sb_detail::dsp_put(0xD8);
    return dsp_get();
}

void sb_dsp_version(SbDevice&, uint8_t& major, uint8_t& minor) {
    sb_detail::dsp_put(0xE1);
    // The DSP sends the major number first, so the order of these two reads matters.
    major = dsp_get();
    minor = dsp_get();
}

uint32_t sb_buffer_address(const SbDevice& d) {
    uint8_t page = 0;
    uint16_t offset = 0;
    dma_address_of(d.buffer.segment, d.buffer.offset, page, offset);
    return uint32_t(page) * 65536 + offset;
}
