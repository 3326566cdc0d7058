// Finding the card: BLASTER, the port and line probes, and what the driver
// leaves on the interrupt vectors and controller masks.
#include <array>
#include <optional>
#include <string>

#include "fixture.h"

namespace {

// Reads all 256 interrupt vectors through DOS, so that a test can compare the whole table before
// and after a driver call, not just the vector it expects to change.
std::array<pc::Handler, 256> all_vectors() {
    std::array<pc::Handler, 256> v{};
    for (int i = 0; i < 256; ++i) v[size_t(i)] = pc::dos_get_vector(i);
    return v;
}

// Every row starts from a reset machine with its own BLASTER and card, runs sb_detect once and
// then compares the driver's settings, the vector table and the masks.
TEST_F(SbDriver, DetectionFollowsBlasterAndProbes) {
    struct Case {
        const char* what;
        std::optional<std::string> blaster;
        std::optional<pc::SoundCardConfig> card;  // none: no card in the machine
        // The expected settings are checked on failure too: with no card, port, line and channel
        // still hold what BLASTER gave, while the type is 0.
        int result;
        uint16_t port;
        uint8_t irq, dma, type;
    };
    const Case cases[] = {
        {"defaults", std::nullopt, card_at(0x220, 5, 1), kSbOk, 0x220, 5, 1, 1},
        {"no BLASTER, card at 240h", std::nullopt, card_at(0x240, 5, 1), kSbOk, 0x240, 5, 1, 1},
        {"all settings", "A220 I7 D3 T4", card_at(0x220, 7, 3), kSbOk, 0x220, 7, 3, 4},
        {"wrong port given", "A230 I5 D1 T2", card_at(0x260, 5, 1), kSbOk, 0x260, 5, 1, 2},
        {"wrong line given", "A220 I5 D1", card_at(0x220, 10, 1), kSbOk, 0x220, 10, 1, 1},
        {"line 2", "A220 I2 D0", card_at(0x220, 2, 0), kSbOk, 0x220, 2, 0, 1},
        {"line 9 is line 2", "A220 I9 D1", card_at(0x220, 2, 1), kSbOk, 0x220, 9, 1, 1},
        {"timer line refused", "A220 I0 D1", card_at(0x220, 7, 1), kSbOk, 0x220, 7, 1, 1},
        {"keyboard line refused", "A220 I1 D1", card_at(0x220, 3, 1), kSbOk, 0x220, 3, 1, 1},
        {"DMA channel 2", "A220 I5 D2", card_at(0x220, 5, 1), kSbBadDma, 0x220, 5, 2, 0},
        {"no card", "A220 I5 D1 T4", std::nullopt, kSbNoDsp, 0x220, 5, 1, 0},
        {"no interrupt wire", std::nullopt, card_at(0x220, 5, 1, 4, false), kSbNoIrq, 0x220, 5, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pc::reset();
        if (c.blaster) pc::setenv("BLASTER", *c.blaster);
        pc::SoundCardConfig cfg;
        // Stands in for a row without a card, so fit_card is called for every row.
        cfg.present = false;
        fit_card(c.card.value_or(cfg));
        pc::outp(0x21, 0xF8);  // as a BIOS leaves them: lines 3..7 and the slave's masked
        pc::outp(0xA1, 0xFF);
        // Taken before sb_create, so a vector changed by creating the device would show up as
        // well.
        const auto before = all_vectors();
        const uint8_t master = pc::inp(0x21), slave = pc::inp(0xA1);
        sb_create(dev);
        EXPECT_EQ(sb_detect(dev), c.result);
        EXPECT_EQ(dev.present, c.result == kSbOk ? 1 : 0);
        EXPECT_EQ(sb_port, c.port);
        EXPECT_EQ(sb_irq, c.irq);
        EXPECT_EQ(sb_dma, c.dma);
        EXPECT_EQ(sb_card_type, c.type);
        // Only the card's own vector changed: the driver's handler is on it.
        const auto after = all_vectors();
        // After a failure own is -1, which matches no vector, so all 256 must be as before.
        const int own = c.result == kSbOk ? sb_irq_vector(sb_irq) : -1;
        for (int v = 0; v < 256; ++v) {
            if (v == own) EXPECT_EQ(after[size_t(v)], sb_irq_play);
            else EXPECT_EQ(after[size_t(v)], before[size_t(v)]) << "vector " << v;
        }
        // A failed detection leaves the masks as they were.
        if (c.result != kSbOk) {
            EXPECT_EQ(pc::inp(0x21) & ~master, 0);
            EXPECT_EQ(pc::inp(0xA1) & ~slave, 0);
            // Bit 2 of the master is the cascade. If it were left set, no line from 8 to 15 would
            // get through.
            EXPECT_EQ(pc::inp(0x21) & 0x04, master & 0x04) << "the cascade";
        }
        sb_destroy(dev);
    }
}

// Each line's vector and end-of-interrupt: two transfers in a row both end
// (a line left in service would block the second), and destroy puts the
// vector back and masks the line alone.
TEST_F(SbDriver, EachLineHasItsVectorAcknowledgementAndMask) {
    // The end-of-interrupt ports are listed in the order they must be written: for a slave line
    // the slave first, then the master. The mask fields give the one bit that must be set after
    // sb_destroy.
    struct Case {
        uint8_t irq;
        int vector;
        std::vector<uint16_t> eoi_ports;
        uint16_t mask_port;
        uint8_t mask_bit;
    };
    const Case cases[] = {
        {2, 0x71, {0xA0, 0x20}, 0xA1, 0x02}, {3, 0x0B, {0x20}, 0x21, 0x08},       {5, 0x0D, {0x20}, 0x21, 0x20},
        {7, 0x0F, {0x20}, 0x21, 0x80},       {9, 0x71, {0xA0, 0x20}, 0xA1, 0x02}, {10, 0x72, {0xA0, 0x20}, 0xA1, 0x04},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("line " + std::to_string(c.irq));
        pc::reset();
        EXPECT_EQ(sb_irq_vector(c.irq), c.vector);
        // Read before ready, because sb_init puts the driver's handler on this vector.
        const pc::Handler old = pc::dos_get_vector(c.vector);
        ready(card_at(0x220, c.irq == 9 ? 2 : c.irq, 1));
        EXPECT_EQ(pc::dos_get_vector(c.vector), sb_irq_play);

        std::vector<uint16_t> eoi;
        pc::set_port_recorder([&](const pc::PortAccess& a) {
            // 20h is the plain end-of-interrupt command; the value test keeps other commands to
            // the same two ports out of the list.
            if (a.write && (a.port == 0x20 || a.port == 0xA0) && a.value == 0x20) eoi.push_back(a.port);
        });
        const uint8_t byte = 0x90;
        for (int n = 0; n < 2; ++n) {
            sb_play(dev, 22050, &byte, 1, 0);
            EXPECT_TRUE(run_until([] { return sb_playing == 0; }, 100)) << "transfer " << n;
        }
        // The recorder holds a reference to eoi, which ends with this pass of the loop, so it must
        // be taken off here and not left to TearDown.
        pc::set_port_recorder({});
        EXPECT_EQ(eoi.size(), c.eoi_ports.size() * 2);
        for (size_t i = 0; i < eoi.size(); ++i) EXPECT_EQ(eoi[i], c.eoi_ports[i % c.eoi_ports.size()]);
        // Command 0Bh makes the next read of the port return the in-service register instead of
        // the request register.
        pc::outp(0x20, 0x0B);
        pc::outp(0xA0, 0x0B);
        EXPECT_EQ(pc::inp(0x20), 0) << "master in service";
        EXPECT_EQ(pc::inp(0xA0), 0) << "slave in service";

        sb_destroy(dev);
        EXPECT_EQ(pc::dos_get_vector(c.vector), old);
        EXPECT_EQ(pc::inp(c.mask_port), c.mask_bit);
        EXPECT_EQ(pc::inp(c.mask_port == 0x21 ? 0xA1 : 0x21), 0) << "nothing else masked, the cascade open";
    }
}

// sb_init takes the settings as given and probes nothing else.
TEST_F(SbDriver, InitUsesTheGivenSettings) {
    struct Case {
        const char* what;
        uint16_t port;
        uint8_t irq, dma;
        int result;
    };
    const Case cases[] = {
        {"right", 0x220, 5, 1, kSbOk},         {"wrong port", 0x240, 5, 1, kSbNoDsp},
        {"wrong line", 0x220, 7, 1, kSbNoIrq}, {"keyboard line", 0x220, 1, 1, kSbNoIrq},
        {"channel 5", 0x220, 5, 5, kSbBadDma},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pc::reset();
        fit_card(card_at(0x220, 5, 1));
        const pc::Handler keyboard = pc::dos_get_vector(9);
        sb_create(dev);
        EXPECT_EQ(sb_init(dev, c.port, c.irq, c.dma, 3), c.result);
        // The type is the last argument of sb_init, 3 here, and is kept only on success.
        EXPECT_EQ(sb_card_type, c.result == kSbOk ? 3 : 0);
        EXPECT_EQ(pc::dos_get_vector(9), keyboard);
        sb_destroy(dev);
    }
}

TEST_F(SbDriver, DspVersionByModel) {
    // ready passes type 1 to sb_init for every model, so the differing versions must come from the
    // card and not from the type the driver was told.
    const std::pair<int, std::pair<uint8_t, uint8_t>> cases[] = {
        {1, {1, 5}}, {2, {3, 1}}, {3, {2, 1}}, {4, {3, 2}}, {5, {1, 5}}};
    for (const auto& [model, version] : cases) {
        pc::reset();
        ready(card_at(0x220, 5, 1, model));
        uint8_t major = 0, minor = 0;
        sb_dsp_version(dev, major, minor);
        EXPECT_EQ(std::pair(major, minor), version) << "model " << model;
        sb_destroy(dev);
    }
}

TEST_F(SbDriver, RealModeInterruptCarriesRegisters) {
    struct Case {
        const char* what;
        uint32_t eax;
        uint16_t ax_out;
        bool carry;
    };
    // Function 30h returns the major version in AL and the minor in AH, so 1606h reads as 6.22.
    // The unknown function must leave AX alone and report through carry.
    const Case cases[] = {{"DOS version", 0x3000, 0x1606, false}, {"unknown function", 0xFF00, 0xFF00, true}};
    for (const Case& c : cases) {
        pc::Regs in, out;
        in.eax = c.eax;
        // Values wider than 16 bits show that the upper halves of the registers survive the call.
        in.ebx = 0x12345678;
        in.esi = 0x0BADF00D;
        RealModeSegments seg{0x1111, 0x2222, 0x3333};
        realmode_int(0x21, in, out, seg);
        EXPECT_EQ(out.ax(), c.ax_out) << c.what;
        EXPECT_EQ(out.carry, c.carry) << c.what;
        EXPECT_EQ(out.ebx, 0x12345678u) << c.what;
        EXPECT_EQ(out.esi, 0x0BADF00Du) << c.what;
        EXPECT_EQ(seg.es, 0x1111) << c.what;
        EXPECT_EQ(seg.ds, 0x2222) << c.what;
        EXPECT_EQ(seg.ss, 0x3333) << c.what;
        // The register block is given back: the next block lands where it was.
        LowMemBlock next = lowmem_alloc(16);
        EXPECT_EQ(next.segment, 0x1000u) << c.what;
        lowmem_free(next);
    }
}

// A card that stops answering (here: taken out of the machine) ends every
// wait within a bounded stretch of machine time.
TEST_F(SbDriver, WaitsOnASilentDspEnd) {
    // The device is set up while the card still answers, so it counts as present and the later
    // calls do reach their waits.
    ready(card_at(0x220, 5, 1));
    pc::SoundCardConfig none;
    none.present = false;
    pc::sound_card_configure(none);
    const uint64_t start = pc::machine_microseconds();
    sb_dsp_write(dev, 0xD1);
    // FFh is what a read gives when no byte ever comes.
    EXPECT_EQ(sb_dsp_read(dev), 0xFF);
    sb_dsp_reset_current(dev);
    const uint8_t byte = 0x80;
    sb_play(dev, 22050, &byte, 1, 0);
    // Two seconds of machine time cover the write, the read, the reset and the play together.
    EXPECT_LT(pc::machine_microseconds() - start, 2000000u);
    sb_stop(dev);
    sb_destroy(dev);
}

}  // namespace
