/*
 * Sets up the boss fight and closes it. boss_build fills one BossState from pools to cockpit
 * images, and the order matters: the dome is built and its objects loaded before place_objects
 * reads them through s.dome.objects.
 */
#include "boss/boss_world.h"

#include "boss/boss_entities.h"
#include "boss/boss_state.h"
#include "engine/base/palette.h"
#include "engine/render/model.h"
#include "engine/render/terrain.h"
#include "mission/program/mission_build.h"
#include "mission/program/result_screens.h"

void boss_models_load(const char* list_name) { models_load(list_name, 200000); }

void boss_start_pose(BossState& s) {
    s.heading = 45;
    s.roll = 0;
    s.pitch = 40;
    s.position = Vec3{12000, 12000, 5000};
    s.speed = 30;
}

void boss_build(BossState& s, int32_t stage_number, const std::string& campaign) {
    stage_pools_and_controls(s, campaign);
    transform_models();
    boss_start_pose(s);
    stage_weapons(s);
    arena_dome_build(s.dome, stage_number);
    palette_load("boss.pal");
    arena_dome_load_objects(s.dome, "boss.lnd");
    place_objects(s, *s.dome.objects, boss_class_table());
    stage_samples_and_images(s);
}

bool boss_parts_present(const BossState& s) {
    // The count is tested first, so a short list is refused before a slot is read; a null among
    // the first three slots refuses it too.
    if (s.ground_count < 3) return false;
    for (int i = 0; i < 3; ++i)
        if (!s.ground_objects[i]) return false;
    return true;
}

void boss_complete_screen(int32_t stage_number) {
    WonScreen w;
    w.reload_and_experience = false;
    w.second_caption = "missile item";
    // Only the caption, its blinking, the experience step and the flash length are set here; other
    // WonScreen fields keep their defaults.
    w.second_caption_blinks = false;
    w.flash_down_steps = 32;
    stage_complete_screen(stage_number, w);
}
