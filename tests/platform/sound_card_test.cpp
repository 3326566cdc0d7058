// The 8237 DMA controller and the emulated sound card's DSP, through their
// ports, as a driver sees them.
#include "fixture.h"
#include "platform/machine.h"
#include "platform/sound_card.h"

#include <string>
#include <vector>

namespace {

namespace d = pc::detail;

using PcDma = Machine;
using PcSoundCard = Machine;

// Channel `ch`: mode, address, page and count through the ports, low byte first.
void program(int ch, uint8_t mode, uint32_t address, uint16_t count) {
    static constexpr uint16_t kPage[4] = {0x87, 0x83, 0x81, 0x82};
    pc::outp(0x0A, uint8_t(4 + ch));
    pc::outp(0x0C, 0);
    pc::outp(0x0B, uint8_t(mode | ch));
    pc::outp(uint16_t(ch * 2), uint8_t(address));
    pc::outp(uint16_t(ch * 2), uint8_t(address >> 8));
    pc::outp(kPage[ch], uint8_t(address >> 16));
    pc::outp(uint16_t(ch * 2 + 1), uint8_t(count));
    pc::outp(uint16_t(ch * 2 + 1), uint8_t(count >> 8));
    pc::outp(0x0A, uint8_t(ch));
}

TEST_F(PcDma, ChannelsMoveTheirCountPlusOneBytes) {
    struct Case {
        const char* what;
        int channel;
        uint8_t mode;  // without the channel bits
        uint32_t address;
        uint16_t count;
        size_t asked;
        size_t moved;
        bool masked_after;
        uint32_t position_after;
    };
    const Case cases[] = {
        {"read, single cycle", 1, 0x48, 0x12340, 9, 100, 10, true, 0x1234A},
        {"write, single cycle", 3, 0x44, 0x20000, 4, 5, 5, true, 0x20005},
        {"auto-init reloads", 0, 0x58, 0x30000, 3, 10, 10, false, 0x30002},
        {"address going down", 1, 0x68, 0x40010, 3, 10, 4, true, 0x4000C},
        {"wraps inside the page", 1, 0x48, 0x5FFFE, 3, 10, 4, true, 0x50002},
        {"asked for less", 1, 0x48, 0x60000, 99, 10, 10, false, 0x6000A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pc::reset();
        uint8_t* mem = pc::low_memory();
        for (uint32_t i = 0; i < 0x20000; ++i) mem[c.address - 0x10000 + i] = uint8_t(i * 13 + 1);
        program(c.channel, c.mode, c.address, c.count);
        std::vector<uint8_t> data(c.asked, 0xEE);
        const bool to_memory = (c.mode & 0x0C) == 0x04;
        const std::vector<uint8_t> before(mem + (c.address & 0xF0000), mem + (c.address & 0xF0000) + 0x10000);
        EXPECT_EQ(d::dma_transfer(c.channel, data.data(), data.size()), c.moved);
        EXPECT_EQ(d::dma_ready(c.channel), !c.masked_after);
        EXPECT_EQ(d::dma_position(c.channel), c.position_after);
        if (to_memory) {
            for (size_t i = 0; i < c.moved; ++i) EXPECT_EQ(mem[c.address + i], 0xEE) << i;
            EXPECT_EQ(mem[c.address + c.moved], before[(c.address + c.moved) & 0xFFFF]) << "one past the block";
        } else if (!(c.mode & 0x10)) {
            uint16_t a = uint16_t(c.address);
            for (size_t i = 0; i < c.moved; ++i) {
                EXPECT_EQ(data[i], before[a]) << i;
                a = uint16_t((c.mode & 0x20) ? a - 1 : a + 1);
            }
        }
        // Terminal count shows in the status register until it is read.
        const uint8_t tc = uint8_t(1 << c.channel);
        EXPECT_EQ(pc::inp(0x08) & tc, c.moved > c.count ? tc : 0);
        EXPECT_EQ(pc::inp(0x08) & tc, 0);
    }
}

TEST_F(PcDma, RegistersReadBackThroughTheFlipFlop) {
    program(1, 0x48, 0x1ABCD, 0x1234);
    pc::outp(0x0C, 0);
    EXPECT_EQ(pc::inp(0x02), 0xCD);
    EXPECT_EQ(pc::inp(0x02), 0xAB);
    EXPECT_EQ(pc::inp(0x03), 0x34);
    EXPECT_EQ(pc::inp(0x03), 0x12);
    EXPECT_EQ(pc::inp(0x83), 0x01);
    // A masked channel moves nothing; master clear masks every channel.
    pc::outp(0x0A, 5);
    uint8_t b = 0;
    EXPECT_EQ(d::dma_transfer(1, &b, 1), 0u);
    pc::outp(0x0A, 1);
    EXPECT_TRUE(d::dma_ready(1));
    pc::outp(0x0D, 0);
    EXPECT_FALSE(d::dma_ready(1));
}

TEST_F(PcSoundCard, SettingsText) {
    struct Case {
        const char* text;
        bool ok;
        bool present;
        uint16_t port;
        int irq, dma, model;
        bool wired;
    };
    const Case cases[] = {
        {"none", true, false, 0x220, 5, 1, 4, true},
        {"NONE", true, false, 0x220, 5, 1, 4, true},
        {"port=240,irq=7", true, true, 0x240, 7, 1, 4, true},
        {"port=230 irq=10 dma=3 model=1 wire=0", true, true, 0x230, 10, 3, 1, false},
        {"irq=4", false, true, 0x220, 5, 1, 4, true},
        {"dma=2", false, true, 0x220, 5, 1, 4, true},
        {"port=xyz", false, true, 0x220, 5, 1, 4, true},
        {"port=225", false, true, 0x220, 5, 1, 4, true},
        {"speed=3", false, true, 0x220, 5, 1, 4, true},
        {"model=6", false, true, 0x220, 5, 1, 4, true},
    };
    for (const Case& c : cases) {
        pc::SoundCardConfig cfg;
        std::string error;
        EXPECT_EQ(pc::sound_card_parse(c.text, cfg, error), c.ok) << c.text;
        EXPECT_EQ(error.empty(), c.ok) << c.text;
        EXPECT_EQ(cfg.present, c.present) << c.text;
        EXPECT_EQ(cfg.port, c.port) << c.text;
        EXPECT_EQ(cfg.irq, c.irq) << c.text;
        EXPECT_EQ(cfg.dma, c.dma) << c.text;
        EXPECT_EQ(cfg.model, c.model) << c.text;
        EXPECT_EQ(cfg.irq_wired, c.wired) << c.text;
    }
    ::setenv("VOSK_SOUNDCARD", "port=250,irq=3", 1);
    pc::reset();
    ::unsetenv("VOSK_SOUNDCARD");
    EXPECT_EQ(pc::sound_card_config().port, 0x250);
    EXPECT_EQ(pc::sound_card_config().irq, 3);
}

TEST_F(PcSoundCard, ResetHandshake) {
    // Nothing to read before a reset pulse; busy while the pulse is high;
    // AAh a little after it ends.
    EXPECT_EQ(pc::inp(0x22E) & 0x80, 0);
    pc::outp(0x226, 1);
    EXPECT_EQ(pc::inp(0x22C) & 0x80, 0x80);
    pc::outp(0x226, 0);
    int polls = 0;
    while (!(pc::inp(0x22E) & 0x80) && polls < 1000) ++polls;
    EXPECT_GT(polls, 0);
    EXPECT_LT(polls, 1000);
    EXPECT_EQ(pc::inp(0x22A), 0xAA);
    EXPECT_EQ(pc::inp(0x22E) & 0x80, 0);
    EXPECT_EQ(pc::inp(0x22C) & 0x80, 0);

    // No card, or the card elsewhere: the ports are open bus.
    for (const char* text : {"none", "port=240"}) {
        pc::SoundCardConfig cfg;
        std::string error;
        ASSERT_TRUE(pc::sound_card_parse(text, cfg, error));
        pc::sound_card_configure(cfg);
        pc::outp(0x226, 1);
        pc::outp(0x226, 0);
        pc::delay_ms(1);
        EXPECT_EQ(pc::inp(0x22A), 0xFF) << text;
    }
}

// Moving the card again and again keeps the machine's claims as they were:
// the card answers where it is now, its old ports are open bus and the
// timer's ports stay the timer's (the claim list once wrapped after 65,526
// moves and sent the card's ports to the timer).
TEST_F(PcSoundCard, ConfiguringOverAndOverKeepsEveryPortWithItsDevice) {
    pc::SoundCardConfig at220, at240;
    std::string error;
    ASSERT_TRUE(pc::sound_card_parse("port=220", at220, error));
    ASSERT_TRUE(pc::sound_card_parse("port=240", at240, error));
    pc::sound_card_configure(at240);
    const size_t claims = d::m().port_claims.size();
    for (int i = 0; i < 70000; ++i) pc::sound_card_configure(i % 2 ? at240 : at220);
    EXPECT_EQ(d::m().port_claims.size(), claims);

    // Last move: to 240h.  Its reset handshake answers there.
    pc::outp(0x246, 1);
    pc::outp(0x246, 0);
    int polls = 0;
    while (!(pc::inp(0x24E) & 0x80) && polls < 1000) ++polls;
    EXPECT_LT(polls, 1000);
    EXPECT_EQ(pc::inp(0x24A), 0xAA);
    pc::outp(0x226, 1);
    pc::outp(0x226, 0);
    pc::delay_ms(1);
    EXPECT_EQ(pc::inp(0x22A), 0xFF);
    // Port 61h keeps the low bits written to it.
    for (uint8_t bits : {uint8_t(0x03), uint8_t(0x01), uint8_t(0x00)}) {
        pc::outp(0x61, bits);
        EXPECT_EQ(pc::inp(0x61) & 0x0F, bits);
    }
}

// A single-cycle transfer ends with one interrupt after its samples at the
// time constant's rate; the byte count includes the count's +1.
TEST_F(PcSoundCard, TransferEndsOnTimeWithOneInterrupt) {
    struct Case {
        const char* what;
        uint8_t command;
        uint16_t count;
        uint8_t constant;
        uint32_t bytes;
        uint64_t samples;
    };
    const Case cases[] = {
        {"8-bit", 0x14, 99, 0xA6, 100, 100},
        {"4-bit with reference", 0x75, 99, 0xA6, 100, 1 + 99 * 2},
        {"2-bit", 0x16, 9, 0xD3, 10, 40},
        {"2.6-bit", 0x76, 9, 0xD3, 10, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pc::reset();
        pc::outp(0x21, 0xFF);  // the line masked: the log keeps the raise
        program(1, 0x48, 0x20000, c.count);
        pc::outp(0x22C, 0x40);
        pc::outp(0x22C, c.constant);
        pc::sound_card_log_clear();
        pc::outp(0x22C, c.command);
        pc::outp(0x22C, uint8_t(c.count));
        pc::outp(0x22C, uint8_t(c.count >> 8));
        const uint64_t start = pc::sound_card_log().at(0).at;
        pc::delay_ms(200);
        std::vector<pc::SoundEvent> irqs, blocks;
        for (const pc::SoundEvent& e : pc::sound_card_log()) {
            if (e.kind == pc::SoundEventKind::interrupt) irqs.push_back(e);
            if (e.kind == pc::SoundEventKind::block) blocks.push_back(e);
        }
        ASSERT_EQ(irqs.size(), 1u);
        EXPECT_EQ(irqs[0].value, 5);
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].address, 0x20000u);
        EXPECT_EQ(blocks[0].bytes, c.bytes);
        const double us = double(irqs[0].at - start) * 1e6 / double(pc::kMachineUnitsPerSecond);
        EXPECT_NEAR(us, double(c.samples) * (256 - c.constant), 2.0);
    }
}

}  // namespace
