// The interrupt controllers (master at 20h/21h, slave at A0h/A1h): masks,
// requests, in-service bits, end-of-interrupt and the delivery of the next
// request at a defined point.
#include "platform/machine.h"

namespace pc::detail {

namespace {

// Interrupt priority of each IRQ line: 0, 1, then the slave's 8..15 (through
// line 2), then 3..7.
constexpr int kIrqRank[16] = {0, 1, 2, 10, 11, 12, 13, 14, 2, 3, 4, 5, 6, 7, 8, 9};

// Non-specific EOI: the highest-priority line in service on that controller.
void pic_eoi(bool slave) {
    Machine& M = m_raw();
    int best = -1;
    for (int i = slave ? 8 : 0; i < (slave ? 16 : 8); ++i)
        if ((M.pic_isr & (1u << i)) && (best < 0 || kIrqRank[i] < kIrqRank[best])) best = i;
    if (best >= 0) M.pic_isr &= uint16_t(~(1u << best));
}

uint8_t pic_read(uint16_t port) {
    Machine& M = m_raw();
    switch (port) {
    case 0x20: return uint8_t(M.pic_read_isr[0] ? M.pic_isr : M.pic_irr);
    case 0x21: return M.pic_imr_master;
    case 0xA0: return uint8_t((M.pic_read_isr[1] ? M.pic_isr : M.pic_irr) >> 8);
    default: return M.pic_imr_slave;
    }
}

void pic_command(uint16_t port, uint8_t value) {
    Machine& M = m_raw();
    const int c = port == 0xA0;
    if (value & 0x10) {  // ICW1: start of an initialisation, masks cleared
        M.pic_init_single[c] = value & 0x02;
        M.pic_init_icw4[c] = value & 0x01;
        M.pic_init_left[c] = uint8_t(1 + (M.pic_init_single[c] ? 0 : 1) + (M.pic_init_icw4[c] ? 1 : 0));
        (c ? M.pic_imr_slave : M.pic_imr_master) = 0;
    } else if (value & 0x08) {  // OCW3
        if (value & 0x02) M.pic_read_isr[c] = value & 0x01;
    } else if (value == 0x20) {
        pic_eoi(c);
    } else if ((value & 0xF8) == 0x60) {
        int irq = (value & 7) + (c ? 8 : 0);
        M.pic_isr &= uint16_t(~(1u << irq));
    }
}

void pic_data(uint16_t port, uint8_t value) {
    Machine& M = m_raw();
    const int c = port == 0xA1;
    if (M.pic_init_left[c]) {
        --M.pic_init_left[c];  // vector base, cascade, mode: the PC's layout is kept
        return;
    }
    (c ? M.pic_imr_slave : M.pic_imr_master) = value;
}

void pic_write(uint16_t port, uint8_t value) {
    if (port == 0x20 || port == 0xA0) pic_command(port, value);
    else pic_data(port, value);
}

// The BIOS's handlers for lines nothing uses: acknowledge only.
void bios_eoi_master() { outp(0x20, 0x20); }
void bios_eoi_slave() {
    outp(0xA0, 0x20);
    outp(0x20, 0x20);
}
// Line 9 is where the AT wires the bus's line 2: the BIOS acknowledges the
// slave and hands over to INT 0Ah, whose handler acknowledges the master.
void bios_irq9() {
    outp(0xA0, 0x20);
    if (Handler h = m_raw().vectors[0x0A]) h();
}

}  // namespace

void pic_reset() {
    Machine& M = m_raw();
    claim_ports(0x20, 0x21, pic_read, pic_write);
    claim_ports(0xA0, 0xA1, pic_read, pic_write);
    for (int v = 0x0A; v <= 0x0F; ++v) M.vectors[size_t(v)] = bios_eoi_master;
    for (int v = 0x70; v <= 0x77; ++v) M.vectors[size_t(v)] = bios_eoi_slave;
    M.vectors[0x71] = bios_irq9;
}

void raise_irq(int irq) { m_raw().pic_irr |= uint16_t(1u << irq); }

void deliver_interrupts() {
    Machine& M = m_raw();
    if (!M.if_flag || M.in_delivery) return;
    for (int guard = 0; guard < 4096; ++guard) {
        kbc_hand_over();
        uint16_t masked = uint16_t(M.pic_imr_master | (M.pic_imr_slave << 8));
        if (M.pic_imr_master & 0x04) masked |= 0xFF00;
        uint16_t ready = uint16_t(M.pic_irr & ~masked);
        if (!ready) return;
        int best = -1;
        for (int i = 0; i < 16; ++i)
            if ((ready & (1u << i)) && (best < 0 || kIrqRank[i] < kIrqRank[best])) best = i;
        // An IRQ in service blocks itself and everything of lower priority.
        for (int i = 0; i < 16; ++i)
            if ((M.pic_isr & (1u << i)) && kIrqRank[i] <= kIrqRank[best]) return;
        M.pic_irr &= uint16_t(~(1u << best));
        M.pic_isr |= uint16_t(1u << best);
        if (best >= 8) M.pic_isr |= 0x04;
        int vec = best < 8 ? 0x08 + best : 0x70 + (best - 8);
        Handler h = M.vectors[size_t(vec)];
        M.in_delivery = true;
        M.if_flag = false;
        if (h) {
            h();
        } else {
            // No handler at all: acknowledge so the line does not stay blocked.
            if (best >= 8) M.pic_isr &= uint16_t(~(1u << best) & ~0x04u);
            else M.pic_isr &= uint16_t(~(1u << best));
        }
        M.if_flag = true;
        M.in_delivery = false;
    }
}

}  // namespace pc::detail
