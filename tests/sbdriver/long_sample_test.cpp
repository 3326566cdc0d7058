// Long samples: one DOS block of their own, one transfer per DMA page with
// exact counts, over and over until stopped.
#include <algorithm>
#include <cstring>
#include <string>

#include "fixture.h"

namespace {

using Kind = pc::SoundEventKind;

struct Block {
    uint32_t address, bytes;
    bool operator==(const Block&) const = default;
};

std::vector<Block> blocks() {
    std::vector<Block> out;
    for (const pc::SoundEvent& e : pc::sound_card_log())
        if (e.kind == Kind::block) out.push_back({e.address, e.bytes});
    return out;
}

std::vector<uint8_t> ramp(uint32_t n) {
    std::vector<uint8_t> s(n);
    for (uint32_t i = 0; i < n; ++i) s[i] = uint8_t(i * 7 + (i >> 16));
    return s;
}

TEST_F(SbDriver, LongSamplePlaysPageByPageAndRepeats) {
    struct Case {
        const char* what;
        uint32_t offset;  // where in its page the block starts
        uint32_t length;
        uint32_t first_count, last_pages, last_count;
        std::vector<uint32_t> pass;  // bytes of each transfer of one pass
    };
    const Case cases[] = {
        {"two pages", 0x8000, 70000, 0x7FFF, 1, 37231, {32768, 37232}},
        {"four pages", 0, 200000, 0xFFFF, 3, 3391, {65536, 65536, 65536, 3392}},
        {"exactly two pages", 0, 131072, 0xFFFF, 1, 0xFFFF, {65536, 65536}},
        {"exactly one page", 0, 65536, 0xFFFF, 0, 0xFFFF, {65536}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pc::reset();
        fit_card(card_at(0x220, 5, 1));
        LowMemBlock filler = lowmem_alloc(c.offset);
        ready(card_at(0x220, 5, 1));
        const std::vector<uint8_t> sample = ramp(c.length);
        sb_play_xms(dev, 44100, sample.data(), c.length, 0);
        lowmem_free(filler);
        const uint32_t start = sb_buffer_address(dev);
        EXPECT_EQ(start & 0xFFFF, c.offset);
        EXPECT_EQ(dev.buffer.size, c.length);
        EXPECT_EQ(long_first_page, start >> 16);
        EXPECT_EQ(long_first_offset, c.offset);
        EXPECT_EQ(long_first_count, c.first_count);
        EXPECT_EQ(long_last_page, long_first_page + c.last_pages);
        EXPECT_EQ(long_last_count, c.last_count);
        EXPECT_TRUE(std::equal(sample.begin(), sample.end(), pc::low_memory() + start));

        // One pass and the start of the next.
        const size_t n = c.pass.size();
        ASSERT_TRUE(run_until([n] { return blocks().size() > n; }));
        std::vector<Block> want;
        uint32_t at = start;
        for (uint32_t bytes : c.pass) {
            want.push_back({at, bytes});
            at += bytes;
        }
        want.push_back(want.front());
        std::vector<Block> got = blocks();
        got.resize(n + 1);
        EXPECT_EQ(got, want);
        EXPECT_EQ(sb_playing, 1);
        // The repeat starts with the commands without reference byte.
        sb_stop(dev);
        EXPECT_EQ(sb_playing, 0);
        const size_t after_stop = blocks().size();
        pc::delay_ms(3000);
        EXPECT_LE(blocks().size(), after_stop + 1) << "no transfer after the stop";
        sb_destroy(dev);
    }
}

TEST_F(SbDriver, LongSampleRefusals) {
    // Too short: nothing changes.
    ready(card_at(0x220, 5, 1));
    const LowMemBlock buffer = dev.buffer;
    const std::vector<uint8_t> big = ramp(700000);
    sb_playing = 0;
    sb_play_xms(dev, 22050, big.data(), 65535, 0);
    EXPECT_EQ(sb_playing, 0);
    EXPECT_EQ(dev.buffer.segment, buffer.segment);
    EXPECT_TRUE(pc::sound_card_log().empty());

    // More than DOS memory holds: nothing is copied (the vector table and
    // the low block stay as they were), nothing plays, the device keeps a
    // buffer and still plays short samples.
    std::vector<uint8_t> low_before(pc::low_memory(), pc::low_memory() + 0x10000);
    sb_play_xms(dev, 22050, big.data(), 700000, 0);
    EXPECT_EQ(sb_playing, 0);
    EXPECT_TRUE(std::equal(low_before.begin(), low_before.end(), pc::low_memory()));
    EXPECT_TRUE(pc::sound_card_log().empty());
    EXPECT_EQ(dev.buffer.size, 65535u);
    const uint8_t byte = 0x90;
    sb_play(dev, 22050, &byte, 1, 0);
    EXPECT_TRUE(run_until([] { return sb_playing == 0; }));
    sb_destroy(dev);

    // No card: no handler, no DMA.
    pc::reset();
    pc::SoundCardConfig none;
    none.present = false;
    fit_card(none);
    sb_create(dev);
    EXPECT_EQ(sb_detect(dev), kSbNoDsp);
    const pc::Handler before = pc::dos_get_vector(sb_irq_vector(sb_irq));
    std::vector<uint16_t> dma_ports;
    pc::set_port_recorder([&](const pc::PortAccess& a) {
        if (a.write && a.port < 0x10) dma_ports.push_back(a.port);
    });
    sb_play_xms(dev, 22050, big.data(), 100000, 0);
    EXPECT_TRUE(dma_ports.empty());
    EXPECT_EQ(pc::dos_get_vector(sb_irq_vector(sb_irq)), before);
    EXPECT_EQ(sb_playing, 0);
    sb_destroy(dev);
}

}  // namespace
