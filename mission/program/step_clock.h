// The game-speed rule.  The world moves one step per step length of real
// time on average, whatever the frame rate: time is carried over from frame
// to frame, at least one step runs after each frame (the loop waits for it,
// so frames are never drawn faster than steps), and a stall or a clock that
// steps back yields a bounded count.
#pragma once

#include <cstdint>

class StepClock {
public:
    StepClock(int32_t step_length = 6, int32_t max_steps = 10)
        : step_length_(step_length > 0 ? step_length : 1), max_steps_(max_steps > 0 ? max_steps : 1) {}

    // Starts counting from now: time before it (loading, the pause menu, a
    // keyboard hand-back) causes no catch-up.
    void reset(uint32_t now) { last_ = now; }
    // Whole steps due at now (0 while less than one step length has passed);
    // the remainder is kept for the next call.
    int32_t due(uint32_t now);
    // Hundredths until the next step is due.
    int32_t wait_hint(uint32_t now) const;

private:
    int32_t step_length_;
    int32_t max_steps_;
    uint32_t last_ = 0;
};
