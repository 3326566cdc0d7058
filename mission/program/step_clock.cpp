#include "mission/program/step_clock.h"

int32_t StepClock::due(uint32_t now) {
    const int32_t elapsed = int32_t(now - last_);
    if (elapsed < 0) {  // the clock stepped back: start again from here
        last_ = now;
        return 0;
    }
    int32_t n = elapsed / step_length_;
    if (n > max_steps_) {  // a long stall: catch up a bounded amount, drop the rest
        last_ = now;
        return max_steps_;
    }
    last_ += uint32_t(n * step_length_);
    return n;
}

int32_t StepClock::wait_hint(uint32_t now) const {
    const int32_t elapsed = int32_t(now - last_);
    if (elapsed < 0 || elapsed >= step_length_) return 0;
    return step_length_ - elapsed;
}
