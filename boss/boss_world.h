// Setting up the fight, and its won screen.
#pragma once

#include <cstdint>
#include <string>

struct BossState;

// The model list: "boss3dk.ktd", drawn out to 200000.
void boss_models_load(const char* list_name);
// The player's start in the arena: heading 45, pitch 40, at
// (12000, 12000, 5000), speed 30.
void boss_start_pose(BossState& s);
// Pools, controls, model transforms, the start, weapons and gun, the dome
// with "boss.pal" and the objects of "boss.lnd", samples and cockpit images.
void boss_build(BossState& s, int32_t stage_number, const std::string& campaign_dir);
// The boss needs its three parts at the head of the ground list.
bool boss_parts_present(const BossState& s);
// Marks completed[stage] (0..15 only) in the record as loaded and saves it;
// no experience; then the statistics.
void boss_complete_screen(int32_t stage_number);
