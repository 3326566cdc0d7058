// A mission state without a world: flat ground, its own key table.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "engine/base/trig.h"
#include "mission/program/mission_state.h"

class MissionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        trig_init();
        std::memset(keys_, 0, sizeof keys_);
        // The state points into this fixture, so hold() and changes to controls_ reach the mission
        // code at once, without copying.
        s_.keys = keys_;
        s_.control_setup = &controls_;
        warning_code = 0;
        warning_timer = 0;
    }
    // There is no range check: codes must be 0 to 127 to stay inside keys_.
    void hold(int code) { keys_[code] = 1; }
    void release(int code) { keys_[code] = 0; }
    void release_all() { std::memset(keys_, 0, sizeof keys_); }
    bool down(int code) const { return keys_[code] != 0; }

    uint8_t keys_[128];
    ControlSetup controls_;
    MissionState s_;
};
