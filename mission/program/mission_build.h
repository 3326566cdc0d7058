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

// Everything a mission needs: pools, control settings, models' transforms,
// equipment, gun, missiles, sky, terrain, objects, samples, cockpit images.
void mission_build(MissionState& s, int32_t mission_number, const std::string& campaign_dir);
// Writes "%sktsetup.dat" and frees all of it.
void mission_teardown(MissionState& s, const std::string& campaign_dir);
