// Building a mission from its files and releasing it again.
#pragma once

#include <string>

#include "mission/program/mission_state.h"

struct ProgressRecord;

constexpr int kEffectSamples = 7;
extern const char* const kEffectSampleNames[kEffectSamples];

// Interlace and drawn rows from the control settings.
void apply_drawing_settings(const ControlSetup& c);
// Equipment from the campaign record, range-checked.
void take_equipment(MissionState& s, const ProgressRecord& p);

// The cockpit images: records read in order until the first that fails, at
// most MissionState::kImageMax; image_count says how many.
void cockpit_images_load(MissionState& s, const std::string& dos_path);

// The pieces every stage built on MissionState runs, in this order:
// pools and control settings (with the drawing settings),
void stage_pools_and_controls(MissionState& s, const std::string& campaign_dir);
// the fixed changes of model slots 4, 3, 7, 8 and 9,
void transform_models();
// equipment from the campaign record, missile rack and gun (after the
// stage has set the player's start),
void stage_weapons(MissionState& s);
// and, after the world, the effect samples and "screen00.ktf".
void stage_samples_and_images(MissionState& s);

// Everything a mission needs: pools, control settings, models' transforms,
// equipment, gun, missiles, sky, terrain, objects, samples, cockpit images.
void mission_build(MissionState& s, int32_t mission_number, const std::string& campaign_dir);
// Writes "%sktsetup.dat" and frees all of it.
void mission_teardown(MissionState& s, const std::string& campaign_dir);
