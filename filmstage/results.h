// The three screens after a stage's last scene: complete (marks the stage
// won), failed and abandoned.  Each shows its picture turned about
// (160, 50), glows colours 249..251, then its text for five seconds or
// until Escape is held.
#pragma once

#include <cstdint>

namespace stage {

// completed[n] = 1 and 100 experience, saved to mission.ktd, then the
// counts.
void result_complete(int n);
// The counts and the miss limit (label in limit_colour).
void result_failed(int32_t miss_limit, int32_t limit_colour);
void result_abandoned();

// The screen's text for a pass `elapsed` hundredths after its start.
enum class ResultKind { Complete, Failed, Abandoned };
void result_text_draw(ResultKind kind, uint32_t elapsed, int32_t miss_limit, int32_t limit_colour);

}  // namespace stage
