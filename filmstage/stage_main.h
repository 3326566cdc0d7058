// The shooting-stage programs ktli0 and ktli1: one main with a table of
// what differs between them.
#pragma once

#include <cstdint>

#include "filmstage/shoot_scene.h"

namespace stage {

// One step of a stage's chain: a scene (film and path file) or a cut-scene
// (cue script).
struct ChainStep {
    const char* film;  // .ktv film of a scene, or the .seq script of a cut-scene
    const char* path;  // .kte path file; null for a cut-scene
    int32_t flags;
};

struct StageProgram {
    const char* background;  // sample on the last voice for the whole chain
    const ChainStep* chain;
    int chain_length;
    int32_t miss_limit;
    int completed_flag;  // completed[] index set when won
    SceneRules rules;
    int32_t limit_colour;  // colour of the failed screen's " limit " label
};

extern const StageProgram kKtli0;
extern const StageProgram kKtli1;

// The outcome of a played chain: 2 abandoned, 1 failed, 0 won.
enum class StageOutcome { Won, Failed, Abandoned };
StageOutcome stage_outcome(int last_result, int32_t total, int32_t destroyed, int32_t miss_limit);

// The whole program; returns its exit code.
int stage_main(const StageProgram& p, int argc, char** argv);

}  // namespace stage
