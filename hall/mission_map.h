// The mission map: completed sites marked, a box gliding to the site under
// the cursor, a window in the opposite quarter with the site's turning
// wireframe model and its typed description, Space to choose, F10 to leave;
// the final-mission screen once six or more missions are done.
#pragma once

#include <cstdint>

#include "hall/text_window.h"

struct ImageSlot;
struct ModSample;

constexpr int32_t kFinalMission = 10;
constexpr int kMapSites = 16;
constexpr int kMapModels = 8;

struct MissionSite {
    int32_t x = 0, y = 0;
    const char* description = "";  // '|' starts a new line
    const char* objective = "";
};

struct MissionMapState {
    int32_t cursor = 3;  // -1 after F10
    int32_t box_x = 320, box_y = 200;
    int32_t arrival_frames = 0;  // frames since the box reached its site, mod 10000
    int32_t cycle_phase = 0;     // colours 122..125, mod 1000
    MissionSite sites[kMapSites];
    int32_t text_colour = 10;
    int32_t box_colour = 12;
    int32_t fill_colour = 0;
    int32_t done_colour = 13;
    int32_t completed_count = 0;
    ImageSlot* done_mark = nullptr;  // select.ktf
    ModSample* select_sound = nullptr;
    ModSample* move_sound = nullptr;
};

// The eight sites: position, model file, texts.
struct SiteEntry {
    int32_t x, y;
    const char* model;
    const char* description;
    const char* objective;
};
extern const SiteEntry kSiteTable[kMapModels];

// The map's red pulse of colour 14 (kept from one run to the next, shared
// with the final-mission screen).
extern int32_t red_pulse_level;
extern int32_t red_pulse_step;

// Cursor rules.  A site is done when its completed flag is not 0.
bool site_done(int32_t site);
// One step left (1 is passed over, below 0 wraps to 5) / right (1 passed
// over, above 5 wraps to 0).
int32_t cursor_step_left(int32_t cursor);
int32_t cursor_step_right(int32_t cursor);
// At most 16 steps left while the cursor's site is done.
int32_t cursor_normalise(int32_t cursor);
// Left / Right: at most 16 steps, stopping on the first site not done.
int32_t cursor_key_left(int32_t cursor);
int32_t cursor_key_right(int32_t cursor);

// The window of a box position: the quarter diagonally opposite the box.
TextWindow map_window(int32_t box_x, int32_t box_y);
// A site's turning wireframe model (scene store slot `site`) in the window,
// `frames` after the box arrived.
void draw_site_model(const TextWindow& w, int32_t site, int32_t frames);
// Box easing toward (x, y): two thirds old, one third new, snapping when
// less than 3 away.
void map_ease(MissionMapState& m, int32_t x, int32_t y);

// Runs the map: the chosen site 0..5, -1 after F10, or 10 after the
// final-mission screen.
int32_t mission_map_run();
// Multiplies every vertex of the scene store's slot by the factors,
// truncated toward zero.
void model_scale_xyz(int slot, float fx, float fy, float fz);
