// One shooting scene: a film in rows 10..159 with 3D targets flying over it
// along their .kte paths, the crosshair, tracers, explosions, the HUD and
// the cockpit panel.
#pragma once

#include <cstdint>

#include "filmstage/targets.h"

struct ImageSlot;
struct ModSample;

namespace stage {

// The stage counters every scene adds to.
extern int32_t targets_total, targets_destroyed;
// 0 or 1: the side of the next tracer.
extern int32_t tracer_side;
// The background sample kept playing on the last voice (or null).
extern ModSample* background_sample;

// How the scene keeps and judges its targets (the two stages differ).
struct SceneRules {
    KeyStore keys = KeyStore::List;
    bool armour = true;  // kind 2 needs 10 hits
};

// 1 when the film played through, the chord ended it or the path file is
// missing; 0 when the player abandoned it with F10.
int shoot_scene_run(const char* film, const char* path, int32_t flags, const SceneRules& rules);

// The scale of an explosion frame at a depth: 100 / s of its size.
int32_t explosion_scale(int32_t depth);
// Draws an image transposed at 100 / s of its size centred on (x, y) into
// the back buffer, clipped to the screen, colour 0 transparent.
void explosion_draw(const ImageSlot* image, int32_t x, int32_t y, int32_t depth);

// The hit test of one frame over the targets; the number of hits sounded.
int hit_test(SceneTarget* targets, int n, int32_t frame, const SceneRules& rules);

// The tracer of one firing frame (gun sound, two filled triangles).
void gun_fire_draw();

// Keys of the hidden chord that ends a scene with every target destroyed.
extern const int kChordKeys[5];

}  // namespace stage
