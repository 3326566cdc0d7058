// What a shooting stage prepares once before its first scene and releases
// after its result screen, and the stage-wide state in between: control
// settings, images, effect samples, models, progress, and the crosshair and
// gun that scene_input moves once a frame.
#pragma once

#include <cstdint>

struct ControlSetup;
struct ImageSlot;
struct ModSample;

namespace stage {

constexpr int kSceneImages = 128;
constexpr int kExplosionFrames = 10;
constexpr int kEffectSlots = 10;
constexpr int kGunSlot = 0;
constexpr int kHitSlot = 4;

// Crosshair centre (160, 80 at start; kept from scene to scene).
extern int32_t crosshair_x, crosshair_y;
// 1 while the gun fires this frame; the gun's heat.
extern int32_t firing, gun_heat;

extern ControlSetup* controls;
extern ModSample* effect_slots[kEffectSlots];
extern ImageSlot* scene_images[kSceneImages];          // "screen01.ktf"
extern ImageSlot* explosion_frames[kExplosionFrames];  // "fliexp.ktf"
extern ImageSlot* cockpit_panel;                       // "ktli.ktf"

// The stage's fire key from the control settings (key 7).
int32_t fire_key();

void scene_init();
// Mouse and keys once: crosshair, fire and heat.
void scene_input();
// The aiming rule of scene_input on given inputs (motion counts, arrow keys
// held, fire input on).
void aim_step(int32_t mouse_dx, int32_t mouse_dy, bool up, bool down, bool left, bool right, bool fire);
void sfx_slot_play(int slot);
// Releases everything and writes ktsetup.dat and mission.ktd.
void scene_shutdown();

}  // namespace stage
