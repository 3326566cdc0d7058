// Transfers: rates and time constants, blocks split at 64 KB DMA pages with
// exact byte counts, recording, silence, direct I/O, pause and stop.
#include <algorithm>
#include <numeric>
#include <string>

#include "fixture.h"

namespace {

using Kind = pc::SoundEventKind;

// The DMA buffer placed `before_end` bytes before a page end (0: at a page
// start) by a DOS block in front of it.
void place_buffer(SbDevice& dev, uint32_t before_end) {
    // The filler pushes the buffer to the wanted offset: 512 takes FE00h bytes, and the buffer
    // then starts 512 bytes before the page end. It can be freed once sb_create has its own block,
    // since that block stays where it is.
    LowMemBlock filler;
    if (before_end) filler = lowmem_alloc(0x10000 - before_end);
    sb_create(dev);
    lowmem_free(filler);
}

TEST_F(SbDriver, TimeConstants) {
    // Each rate goes to both functions. The normal constant is 256 - 1000000 / rate: 22050 gives
    // 256 - 45 = D3h. The high-speed one is the high byte of 65536 - 256000000 / rate: 44100 gives
    // 65536 - 5804 = E954h, so E9h. A rate outside a function's range gives the constant of the
    // nearest limit, as 11025 does for high speed.
    struct Case {
        uint32_t rate;
        uint8_t normal, high;
    };
    // clang-format off
    const Case cases[] = {
        {22050, 0xD3, 0xD2},  // 22051 and up for high speed
        {11025, 0xA6, 0xD2},
        {44100, 0xD3, 0xE9},
        {0, 0x06, 0xD2},       // held to 4000 Hz / 22051 Hz
        {3000, 0x06, 0xD2},
        {200000, 0xD3, 0xE9},  // held to 22050 Hz / 44100 Hz
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(sb_time_constant(c.rate), c.normal) << c.rate;
        EXPECT_EQ(sb_time_constant_hs(c.rate), c.high) << c.rate;
    }
}

// What sb_play sends, block by block, and what the card then moves.
TEST_F(SbDriver, PlaybackBlocksAndCommands) {
    using Bytes = std::vector<uint8_t>;
    // The DSP takes counts as length minus one, low byte first: 1000 is sent as E7h 03h, and a
    // single byte as 00h 00h. In a split compressed sample only the first block uses the command
    // with a reference byte, 75h, and the next goes on with 74h. High speed sets the size with 48h
    // and needs 91h to start each block. Refused calls send nothing at all.
    struct Case {
        const char* what;
        uint32_t before_end;  // buffer this far before a page end
        uint32_t rate;
        uint16_t length;
        uint8_t type;
        std::vector<Bytes> commands;
        std::vector<uint32_t> blocks;  // bytes moved by each block
    };
    // clang-format off
    const Case cases[] = {
        {"one block", 0, 22050, 1000, 0, {{0x40, 0xD3}, {0x14, 0xE7, 0x03}}, {1000}},
        {"split", 512, 22050, 1000, 0, {{0x40, 0xD3}, {0x14, 0xFF, 0x01}, {0x14, 0xE7, 0x01}}, {512, 488}},
        {"ends at the page end", 512, 22050, 512, 0, {{0x40, 0xD3}, {0x14, 0xFF, 0x01}}, {512}},
        {"one byte over", 512, 22050, 513, 0, {{0x40, 0xD3}, {0x14, 0xFF, 0x01}, {0x14, 0x00, 0x00}}, {512, 1}},
        {"4-bit split", 512, 22050, 1000, 1, {{0x40, 0xD3}, {0x75, 0xFF, 0x01}, {0x74, 0xE7, 0x01}}, {512, 488}},
        {"2.6-bit", 0, 11025, 100, 2, {{0x40, 0xA6}, {0x77, 0x63, 0x00}}, {100}},
        {"2-bit split", 512, 22050, 1000, 3, {{0x40, 0xD3}, {0x17, 0xFF, 0x01}, {0x16, 0xE7, 0x01}}, {512, 488}},
        {"type 5 plays as 8-bit", 0, 22050, 10, 5, {{0x40, 0xD3}, {0x14, 0x09, 0x00}}, {10}},
        {"high speed split", 512, 22051, 1000, 0,
         {{0x40, 0xD2}, {0x48, 0xFF, 0x01}, {0x91}, {0x48, 0xE7, 0x01}, {0x91}}, {512, 488}},
        {"rate 0 refused", 0, 0, 1000, 0, {}, {}},
        {"length 0 refused", 0, 22050, 0, 0, {}, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pc::reset();
        fit_card(card_at(0x220, 5, 1));
        // ready can't be used here, because it would create the device without the filler in
        // front.
        place_buffer(dev, c.before_end);
        ASSERT_EQ(sb_init(dev, 0x220, 5, 1, 1), kSbOk);
        const uint32_t start = sb_buffer_address(dev);
        EXPECT_EQ(start % 0x10000, c.before_end ? 0x10000 - c.before_end : 0);
        // Drops what sb_init sent while testing the card, so that only sb_play's commands are
        // compared.
        pc::sound_card_log_clear();
        std::vector<uint8_t> sample(c.length);
        // Counts up from 1 and wraps after 255, so shifted or missing bytes show in the comparison
        // with the buffer.
        std::iota(sample.begin(), sample.end(), uint8_t(1));
        sb_play(dev, c.rate, sample.data(), c.length, c.type);
        // In the refused rows sb_playing is already 0 and this returns at once.
        EXPECT_TRUE(run_until([] { return sb_playing == 0; }));
        EXPECT_EQ(commands(), c.commands);
        const auto blocks = events(Kind::block);
        ASSERT_EQ(blocks.size(), c.blocks.size());
        // Blocks must follow each other without a gap: a buffer at 1FE00h has its second block at
        // 20000h, the start of the next page.
        uint32_t at = start;
        for (size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(blocks[i].address, at) << "block " << i;
            EXPECT_EQ(blocks[i].bytes, c.blocks[i]) << "block " << i;
            at += blocks[i].bytes;
        }
        // Each block ends in one interrupt, the last included, and after it no page may be left
        // waiting in sb_next_page.
        EXPECT_EQ(events(Kind::interrupt).size(), c.blocks.size());
        EXPECT_EQ(sb_high_speed, 0);
        EXPECT_EQ(sb_next_page, 0);
        // The sample landed in the buffer whole.
        if (!c.blocks.empty()) {
            EXPECT_TRUE(std::equal(sample.begin(), sample.end(), pc::low_memory() + start));
        }
        sb_destroy(dev);
    }
}

// The DMA controller is given the same counts as the DSP, and the channel's
// own registers.
TEST_F(SbDriver, DmaProgrammingPerChannel) {
    // The first three are port numbers, not values: the channel's address, count and page
    // registers.
    struct Case {
        int channel;
        uint16_t address, count, page;
        uint8_t mode;
    };
    // Address and count ports follow from the channel, 2 * n and 2 * n + 1, but the page ports
    // follow no such rule and have to be listed. The mode is 48h plus the channel: single
    // transfer, memory to card.
    const Case cases[] = {{0, 0x00, 0x01, 0x87, 0x48}, {1, 0x02, 0x03, 0x83, 0x49}, {3, 0x06, 0x07, 0x82, 0x4B}};
    for (const Case& c : cases) {
        SCOPED_TRACE("channel " + std::to_string(c.channel));
        pc::reset();
        fit_card(card_at(0x220, 5, c.channel));
        // 256 bytes before the page end, so 300 bytes split into 256 and 44, with counts FFh and
        // 2Bh.
        place_buffer(dev, 0x100);
        ASSERT_EQ(sb_init(dev, 0x220, 5, uint8_t(c.channel), 1), kSbOk);
        pc::sound_card_log_clear();
        const std::vector<uint8_t> sample(300, 0x70);
        sb_play(dev, 22050, sample.data(), 300, 0);
        ASSERT_TRUE(run_until([] { return sb_playing == 0; }));
        std::vector<std::pair<uint16_t, uint8_t>> writes;
        for (const pc::SoundEvent& e : events(Kind::dma_write)) writes.push_back({e.port, e.value});
        const uint8_t ch = uint8_t(c.channel);
        // The order matters. The channel is masked while its registers change, and the write to
        // 0Ch makes the controller take the next byte as a low byte; without it the address halves
        // could be swapped. Unmasking comes last, when address, page and count are complete.
        const std::vector<std::pair<uint16_t, uint8_t>> block1 = {
            {0x0A, uint8_t(ch + 4)}, {0x0C, 0},       {0x0B, c.mode},  {c.address, 0x00}, {c.address, 0xFF},
            {c.page, 0x01},          {c.count, 0xFF}, {c.count, 0x00}, {0x0A, ch}};
        const std::vector<std::pair<uint16_t, uint8_t>> block2 = {
            {0x0A, uint8_t(ch + 4)}, {0x0C, 0},       {0x0B, c.mode},  {c.address, 0x00}, {c.address, 0x00},
            {c.page, 0x02},          {c.count, 0x2B}, {c.count, 0x00}, {0x0A, ch}};
        std::vector<std::pair<uint16_t, uint8_t>> want = block1;
        want.insert(want.end(), block2.begin(), block2.end());
        // The whole list is compared, so an extra or reordered write fails too.
        EXPECT_EQ(writes, want);
        sb_destroy(dev);
    }
}

// A recording of 65535 bytes takes 65534, and a fetch of 65535 copies
// 65534; other lengths and counts are taken as given.
TEST_F(SbDriver, RecordingFillsTheBuffer) {
    struct Case {
        uint16_t length;
        std::vector<uint8_t> command;
        uint32_t recorded;
    };
    // The command holds the count minus one: FFFDh is 65533, for 65534 bytes.
    const Case cases[] = {
        {65535, {0x24, 0xFD, 0xFF}, 65534},
        {65534, {0x24, 0xFD, 0xFF}, 65534},
        {1000, {0x24, 0xE7, 0x03}, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        pc::reset();
        ready(card_at(0x220, 5, 1));
        const uint32_t start = sb_buffer_address(dev);
        // 11h differs from the 80h of recorded silence, so bytes the card never wrote can be told
        // apart.
        std::fill_n(pc::low_memory() + start, 65535, uint8_t(0x11));
        sb_record(dev, 8000, c.length);
        // At 8000 Hz, 65534 bytes take a little over 8 seconds, well within this limit.
        ASSERT_TRUE(run_until([] { return sb_recording == 0; }, 20000));
        EXPECT_EQ(commands(), (std::vector<std::vector<uint8_t>>{{0x40, 0x83}, c.command}));
        const auto blocks = events(Kind::block);
        // With no filler the buffer starts at a page start, so even the longest recording fits one
        // block.
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].bytes, c.recorded);
        // The card hears silence; the bytes after the recording keep theirs.
        const uint8_t* buffer = pc::low_memory() + start;
        EXPECT_TRUE(std::all_of(buffer, buffer + c.recorded, [](uint8_t b) { return b == 0x80; }));
        EXPECT_TRUE(std::all_of(buffer + c.recorded, buffer + 65535, [](uint8_t b) { return b == 0x11; }));
        sb_destroy(dev);
    }
}

TEST_F(SbDriver, FetchCopiesOutOfTheBuffer) {
    // clang-format off
    const struct {
        uint32_t count, copied;
    } cases[] = {
        {65535, 65534},
        {65534, 65534},
        {100, 100},
        {70000, 65535},  // held to the buffer
    };
    // clang-format on
    ready(card_at(0x220, 5, 1));
    uint8_t* buffer = pc::low_memory() + sb_buffer_address(dev);
    // Values run from 1 to 251 and are never 0, so a copied byte can't pass for an untouched one.
    // The period of 251 also shows a copy that is off by 256.
    for (uint32_t i = 0; i < 65535; ++i) buffer[i] = uint8_t(i % 251 + 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // Longer than the largest count, so there is room to see a write past the held length.
        std::vector<uint8_t> got(70001, 0);
        sb_fetch(dev, got.data(), c.count);
        EXPECT_TRUE(std::equal(buffer, buffer + c.copied, got.begin()));
        EXPECT_TRUE(std::all_of(got.begin() + c.copied, got.end(), [](uint8_t b) { return b == 0; }));
    }
    sb_destroy(dev);
}

TEST_F(SbDriver, SilenceDirectIoAndSpeaker) {
    ready(card_at(0x220, 5, 1));
    sb_silence(dev, 11025, 200);
    EXPECT_EQ(sb_silence_busy, 1);
    ASSERT_TRUE(run_until([] { return sb_silence_busy == 0; }));
    // The silence handler stays on the vector after the silence has ended.
    EXPECT_EQ(pc::dos_get_vector(sb_irq_vector(5)), sb_irq_silence);
    const uint8_t out[2] = {0x10, 0xF0};
    sb_direct_out(dev, out, 2);
    uint8_t in[2] = {0, 0};
    sb_direct_in(dev, in, 2);
    sb_speaker(dev, true);
    EXPECT_EQ(sb_speaker_status(dev), 0xFF);
    sb_speaker(dev, false);
    EXPECT_EQ(sb_speaker_status(dev), 0x00);
    // 200 samples of silence are sent as C7h 00h. Direct output needs command 10h for every byte
    // and direct input 20h for every byte. Each speaker query adds a D8h of its own.
    EXPECT_EQ(commands(), (std::vector<std::vector<uint8_t>>{{0x40, 0xA6},
                                                             {0x80, 0xC7, 0x00},
                                                             {0x10, 0x10},
                                                             {0x10, 0xF0},
                                                             {0x20},
                                                             {0x20},
                                                             {0xD1},
                                                             {0xD8},
                                                             {0xD3},
                                                             {0xD8}}));
    EXPECT_EQ(in[0], 0x80);
    // Only the silence raises an interrupt; direct input and output finish within the call.
    EXPECT_EQ(events(Kind::interrupt).size(), 1u);
    sb_destroy(dev);
}

TEST_F(SbDriver, PauseContinueAndStop) {
    ready(card_at(0x220, 5, 1));
    // 2000 bytes last about 90 ms at this rate, so the pause after 10 ms falls in the middle of
    // the block.
    const std::vector<uint8_t> sample(2000, 0x40);
    sb_play(dev, 22050, sample.data(), 2000, 0);
    pc::delay_ms(10);
    sb_dma_pause(dev);
    pc::delay_ms(200);  // longer than the whole sample: the card waits for its bytes
    EXPECT_EQ(sb_playing, 1);
    sb_dma_continue(dev);
    ASSERT_TRUE(run_until([] { return sb_playing == 0; }));
    // The block still counts all 2000 bytes, so the pause lost none and started no second block.
    EXPECT_EQ(events(Kind::block).back().bytes, 2000u);

    // Stop in high-speed mode resets the DSP before halting.
    sb_play(dev, 44100, sample.data(), 2000, 0);
    pc::delay_ms(5);
    // Cleared just before the stop, so the list below holds only what sb_stop sends.
    pc::sound_card_log_clear();
    std::vector<uint8_t> resets;
    pc::set_port_recorder([&](const pc::PortAccess& a) {
        // 226h is the DSP's reset port, base 220h plus 6; a reset is a 1 followed by a 0.
        if (a.write && a.port == 0x226) resets.push_back(a.value);
    });
    sb_stop(dev);
    EXPECT_EQ(resets, (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(commands(), (std::vector<std::vector<uint8_t>>{{0xD0}}));
    EXPECT_EQ(sb_playing, 0);
    // Longer than the rest of the sample would have taken, so an interrupt from a transfer still
    // running would be seen.
    pc::delay_ms(100);
    EXPECT_TRUE(events(Kind::interrupt).empty());
    sb_destroy(dev);
}

// Without a present device nothing reaches the card.
TEST_F(SbDriver, NothingWithoutTheCard) {
    // The card is there and working, but sb_init is never called. The empty log therefore shows
    // that the driver itself holds back, not that there was nothing to answer.
    fit_card(card_at(0x220, 5, 1));
    sb_create(dev);
    const uint8_t byte = 1;
    sb_play(dev, 22050, &byte, 1, 0);
    sb_record(dev, 22050, 10);
    sb_silence(dev, 22050, 10);
    sb_direct_out(dev, &byte, 1);
    sb_speaker(dev, true);
    sb_dsp_write(dev, 0xD1);
    sb_stop(dev);
    EXPECT_TRUE(pc::sound_card_log().empty());
    EXPECT_EQ(sb_playing, 0);
    sb_destroy(dev);
}

}  // namespace
