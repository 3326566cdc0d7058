/*
 * Prepares a shooting stage once, turns mouse and keyboard into aim and gunfire each frame, and
 * releases everything at the end. scene_init has to run first, because it fills the shared images,
 * samples and settings that the scene loop draws and plays from. scene_input gathers the raw input
 * and hands it to aim_step, which changes crosshair, firing and gun_heat for the next frame's hit
 * test and drawing. scene_shutdown writes settings and progress back to disk.
 */
#include "filmstage/setup.h"

#include <cstdio>

#include "engine/base/image.h"
#include "engine/base/keyboard.h"
#include "engine/base/progress.h"
#include "engine/base/scan_codes.h"
#include "engine/base/sound.h"
#include "filmstage/screen.h"
#include "filmstage/stage_render.h"
#include "mission/program/controls.h"
#include "mission/program/result_screens.h"
#include "platform/pc.h"
#include "scene/store.h"

#include <cstring>

namespace stage {

int32_t crosshair_x = 160, crosshair_y = 80;
int32_t firing = 0, gun_heat = 0;
ControlSetup* controls = nullptr;
ModSample* effect_slots[kEffectSlots] = {};
ImageSlot* scene_images[kSceneImages] = {};
ImageSlot* explosion_frames[kExplosionFrames] = {};
ImageSlot* cockpit_panel = nullptr;

namespace {

const char* const kEffectNames[] = {"k_gun.wav", "k_mis.wav",    "k_lock.wav", "k_edm.wav",
                                    "k_exp.wav", "k_danger.wav", "k_hitme.wav"};

}  // namespace

int32_t fire_key() { return controls ? controls->gun_key() : sc::kSpace; }

void scene_init() {
    // Settings over the defaults; a key that cannot index the key table
    // falls back to its default.
    controls = new ControlSetup();
    controls_read(*controls, ktdir_path("ktsetup.dat"));
    stage_fonts_load();
    sound_config_apply(6);
    kbd_install();
    stage_gfx_init();
    stage_zbuf_alloc();
    stage_zbuf_clear();
    cockpit_panel = bare_picture_load("ktli.ktf");
    image_list_load("screen01.ktf", scene_images, kSceneImages);
    image_list_load("fliexp.ktf", explosion_frames, kExplosionFrames);
    // stage_gfx_init has to come before this, since backbuf() is null until then; 64000 is 320 x
    // 200 bytes.
    std::memset(backbuf(), 0, 64000);
    stage_mouse_reset();
    // Only slots 0 to 6 have a file name; 7 to 9 stay null, and playing one of them makes no
    // sound.
    for (int i = 0; i < 7; ++i) effect_slots[i] = sample_load(kEffectNames[i]);
    model_list_load_16("3dl.ktd");
    // Progress from the defaults, then mission.ktd, then the hall's loadout.
    progress_defaults();
    boss_progress_load(ktdir_path("mission.ktd").c_str());
    kttool_read(ktdir_path("kttool.ktd"));
}

void aim_step(int32_t mouse_dx, int32_t mouse_dy, bool up, bool down, bool left, bool right, bool fire) {
    crosshair_x += mouse_dx;
    crosshair_y += mouse_dy;
    if (up) crosshair_y -= 10;
    if (down) crosshair_y += 10;
    if (left) crosshair_x -= 10;
    if (right) crosshair_x += 10;
    crosshair_x = crosshair_x < 10 ? 10 : (crosshair_x > 310 ? 310 : crosshair_x);
    crosshair_y = crosshair_y < 10 ? 10 : (crosshair_y > 160 ? 160 : crosshair_y);
    // A shot adds 5 heat and every call takes 1 off, so held fire climbs by 4 a frame: 0, 4, 8, up
    // to 44 after eleven shots. Above 40 the gun refuses, and four calls cool it from 44 to 40
    // before it fires again.
    if (fire && gun_heat <= 40) {
        firing = 1;
        gun_heat += 5;
    } else {
        firing = 0;
    }
    if (--gun_heat < 0) gun_heat = 0;
}

void scene_input() {
    int16_t dx = 0, dy = 0;
    stage_mouse_motion(&dx, &dy);
    uint16_t buttons = 0;
    stage_mouse_buttons(&buttons);
    const int32_t key = fire_key();
    // The range check keeps a key number from the settings from indexing outside KeyState.
    const bool fire = (buttons & 1) || (key >= 0 && key < kKeyStateSize && KeyState[key]);
    aim_step(dx, dy, KeyState[sc::kUp], KeyState[sc::kDown], KeyState[sc::kLeft], KeyState[sc::kRight], fire);
}

void sfx_slot_play(int slot) {
    if (slot >= 0 && slot < kEffectSlots) sfx_play_steal(127, 0, effect_slots[slot]);
}

void scene_shutdown() {
    stage_gfx_shutdown();
    kbd_restore();
    sfx_stop_all();
    image_list_free(scene_images, kSceneImages);
    image_list_free(explosion_frames, kExplosionFrames);
    image_slot_free(cockpit_panel);
    cockpit_panel = nullptr;
    stage_zbuf_free();
    for (auto& s : effect_slots) {
        sample_free(s);
        s = nullptr;
    }
    scene::models_free_16();
    if (controls) {
        // Written before the delete because controls_write reads the object; afterwards fire_key
        // falls back to space.
        controls_write(*controls, ktdir_path("ktsetup.dat"));
        delete controls;
        controls = nullptr;
    }
    progress_save(ktdir_path("mission.ktd").c_str());
}

}  // namespace stage
