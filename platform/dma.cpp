// The 8237 DMA controller, channels 0..3 (8-bit): masks, modes, the byte
// flip-flop, address, count and page registers, terminal count and
// auto-initialisation.  Devices move bytes through dma_transfer; memory is
// the PC's first megabyte.
#include "platform/machine.h"

#include <cstring>

namespace pc::detail {

// Port writes set up a channel's address, count, page, mode and mask, and devices then move bytes
// through dma_transfer until they have enough or the channel masks itself. Both sides work on one
// state object held by the Machine. Mask writes to ports 0Ah, 0Eh and 0Fh call the channel's
// watcher, so a device can learn that its channel was opened or closed.
struct Dma {
    struct Channel {
        // Base keeps what the program wrote; the current pair below runs during a transfer and is
        // reloaded from base in auto-initialise mode.
        uint16_t base_address = 0, base_count = 0;
        uint16_t address = 0, count = 0;
        uint8_t mode = 0;
        uint8_t page = 0;
        bool masked = true;
    };
    Channel ch[4];
    // One flip-flop serves all four channels and both directions, so a read also shifts which half
    // the next write reaches.
    bool flip_flop = false;  // false: the next byte is the low one
    uint8_t status = 0;      // terminal-count bits 0..3
    std::function<void(int)> on_change[4];
};

namespace {

Dma& D() {
    Machine& M = m_raw();
    if (!M.dma) M.dma = std::make_shared<Dma>();
    return *M.dma;
}

// Indexed by channel; the ports are not in channel order, so the handlers search the table.
constexpr uint16_t kPagePort[4] = {0x87, 0x83, 0x81, 0x82};

void changed(int c) {
    Dma& d = D();
    if (d.on_change[c]) d.on_change[c](c);
}

uint8_t dma_read_port(uint16_t port) {
    Dma& d = D();
    if (port >= 0x80) {
        for (int c = 0; c < 4; ++c)
            if (kPagePort[c] == port) return d.ch[c].page;
        return 0xFF;
    }
    if (port < 8) {
        const Dma::Channel& c = d.ch[port >> 1];
        const uint16_t v = (port & 1) ? c.count : c.address;
        const bool high = d.flip_flop;
        d.flip_flop = !d.flip_flop;
        return high ? uint8_t(v >> 8) : uint8_t(v);
    }
    if (port == 0x08) {
        const uint8_t s = d.status;
        d.status = 0;  // the terminal-count bits clear when read
        return s;
    }
    return 0xFF;
}

void dma_write_port(uint16_t port, uint8_t value) {
    Dma& d = D();
    // Runs before any register changes, so the DMA state still holds the old values here.
    sound_card_on_dma_write(port, value);
    if (port >= 0x80) {
        for (int c = 0; c < 4; ++c)
            if (kPagePort[c] == port) d.ch[c].page = value;
        return;
    }
    if (port < 8) {
        Dma::Channel& c = d.ch[port >> 1];
        uint16_t& base = (port & 1) ? c.base_count : c.base_address;
        uint16_t& cur = (port & 1) ? c.count : c.address;
        // Each byte replaces one half of base: FFh then 03h to port 3 gives channel 1 a count of
        // 03FFh, which moves 1024 bytes.
        if (d.flip_flop) base = uint16_t((base & 0x00FF) | (value << 8));
        else base = uint16_t((base & 0xFF00) | value);
        cur = base;
        d.flip_flop = !d.flip_flop;
        return;
    }
    switch (port) {
    case 0x0A:  // single mask bit
        d.ch[value & 3].masked = (value & 4) != 0;
        changed(value & 3);
        break;
    // Bits 0 and 1 only select the channel and are dropped.
    case 0x0B: d.ch[value & 3].mode = uint8_t(value & 0xFC); break;
    case 0x0C: d.flip_flop = false; break;
    case 0x0D:  // master clear
        d.flip_flop = false;
        d.status = 0;
        for (int c = 0; c < 4; ++c) d.ch[c].masked = true;
        break;
    case 0x0E:
        for (int c = 0; c < 4; ++c) {
            d.ch[c].masked = false;
            changed(c);
        }
        break;
    case 0x0F:
        for (int c = 0; c < 4; ++c) {
            d.ch[c].masked = (value >> c) & 1;
            // Runs inside the loop: channels with higher numbers still have their old masks at
            // this point.
            changed(c);
        }
        break;
    default: break;  // command and request registers: the PC's settings are kept
    }
}

}  // namespace

void dma_reset() {
    // The new object has no watchers, so dma_watch must be called after a reset.
    m_raw().dma = std::make_shared<Dma>();
    claim_ports(0x00, 0x0F, dma_read_port, dma_write_port);
    for (uint16_t p : kPagePort) claim_ports(p, p, dma_read_port, dma_write_port);
}

void dma_watch(int channel, std::function<void(int)> on_change) { D().on_change[channel & 3] = std::move(on_change); }

bool dma_ready(int channel) { return !D().ch[channel & 3].masked; }

uint32_t dma_position(int channel) {
    const Dma::Channel& c = D().ch[channel & 3];
    return (uint32_t(c.page) << 16) | c.address;
}

// Returns fewer than n bytes when the channel is masked or reaches terminal count without
// auto-initialise. Types other than 1 and 2 advance the address and count but copy nothing.
size_t dma_transfer(int channel, uint8_t* data, size_t n) {
    Dma& d = D();
    Dma::Channel& c = d.ch[channel & 3];
    uint8_t* mem = m_raw().low.data();
    const int type = (c.mode >> 2) & 3;  // 1 write (to memory), 2 read (from memory)
    size_t moved = 0;
    while (moved < n && !c.masked) {
        const uint32_t at = (uint32_t(c.page) << 16) | c.address;
        if (type == 2) data[moved] = at < kLowMemorySize ? mem[at] : 0xFF;
        else if (type == 1 && at < kLowMemorySize) mem[at] = data[moved];
        ++moved;
        c.address = uint16_t((c.mode & 0x20) ? c.address - 1 : c.address + 1);  // wraps inside the page
        // The test uses the value before the decrement, so a count of 3 moves 4 bytes; without a
        // reload the count is left at FFFFh.
        if (c.count-- == 0) {                                                   // terminal count
            d.status |= uint8_t(1 << (channel & 3));
            if (c.mode & 0x10) {
                c.address = c.base_address;
                c.count = c.base_count;
            } else {
                c.masked = true;
            }
        }
    }
    return moved;
}

}  // namespace pc::detail
