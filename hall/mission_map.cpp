/*
 * Lets the player choose a mission on the map and returns its site number, -1 for F10 or
 * kFinalMission. Each pass of mission_map_run settles the cursor, eases the box towards its site,
 * draws and presents the frame, then restores the back buffer from the picture. Once the box has
 * arrived, arrival_frames drives the square, the growing window, the turning model and the typed
 * text. Drawing and restoring work out their shapes from the same MissionMapState, so neither the
 * box nor arrival_frames may change between them.
 */
#include "hall/mission_map.h"

#include <cstring>

#include "engine/base/cdaudio.h"
#include "engine/base/draw2d.h"
#include "engine/base/image.h"
#include "engine/base/palette.h"
#include "engine/base/progress.h"
#include "engine/base/screen.h"
#include "engine/base/sound.h"
#include "hall/hall_state.h"
#include "platform/pc.h"
#include "scene/audio.h"
#include "scene/draw.h"
#include "scene/picture.h"
#include "scene/render.h"
#include "scene/store.h"
#include "scene/text.h"

// The index is shared: entry i describes site i, its model goes into scene slot i, and
// progress.completed[i] marks it as done. Reordering the entries would break all three, as well as
// the special cases for sites 1, 3 and 4.
const SiteEntry kSiteTable[kMapModels] = {
    {78, 322, "yard.3dk",
     "|     mission||   - tairia field -    || length   520 km| wide    43200m| fighters   ic mp-7 finder ||",
     "     safely pass  "},
    {180, 180, "canyon.3dk",
     "|     mission|| - barumania canyon -  || length   320 km| wide    500m  | fighters   ic mp-7 finder ||",
     "     safely pass  "},
    {512, 320, "lab.3dk",
     "|     mission|| - fuel support system - || length  320m | support    fuel tank| side weapons   g86 "
     "gt-80| armor   front back  0| shields    1000||",
     "    completly destroy  "},
    {366, 144, "dome.3dl",
     "|     mission||  - cemical weapon - || length  1220m| population   123250 | side weapons   mp-7 finder| "
     "armor   front back  0| shields   15000||",
     "    completly destroy  "},
    {366, 34, "raider2.3dk",
     "|     mission||   - raider system - || length  220m| raider  fire control system| weapons   rt-70 tank| "
     "armor   front back  0| shields     800||",
     "    completly destroy  "},
    {564, 52, "fotres.3dk",
     "|     mission|| - fighter product base - || length  850m| product   ic mp finder| weapons   balcan "
     "laser| armor   front back  2000| shields   3000||",
     "    completly destroy  "},
    {258, 98, "cave.3dk", "|   cave  |", "|"},
    {100, 100, "mc.3dk", "||   main computer |", "|"},
};

// Kept outside MissionMapState, which is built anew for each run, so the pulse does not start over
// when the map is entered again.
int32_t red_pulse_level = 0;
int32_t red_pulse_step = 4;

namespace {

constexpr int kKeyLeft = 75, kKeyRight = 77, kKeyF10 = 68, kKeySpace = 32;
constexpr int32_t kSweepX[5] = {92, 203, 313, 423, 533};
constexpr int32_t kSweepY[4] = {67, 172, 277, 382};
constexpr int32_t kSweepColour = 12, kSweepHead = 10;
constexpr int32_t kObjectiveColour = 14;
constexpr int32_t kModelFront = 12, kModelBack = 11;

const uint8_t* picture() { return scene::workbuf; }

void show_picture() {
    if (picture()) backbuf_copy_in(picture());
}

// After F10 the cursor is -1 while the fade-out still draws frames; this test keeps it from
// indexing the sites.
bool cursor_on_site(const MissionMapState& m) { return m.cursor >= 0 && m.cursor < kMapSites; }

bool box_arrived(const MissionMapState& m) {
    if (!cursor_on_site(m)) return false;
    const MissionSite& s = m.sites[m.cursor];
    // Exact equality is enough because map_ease snaps the box onto the site at the end.
    return m.box_x == s.x && m.box_y == s.y;
}

// The square round the box after `frames` arrived frames; false in the
// frames where it is not drawn.
bool box_square(const MissionMapState& m, int32_t frames, int32_t r[4]) {
    // The square closes in from 100 pixels either side at frame 1 to 20 at frame 9. After that it
    // stays at 10 and blinks: hidden in frames 10 to 14, shown in 15 to 19.
    if (frames < 10) {
        const int32_t d = 10 * frames;
        r[0] = m.box_x + d - 110, r[1] = m.box_y + d - 110, r[2] = m.box_x - d + 110, r[3] = m.box_y - d + 110;
        return true;
    }
    if ((frames / 5) % 2 == 0) return false;
    r[0] = m.box_x - 10, r[1] = m.box_y - 10, r[2] = m.box_x + 10, r[3] = m.box_y + 10;
    return true;
}

void crosshair(const MissionMapState& m, bool restore) {
    const int32_t x = m.box_x, y = m.box_y;
    // Four lines run to the screen edges and leave a gap of 10 pixels round the box. Restoring
    // copies the same segments back from the picture.
    const int32_t seg[4][4] = {{0, y, x - 10, y}, {x + 10, y, 639, y}, {x, 0, x, y - 10}, {x, y + 10, x, 399}};
    for (const auto& s : seg) {
        if (restore) copy_line(picture(), s[0], s[1], s[2], s[3]);
        else scene::draw_line_hall(s[0], s[1], s[2], s[3], m.box_colour);
    }
}

void mission_map_draw_frame(MissionMapState& m) {
    for (int i = 0; i < kMapSites; ++i)
        if (progress.completed[i] != 0 && m.done_mark)
            scene::sprite_draw_modes(m.done_mark, m.sites[i].x, m.sites[i].y, 3, nullptr);
    if (box_arrived(m)) {
        const int32_t colour = site_done(m.cursor) ? m.done_colour : m.box_colour;
        // Counted up before anything is drawn and left alone by map_restore while the box stands
        // on its site, so both see the same number. After 9999 it returns to 0 and the opening
        // animation plays again.
        m.arrival_frames = (m.arrival_frames + 1) % 10000;
        int32_t r[4];
        if (box_square(m, m.arrival_frames, r)) scene::draw_rect_hall(r[0], r[1], r[2], r[3], colour);
        put_pixel(m.box_x, m.box_y, colour);
        const TextWindow w = map_window(m.box_x, m.box_y);
        if (text_window_draw(w, m.arrival_frames, colour, m.fill_colour)) {
            draw_site_model(w, m.cursor, m.arrival_frames);
            const MissionSite& s = m.sites[m.cursor];
            // Typing counts from the end of the window's growth, so the text starts with its first
            // characters however long the window took to open.
            text_window_type(w, s.description, s.objective, m.arrival_frames - kWindowGrowFrames, m.text_colour,
                             kObjectiveColour);
        }
    } else {
        m.arrival_frames = 0;
    }
    crosshair(m, false);
    backbuf_present();
}

// Puts back from the picture what the last frame drew (the done marks are
// drawn again at the same place every frame).
void map_restore(MissionMapState& m) {
    if (!picture()) return;
    if (box_arrived(m)) {
        int32_t r[4];
        if (box_square(m, m.arrival_frames, r)) copy_rect_outline(picture(), r[0], r[1], r[2], r[3]);
        copy_pixel(picture(), m.box_x, m.box_y);
        const TextWindow w = map_window(m.box_x, m.box_y);
        // A fully grown window holds the model and text, so its whole area is copied back; while
        // it is growing, only the outline needs restoring.
        if (m.arrival_frames >= kWindowGrowFrames) {
            blit_rect(picture(), w.x1, w.y1, w.x2, w.y2);
        } else {
            const TextWindow o = text_window_outline(w, m.arrival_frames);
            copy_rect_outline(picture(), o.x1, o.y1, o.x2, o.y2);
        }
    } else {
        m.arrival_frames = 0;
    }
    crosshair(m, true);
}

void colour_step(MissionMapState& m) {
    scene::dac_pulse_14(red_pulse_level, red_pulse_step);
    m.cycle_phase = (m.cycle_phase + 1) % 1000;
    for (int k = 0; k < 4; ++k) {
        // Rotates colours 122 to 125: at phase 1, entry 122 shows colour 123 and entry 125 shows
        // colour 122. The source palette is only read, so the colours cannot drift, and 1000 is a
        // multiple of 4, so the wrap is not visible.
        const uint8_t* c = working_palette + 3 * (122 + (m.cycle_phase + k) % 4);
        dac_set_colour(uint8_t(122 + k), c[0], c[1], c[2]);
    }
}

void intro_sweep() {
    show_picture();
    std::memset(fade_palette, 0, sizeof fade_palette);
    // Everything starts black except the green part of the sweep colour, so the lines show before
    // the map does. The fade steps in the loop then run alongside the sweep.
    fade_palette[3 * kSweepColour + 1] = 63;
    dac_write_palette(fade_palette);
    for (int32_t t = 0; t <= 1000; t += 50) {
        show_picture();
        for (int32_t i = 0; i < 5 && 20 * i < t; ++i) {
            // Each line trails the one before by 40 pixels: at t = 100 the heads stand at 100, 60,
            // 20, -20 and -60. By t = 1000 the tails have left the 640 x 400 screen too.
            const int32_t head = t - 40 * i;
            scene::draw_line_hall(kSweepX[i], head - 150, kSweepX[i], head, kSweepColour);
            put_pixel(kSweepX[i], head, kSweepHead);
        }
        for (int32_t j = 0; j < 4 && 20 * j < t; ++j) {
            const int32_t head = t - 40 * j;
            scene::draw_line_hall(head - 210, kSweepY[j], head, kSweepY[j], kSweepColour);
            put_pixel(head, kSweepY[j], kSweepHead);
        }
        backbuf_present();
        scene::palette_fade_step2();
    }
    for (int i = 0; i < 10; ++i) scene::palette_fade_step2();
}

void map_start(MissionMapState& m) {
    m.done_mark = bare_picture_load("select.ktf");
    scene::hangul_fonts_load_named_hall("HXBHAN.FON", "ENG.FON");
    m.completed_count = progress_recompute_experience();
    for (int i = 0; i < kMapModels; ++i) {
        m.sites[i] = {kSiteTable[i].x, kSiteTable[i].y, kSiteTable[i].description, kSiteTable[i].objective};
        scene::model_load_3dk(kSiteTable[i].model, i);
    }
    // Halves the model in slot 4. This has to follow the load loop, since it rewrites the loaded
    // vertices and does nothing to an empty slot.
    model_scale_xyz(4, 0.5f, 0.5f, 0.5f);
    m.select_sound = sample_load("K_BSEL.WAV");
    m.move_sound = sample_load("K_BMOVE.WAV");
    scene::model_set_draw_distance(20000);
    scene::palette_file_load("select.pal");
    scene::picture_load_bmp("mainmap.dat");
}

void map_release(MissionMapState& m) {
    sample_free(m.select_sound);
    sample_free(m.move_sound);
    m.select_sound = m.move_sound = nullptr;
    for (int i = 0; i < kMapModels; ++i) scene::model_slot_free(i);
    image_slot_free(m.done_mark);
    m.done_mark = nullptr;
}

// The final mission announced over the darkened map; Space ends it.
void final_mission_screen_run(MissionMapState& m) {
    // Drawn once only; the loop below restores nothing and just presents the same buffer while the
    // palette colours keep moving.
    fill_rect_checker(0, 0, 640, 400, 0);
    const int32_t cx = viewport.centre_x, cy = viewport.centre_y;
    scene::hangul_string_draw(cx - 64, cy, "FINAL MISSION.....", 0);
    scene::hangul_string_draw(cx - 66, cy - 2, "FINAL MISSION.....", kObjectiveColour);
    for (;;) {
        backbuf_present();
        const int key = hall_read_key();
        if (key == kKeySpace) break;
        colour_step(m);
    }
}

}  // namespace

void draw_site_model(const TextWindow& w, int32_t site, int32_t frames) {
    const int32_t cx = w.centre_x(), cy = w.centre_y();
    int32_t y = cy + 20, depth = 300;
    if (site == 3) y = cy + 60, depth = 500;
    if (site == 4) y = cy + 60;
    scene::model_draw_at(cx, y, depth, 0, frames % 360, 90, site, kModelFront, kModelBack);
}

bool site_done(int32_t site) { return site >= 0 && site < kMissionCount && progress.completed[site] != 0; }

int32_t cursor_step_left(int32_t c) {
    c -= 1;
    // Site 1 is left out of the ring, so Left goes 5, 4, 3, 2, 0, 5. Only mission_map_run puts the
    // cursor there, once five missions are completed.
    if (c == 1) c = 0;
    if (c < 0) c = 5;
    return c;
}

int32_t cursor_step_right(int32_t c) {
    c += 1;
    if (c == 1) c = 2;
    if (c > 5) c = 0;
    return c;
}

int32_t cursor_normalise(int32_t c) {
    // The limit ends the search when every site in the ring is completed; the cursor then rests on
    // a completed one. With sites 0 and 5 done, 0 moves on to 4.
    for (int k = 0; k < 16 && site_done(c); ++k) c = cursor_step_left(c);
    return c;
}

int32_t cursor_key_left(int32_t c) {
    for (int k = 0; k < 16; ++k) {
        // Steps before testing, so a key leaves the current site even when it is still open. With
        // site 3 completed, Left from 4 gives 2.
        c = cursor_step_left(c);
        if (!site_done(c)) break;
    }
    return c;
}

int32_t cursor_key_right(int32_t c) {
    for (int k = 0; k < 16; ++k) {
        c = cursor_step_right(c);
        if (!site_done(c)) break;
    }
    return c;
}

TextWindow map_window(int32_t box_x, int32_t box_y) {
    TextWindow w;
    // The window goes into the quarter of the screen diagonally opposite the box, so it does not
    // cover the site. For site 0 at (78, 322) it spans x 400 to 638 and y 2 to 160.
    if (box_x < 320) w.x1 = 400, w.x2 = 638;
    else w.x1 = 2, w.x2 = 240;
    if (box_y < 200) w.y1 = 240, w.y2 = 398;
    else w.y1 = 2, w.y2 = 160;
    return w;
}

void map_ease(MissionMapState& m, int32_t x, int32_t y) {
    m.box_x = (2 * m.box_x + x) / 3;
    m.box_y = (2 * m.box_y + y) / 3;
    // Integer division would stall the box short of its target: for x = 180, 178 gives (356 + 180)
    // / 3 = 178 again. Snapping within 2 pixels lets it arrive, which box_arrived depends on.
    if (m.box_x - x < 3 && x - m.box_x < 3) m.box_x = x;
    if (m.box_y - y < 3 && y - m.box_y < 3) m.box_y = y;
}

void model_scale_xyz(int slot, float fx, float fy, float fz) {
    if (slot < 0 || slot >= scene::kSceneSlots) return;
    scene::SceneModelSlot& s = scene::scene_models[slot];
    if (!s.vertices) return;
    for (uint32_t i = 0; i < s.vertex_count; ++i) {
        scene::ModelVertex& v = s.vertices[i];
        v.x = scene::vertex_from_float(float(v.x) * fx);
        v.y = scene::vertex_from_float(float(v.y) * fy);
        v.z = scene::vertex_from_float(float(v.z) * fz);
    }
}

int32_t mission_map_run() {
    MissionMapState m;
    map_start(m);
    intro_sweep();

    bool leave = false;
    while (!leave) {
        if (cd_present) cd_keep_music(8);
        // Taken before the cursor is normalised, so an automatic move off a completed site plays
        // the move sound as well.
        const int32_t start_cursor = m.cursor;
        m.cursor = cursor_normalise(m.cursor);
        const int key = hall_read_key();
        if (key >= 0x100) {
            switch (key & 0xFF) {
            case kKeyLeft: m.cursor = cursor_key_left(m.cursor); break;
            case kKeyRight: m.cursor = cursor_key_right(m.cursor); break;
            case kKeyF10:
                m.cursor = -1;
                leave = true;
                break;
            default: break;
            }
        } else if (key >= 0) {
            // With five missions completed only site 1 can be chosen. It is set here so that Space
            // tests that site, and again below to undo an arrow key.
            if (m.completed_count == 5) m.cursor = 1;
            if (key == kKeySpace && !site_done(m.cursor)) leave = true;
        }
        // Leaves before the sites are indexed, because F10 has set the cursor to -1.
        if (leave) break;
        if (m.completed_count == 5) m.cursor = 1;
        if (m.completed_count > 5) {
            final_mission_screen_run(m);
            map_release(m);
            return kFinalMission;
        }
        const MissionSite& s = m.sites[m.cursor];
        map_ease(m, s.x, s.y);
        if (m.cursor != start_cursor) scene::sfx_play_hall(127, 0, m.move_sound);
        mission_map_draw_frame(m);
        map_restore(m);
        colour_step(m);
    }

    const int32_t result = m.cursor;
    scene::sfx_play_hall(127, 0, m.select_sound);
    // Each fade step copies the whole picture back first, so map_restore is not needed here. After
    // F10 only the done marks and the crosshair are drawn over it.
    for (int i = 0; i < 32; ++i) {
        palette_fade_out_step();
        show_picture();
        mission_map_draw_frame(m);
    }
    map_release(m);
    if (cd_present) cd_stop();
    return result;
}
