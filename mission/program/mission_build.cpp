/*
 * Fills a MissionState from the campaign record, the settings file and the world, and releases it
 * again. Pools and settings come first, then model changes, equipment, sky and terrain with its
 * objects, and last samples and images. The state holds the results as raw pointers, which
 * mission_teardown frees and clears. Models must be loaded beforehand, since their slots are
 * changed in place.
 */
#include "mission/program/mission_build.h"

#include <cstdio>

#include "engine/base/image.h"
#include "engine/base/progress.h"
#include "engine/base/sound.h"
#include "engine/render/model.h"
#include "engine/render/sky.h"
#include "engine/render/terrain.h"
#include "engine/base/zbuf.h"
#include "mission/objects/gun_sprites.h"
#include "mission/objects/mover.h"
#include "mission/objects/particles.h"
#include "mission/objects/placement.h"
#include "platform/pc.h"

// The order gives each sample its index in MissionState::samples.
const char* const kEffectSampleNames[kEffectSamples] = {
    "k_gun.wav", "k_mis.wav", "k_lock.wav", "k_edm.wav", "k_exp.wav", "k_danger.wav", "k_hitme.wav",
};

void apply_drawing_settings(const ControlSetup& c) {
    interlace = c.interlace() ? 1 : 0;
    if (c.small_view()) {
        first_drawn_row = 20;
        last_drawn_row = 320;
    } else {
        first_drawn_row = 0;
        last_drawn_row = 399;
    }
}

void take_equipment(MissionState& s, const ProgressRecord& p) {
    for (int w = 0; w < 4; ++w) s.ammunition[w] = p.ammunition[w];
    s.gun_level = p.gun_level;
    s.weapon_selection = p.weapon_selection;
    s.top_speed = p.armour < 0 ? 0 : p.armour;  // never a reverse throttle
    s.fuel = p.fuel;
    s.second_level = p.second_level;
    // Last, so that it works on the values just copied, before stage_weapons picks a gun file by
    // gun_level.
    clamp_equipment(s);
}

// Call once per model load: a second call would scale again, making 0.2 into 0.04. In slots 8 and
// 9 the swap comes first, so the negative factor falls on the new y axis.
void transform_models() {
    model_swap_xy(4);
    model_scale(3, 2.0f, 2.0f, 2.0f);
    model_swap_yz(7);
    model_swap_xy(7);
    model_scale(7, 0.2f, 0.2f, 0.2f);
    model_swap_yz(8);
    model_scale(8, 0.2f, -0.2f, 0.2f);
    model_swap_yz(9);
    model_scale(9, 0.2f, -0.2f, 0.2f);
}

void cockpit_images_load(MissionState& s, const std::string& dos_path) {
    s.image_count = image_list_load(dos_path, s.images, MissionState::kImageMax);
}

void stage_pools_and_controls(MissionState& s, const std::string& campaign) {
    create_combat_pools(s);
    for (Explosion* e : s.explosions)
        if (e) e->size_divisor = s.params.explosion_size;

    s.control_setup = new ControlSetup();
    controls_read(*s.control_setup, campaign + "ktsetup.dat");
    apply_drawing_settings(*s.control_setup);
}

void stage_weapons(MissionState& s) {
    take_equipment(s, progress);

    s.missile_count = s.params.missile_count;
    // The count is held to 0..kMaxMissiles because the loop below fills that many places of the
    // missiles array.
    if (s.missile_count < 0) s.missile_count = 0;
    if (s.missile_count > MissionState::kMaxMissiles) s.missile_count = MissionState::kMaxMissiles;
    s.last_position = s.position;

    s.gun_sprites = new GunSprites(gun_file_name(s.gun_level));
    for (int i = 0; i < s.missile_count; ++i) s.missiles[i] = new PlayerMissile();
}

void stage_samples_and_images(MissionState& s) {
    for (int i = 0; i < kEffectSamples; ++i) s.samples[i] = sample_load(kEffectSampleNames[i]);
    cockpit_images_load(s, "screen00.ktf");
}

void mission_build(MissionState& s, int32_t mission_number, const std::string& campaign) {
    stage_pools_and_controls(s, campaign);
    transform_models();
    stage_weapons(s);

    s.sky = sky_create(mission_number);
    s.terrain = terrain_create(mission_number);
    // Without terrain nothing is placed. A positive cell size from the terrain replaces the
    // parameter before place_objects gets the state.
    if (s.terrain) {
        if (s.terrain->cell_size > 0) s.params.cell_size = s.terrain->cell_size;
        if (s.terrain->objects) place_objects(s, *s.terrain->objects);
    }

    stage_samples_and_images(s);
}

void mission_teardown(MissionState& s, const std::string& campaign) {
    // The settings are saved before they are deleted; with none loaded, the file isn't written.
    if (s.control_setup) {
        controls_write(*s.control_setup, campaign + "ktsetup.dat");
        delete s.control_setup;
        s.control_setup = nullptr;
    }
    if (s.sky) sky_free(s.sky);
    s.sky = nullptr;
    if (s.terrain) terrain_free(s.terrain);
    s.terrain = nullptr;
    delete s.gun_sprites;
    s.gun_sprites = nullptr;
    for (int i = 0; i < kEffectSamples; ++i) {
        sample_free_safely(s.samples[i]);  // its voices are stopped first
        s.samples[i] = nullptr;
    }
    for (PlayerMissile*& m : s.missiles) {
        delete m;
        m = nullptr;
    }
    destroy_combat_objects(s);
    // Needs the image count as it was loaded, so the count is cleared only afterwards.
    image_list_free(s.images, s.image_count);
    s.image_count = 0;
}
