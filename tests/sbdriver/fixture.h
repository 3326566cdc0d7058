// A fresh headless machine with an emulated card of the test's choosing, and
// the driver's module state back at its start.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "platform/pc.h"
#include "platform/sound_card.h"
#include "sbdriver/sb_device.h"
#include "tests/support/scratch.h"

class SbDriver : public ::testing::Test {
protected:
    testing_support::TempFolder folder{"sbdriver"};
    SbDevice dev;

    void SetUp() override {
        std::filesystem::create_directories(folder / "c");
        std::filesystem::create_directories(folder / "d");
        testing_support::set_machine_environment(folder / "c", folder / "d", "");
        pc::reset();
        sb_port = 0;
        sb_irq = sb_dma = sb_card_type = 0;
        sb_next_page = 0;
        sb_next_count = 0;
        sb_old_vector = nullptr;
        long_page = 0;
    }
    void TearDown() override { pc::set_port_recorder({}); }

    static pc::SoundCardConfig card_at(uint16_t port, int irq, int dma, int model = 4, bool wired = true) {
        pc::SoundCardConfig c;
        c.port = port;
        c.irq = irq;
        c.dma = dma;
        c.model = model;
        c.irq_wired = wired;
        return c;
    }
    static void fit_card(const pc::SoundCardConfig& c) {
        pc::sound_card_configure(c);
        pc::sound_card_log_clear();
    }
    // A present device on the card of `c`.
    void ready(const pc::SoundCardConfig& c) {
        fit_card(c);
        sb_create(dev);
        ASSERT_EQ(sb_init(dev, c.port, uint8_t(c.irq), uint8_t(c.dma), 1), kSbOk);
        pc::sound_card_log_clear();
    }

    static std::vector<pc::SoundEvent> events(pc::SoundEventKind kind) {
        std::vector<pc::SoundEvent> out;
        for (const pc::SoundEvent& e : pc::sound_card_log())
            if (e.kind == kind) out.push_back(e);
        return out;
    }
    // Each DSP command with its argument bytes, as one list of bytes.
    static std::vector<std::vector<uint8_t>> commands() {
        std::vector<std::vector<uint8_t>> out;
        for (const pc::SoundEvent& e : events(pc::SoundEventKind::command)) {
            std::vector<uint8_t> c{e.value};
            c.insert(c.end(), e.args.begin(), e.args.end());
            out.push_back(c);
        }
        return out;
    }
    // Lets machine time pass until `done`, at most `ms` of it.
    static bool run_until(const std::function<bool()>& done, uint32_t ms = 30000) {
        for (uint32_t t = 0; t < ms && !done(); ++t) pc::delay_ms(1);
        return done();
    }
};
