// A mission state on the headless machine: a back buffer to draw into, its
// own key table, no terrain, and a record of the samples it plays.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/headless_machine.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <cstring>
#include <vector>

#include "engine/base/screen.h"
#include "engine/base/trig.h"
#include "engine/render/smoke.h"
#include "engine/base/zbuf.h"
#include "mission/objects/entity.h"
#include "mission/objects/gun_sprites.h"
#include "mission/objects/mover.h"
#include "mission/objects/particles.h"
#include "mission/program/mission_state.h"
#include "platform/pc.h"

// Gives each test a fresh mission state that records samples instead of playing them, and entities
// that never move by themselves. The test framework builds a new fixture per test, but the
// warning, effect and drawn-row globals outlive it, so SetUp resets them.
struct RecordingState : MissionState {
    std::vector<int32_t> played;
    void play_sample(int32_t cell) override { played.push_back(cell); }
    int count(int32_t cell) const {
        int n = 0;
        for (int32_t c : played) n += c == cell;
        return n;
    }
};

// An object that stays where the test puts it.
struct StillEntity : Entity {
    StillEntity(int32_t x, int32_t y, int32_t z, int32_t hp, int32_t shots = 1)
        : Entity(x, y, z, 0, 0, 0, 0, hp, shots, 0) {
        model_index = 0;
    }
    // Only counts its calls, so a test can tell whether a step visited the object.
    void update(int32_t, int32_t, int32_t) override { ++updates; }
    int updates = 0;
};

class MissionB : public ::testing::Test {
protected:
    void SetUp() override {
        boot_headless();
        std::memset(keys_, 0, sizeof keys_);
        s_.keys = keys_;
        s_.control_setup = &controls_;
        create_combat_pools(s_);
        // The effects array is global and would carry entries over from an earlier test.
        for (Effect& e : effects) e = Effect{};
        for (int i = 0; i < 2; ++i) s_.missiles[i] = new PlayerMissile();
        s_.gun_sprites = new GunSprites();
        warning_code = 0;
        warning_timer = 0;
        shots_fired = 1;
        first_drawn_row = 0;
        last_drawn_row = 399;
        backbuf_clear(0);
    }
    void TearDown() override {
        for (PlayerMissile*& m : s_.missiles) {
            delete m;
            m = nullptr;
        }
        delete s_.gun_sprites;
        s_.gun_sprites = nullptr;
        destroy_combat_objects(s_);
    }
    // Puts the object at the end of the ground or air list, so the order of calls is the order in
    // which steps visit it. A target also raises targets_left. The pointer returned is for setting
    // fields; the test doesn't delete it.
    StillEntity* add(bool ground, int32_t x, int32_t y, int32_t z, int32_t hp, int32_t target = 0) {
        auto* e = new StillEntity(x, y, z, hp);
        e->is_target = target;
        e->world = &s_;
        if (ground) s_.ground_objects[s_.ground_count++] = e;
        else s_.air_objects[s_.air_count++] = e;
        if (target) s_.targets_left += 1;
        return e;
    }
    // Rows are 640 bytes long, one byte of palette colour per pixel.
    uint8_t pixel(int x, int y) const { return viewport.buffer[y * 640 + x]; }

    uint8_t keys_[128];
    ControlSetup controls_;
    RecordingState s_;
};
