/*
 * Runs one mission's briefing from the hall's fade-out to its fade-in and returns only when the
 * briefing is over. The map opens out of a line, the main loop composes and presents one frame at
 * a time, and the same opening steps run backwards at the end. The reveal position and zoom live
 * in the LandMap and the text position in the BriefingText, so each step function has to be called
 * exactly once per frame.
 */
#include "hall/briefing_room.h"

#include <cstdio>
#include <string>

#include "engine/base/palette.h"
#include "engine/base/screen.h"
#include "engine/base/sound.h"
#include "engine/base/draw2d.h"
#include "hall/briefing_text.h"
#include "hall/hall_state.h"
#include "hall/land_map.h"
#include "hall/rooms.h"
#include "hall/text_window.h"
#include "platform/pc.h"
#include "scene/audio.h"
#include "scene/draw.h"
#include "scene/picture.h"
#include "scene/text.h"

namespace rooms {

namespace {

constexpr int32_t kText = 10, kOutline = 12, kVisited = 14, kShadow = 0;
constexpr TextWindow kWindow{400, 2, 638, 160};

std::string numbered(const char* format, int32_t mission) {
    char name[16];
    // The buffer takes 15 characters and a terminator; a name such as bm006.pal needs 9. Longer
    // results are cut, not overrun.
    std::snprintf(name, sizeof name, format, mission);
    return name;
}

bool is_target(const LandMap& map, int32_t i) {
    // The index and the record pointer are checked before the code is read, so an index outside
    // the table or an empty record simply counts as no target.
    return i >= 0 && i < kPlacementMax && map.records[i] && map.records[i]->code > kTargetCodeAbove;
}

void present_frames_line(int32_t i) {
    backbuf_clear(0);
    // The line grows 64 pixels to each side per step: a point at x 320 for i = 0, the full width
    // from 0 to 640 for i = 5.
    scene::draw_line_hall(320 - 64 * i, 200, 320 + 64 * i, 200, kText);
    backbuf_present();
}

void present_frames_map(int32_t i) {
    backbuf_clear(0);
    // The visible strip of the work buffer grows 38 rows up and down per step, from rows 190..210
    // at i = 0 to rows 0..400 at i = 5.
    if (scene::workbuf) blit_rect(scene::workbuf, 0, 190 - 38 * i, 639, 210 + 38 * i);
    backbuf_present();
}

}  // namespace

std::vector<TargetBox> briefing_targets_step(LandMap& map, int32_t f, bool& settled) {
    std::vector<TargetBox> boxes;
    settled = false;
    if (f < 10) {
        // The square shrinks by a pixel on each side per frame: corners 35,40 and 65,65 at f = 0,
        // then 44,49 and 56,56 at f = 9.
        boxes.push_back({35 + f, 40 + f, 65 - f, 65 - f, kOutline});
    } else if (f % 10 == 0) {
        // The search goes on behind the current selection and ends at the first empty record. When
        // no further target is found the cursor stays, so the last target remains selected.
        for (int32_t i = map.reveal_cursor() + 1; i <= 254 && map.records[i]; ++i)
            if (is_target(map, i)) {
                map.reveal_cursor() = i;
                break;
            }
    }
    const int32_t selected = map.reveal_cursor();
    // A negative cursor means that no target has been revealed yet, so there is nothing to mark on
    // the map.
    if (selected < 0) return boxes;
    // The zoom restarts only when the selection changes. It then draws margins of 25, 20, 15, 10
    // and 5 pixels over five frames, which ends well before the next reveal, ten frames after this
    // one.
    if (selected != map.zoomed_index()) {
        map.zoom() = 25;
        map.zoomed_index() = selected;
    }
    for (int32_t i = 0; i < kPlacementMax && map.records[i]; ++i) {
        if (!is_target(map, i)) continue;
        const int32_t x = map.records[i]->position.x, y = map.records[i]->position.y;
        if (i > selected) {
            boxes.push_back({x, y, x + 5, y + 5, kOutline});
        } else if (i == selected && map.zoom() > 0) {
            const int32_t z = map.zoom();
            boxes.push_back({x - z, y - z, x + 5 + z, y + 5 + z, kOutline});
            map.zoom() -= 5;
            // True for a single frame per target, because the next frame finds the zoom at 0 and
            // takes the visited branch. The caller relies on this to play its sound once.
            if (map.zoom() == 0) settled = true;
            boxes.push_back({x, y, x + 5, y + 5, kOutline});
        } else {
            boxes.push_back({x, y, x + 5, y + 5, kVisited});
        }
    }
    return boxes;
}

}  // namespace rooms

using namespace rooms;

void briefing_room_run(int32_t mission) {
    const TargetDescription* description = target_description(mission);
    // A mission without a description returns before the screen, the palette or the fonts have
    // been touched.
    if (!description) return;

    for (int i = 0; i < 32; ++i) {
        palette_fade_out_step();
        backbuf_present();
    }
    scene::hangul_fonts_load_named_hall("HXBHAN.FON", "ENG.FON");
    LandMap* map = new LandMap();
    // The fade left the target palette black: without the briefing's own
    // palette the map is shown in the hall's colours, not in black.
    const std::string palette = numbered("bm%03d.pal", mission);
    scene::palette_file_load(pc::exists(palette) ? palette.c_str() : "hall.pal");
    scene::picture_load_bmp(numbered("bm%03d.kbd", mission));
    backbuf_clear(0);
    backbuf_present();
    land_map_load(map, numbered("d%03d.lnd", mission).c_str());
    ModSample* point_sound = sample_load("K_POINT.WAV");
    ModSample* move_sound = sample_load("K_BMOVE.WAV");
    int32_t window_counter = 0;
    BriefingText* text = new BriefingText();
    briefing_text_read(*text, numbered("bm%03d.kbt", mission));

    palette_fade_step();
    scene::sfx_play_hall(127, 0, move_sound);
    for (int32_t i = 0; i <= 5; ++i) present_frames_line(i);
    for (int32_t i = 0; i <= 5; ++i) present_frames_map(i);

    for (int32_t f = 0;;) {
        if (scene::workbuf) backbuf_copy_in(scene::workbuf);
        scene::draw_line_hall(50, 50, 45, 55, kOutline);
        scene::draw_line_hall(50, 50, 55, 55, kOutline);
        scene::draw_line_hall(45, 55, 55, 55, kOutline);
        bool settled = false;
        for (const TargetBox& b : briefing_targets_step(*map, f, settled))
            scene::draw_rect_hall(b.x1, b.y1, b.x2, b.y2, b.colour);

        // Counted up before use, so the first frame draws the window with 1. The frame limit ends
        // the loop long before the wrap at 10000.
        window_counter = (window_counter + 1) % 10000;
        // Typing waits until the window reports itself drawn, and its own count leaves out the
        // frames spent growing.
        if (text_window_draw(kWindow, window_counter, kOutline, kShadow))
            text_window_type(kWindow, description->text, description->closing, window_counter - kWindowGrowFrames,
                             kText, kVisited);

        if (text->count > 0)
            for (const BandLine& l : briefing_band_step(*text)) {
                // The shadow goes first, one pixel right and down, so that the coloured text lies
                // on top of it.
                scene::hangul_string_draw(21, l.y + 1, text->lines[l.line], kShadow);
                scene::hangul_string_draw(20, l.y, text->lines[l.line], kOutline);
            }
        backbuf_present();

        // F10 and 'D' give the same code; Space too ends the briefing.
        const int key = hall_read_key();
        if (key >= 0 && ((key & 0xFF) == 68 || (key & 0xFF) == 32)) break;
        if (settled) scene::sfx_play_hall(127, 0, point_sound);
        // f runs from 0 up to and including the limit, so an untouched briefing shows 3001 frames.
        if (++f > kBriefingFrameLimit) break;
        scene::dac_pulse_14();
    }

    scene::sfx_play_hall(127, 0, move_sound);
    // Map strip first, then the line: the reverse of the opening, in both the order and the
    // direction of i.
    for (int32_t i = 5; i >= 0; --i) present_frames_map(i);
    for (int32_t i = 5; i >= 0; --i) present_frames_line(i);
    sample_free_safely(point_sound);
    sample_free_safely(move_sound);
    delete map;
    delete text;

    scene::palette_file_load("hall.pal");
    // Cleared after the hall's palette is loaded and before the 32 fade steps, so that they begin
    // with every entry at 0.
    for (uint8_t& c : fade_palette) c = 0;
    scene::picture_load_bmp("hall.dat");
    if (scene::workbuf) backbuf_copy_in(scene::workbuf);
    for (int i = 0; i < 32; ++i) {
        scene::palette_fade_step2();
        backbuf_present();
    }
    scene::hangul_fonts_load_named_hall("HXBHAN.FON", "ENG.FON");
    palette_fade_step();
}
