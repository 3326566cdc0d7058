/*
 * Plays one film as a shooting scene: each frame it decodes a film picture, judges the shot, draws
 * targets, tracer, HUD and cockpit over it, presents the result and only then reads the input for
 * the next frame. hit_test works on the screen positions that target_draw last stored in the
 * targets, and a destroyed target turns into an explosion through its hit_frame. The two target
 * counters add up from scene to scene. Crosshair, gun state and images are shared with the setup
 * code, so scene_init must have run.
 */
#include "filmstage/shoot_scene.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/image.h"
#include "engine/base/keyboard.h"
#include "engine/base/scan_codes.h"
#include "engine/base/sound.h"
#include "film/display.h"
#include "film/fli.h"
#include "film/play.h"
#include "film/vscreen.h"
#include "filmstage/palette.h"
#include "filmstage/screen.h"
#include "filmstage/setup.h"
#include "filmstage/stage_render.h"
#include "platform/pc.h"
#include "scene/draw.h"
#include "scene/picture.h"
#include "scene/store.h"

namespace stage {

int32_t targets_total = 0, targets_destroyed = 0;
int32_t tracer_side = 0;
ModSample* background_sample = nullptr;

const int kChordKeys[5] = {sc::kCtrl, sc::kAlt, sc::kK, sc::kT, sc::kL};

namespace {

constexpr int kFilmRowsFrom = 10 * 320;
constexpr int kFilmRowBytes = 150 * 320;

// The stages' form with the scene's fades: no tick waits, every step written
// at the next retrace and seen with the next frame, the fade to white a level
// a step.
film::FilmForm scene_form() {
    film::FilmForm form = film::stage_form();
    form.fade_ticks = false;
    form.fade_steps_shown = false;
    form.white_fade_step = 1;
    form.own_background = background_sample;
    return form;
}

bool slot_has_model(int32_t kind) {
    // kind is used as an array index, so its range is tested first; a slot without face_uvs counts
    // as empty.
    return kind >= 0 && kind < scene::kSceneSlots && scene::scene_models[kind].face_uvs;
}

bool chord_held() {
    for (int k : kChordKeys)
        if (!KeyState[k]) return false;
    return true;
}

void target_draw(SceneTarget& t, int32_t f, const SceneRules& rules) {
    const int32_t offset = f - t.start_frame;
    if (rules.keys == KeyStore::Array200 && offset >= kArrayKeys - 1) return;
    const TargetKey* k = t.key_at(offset, rules.keys);
    if (!k) return;
    if (t.hit_frame > 0 && t.hit_frame <= f) {
        // A hit at frame 50 shows explosion pictures 0 to 9 in frames 50 to 59, and then the
        // target is no longer drawn. The explosion keeps following the path, as k is still the key
        // for the current frame.
        const int32_t e = f - t.hit_frame;
        if (e >= kExplosionFrames) return;
        int32_t x, y, d;
        point_project(&x, &y, &d, k->x, k->y, k->z, 0, 0, 0);
        t.screen_x = x + kStageCentreX;
        t.screen_y = kStageCentreY - y;
        explosion_draw(explosion_frames[e], t.screen_x, t.screen_y, d);
        return;
    }
    // A target whose kind names no model keeps its marker where it was.
    if (slot_has_model(t.kind)) {
        int32_t x = 0, y = 0, d = 0;
        model_render(backbuf(), &x, &y, &d, k->x, k->y, k->z, 0, 0, 0, k->rx, k->ry, k->rz, t.kind);
        t.screen_x = x + kStageCentreX;
        t.screen_y = kStageCentreY - y;
    }
    scene::sprite_draw_modes(scene_images[25], t.screen_x, t.screen_y, 0, nullptr);
}

}  // namespace

int32_t explosion_scale(int32_t depth) {
    // Nearer means bigger: depth 480 gives 100, the picture's own size, depth 230 gives 50, double
    // size, and any depth under 35 gives 10, ten times the size.
    const int32_t s = depth / 5 + 4;
    return s < 10 ? 10 : s;
}

void explosion_draw(const ImageSlot* image, int32_t x, int32_t y, int32_t depth) {
    uint8_t* buf = backbuf();
    if (!buf || !image || !image->data || image->width <= 0 || image->height <= 0) return;
    const int64_t w = image->width, h = image->height;
    // size has to cover four bytes besides the w * h pixels; a shorter image is skipped.
    if (int64_t(image->size) - 4 < w * h) return;
    const int64_t s = explosion_scale(depth);
    // Screen columns step through image rows and screen rows through image columns, which is why
    // dw comes from h. q is the step in 1/65536 of a pixel: a 64 x 48 image at s = 50 covers 96 x
    // 128 pixels with q = 32767, and the last screen column, 95, reads image row 47.
    const int64_t dw = h * 100 / s, dh = w * 100 / s;
    const int64_t left = x - dw / 2, top = y - dh / 2;
    const int64_t q = s * 65535 / 100;
    const uint8_t* px = image->pixels();
    for (int64_t b = top < 0 ? -top : 0; b < dh && top + b < kStageHeight; ++b) {
        const int64_t col = b * q / 65536;
        if (col >= w) break;
        uint8_t* row = buf + (top + b) * kStageWidth;
        for (int64_t a = left < 0 ? -left : 0; a < dw && left + a < kStageWidth; ++a) {
            const int64_t r = a * q / 65536;
            if (r >= h) break;
            const uint8_t p = px[r * w + col];
            if (p) row[left + a] = p;
        }
    }
}

int hit_test(SceneTarget* targets, int n, int32_t f, const SceneRules& rules) {
    int hits = 0;
    for (int i = 0; i < n; ++i) {
        SceneTarget& t = targets[i];
        if (!t.active(f) || firing != 1) continue;
        // The distance is across plus down, which makes a diamond: 12 and 7 off (19) is a hit, 10
        // and 10 (20) a miss. One shot can hit several overlapping targets.
        if (std::abs(int64_t(crosshair_x) - t.screen_x) + std::abs(int64_t(crosshair_y) - t.screen_y) >= 20) continue;
        // An armoured target explodes on the hit that takes its points to 0.
        if (!(rules.armour && t.kind == 2) || --t.hit_points == 0) t.hit_frame = f;
        sfx_slot_play(kHitSlot);
        ++hits;
    }
    return hits;
}

void gun_fire_draw() {
    sfx_slot_play(kGunSlot);
    // The side flips before it is used, so from the starting 0 the first tracer comes from the
    // left edge.
    tracer_side = (tracer_side + 1) % 2;
    uint8_t* buf = backbuf();
    const int32_t tip_y = crosshair_y + 2;
    if (tracer_side == 1) {
        const int32_t tip_x = crosshair_x - 9;
        const int32_t xs1[3] = {0, 30, tip_x}, ys1[3] = {160, 190, tip_y};
        const int32_t xs2[3] = {5, 25, tip_x}, ys2[3] = {165, 185, tip_y};
        stage_poly_flat(buf, xs1, ys1, 3, 6);
        stage_poly_flat(buf, xs2, ys2, 3, 5);
    } else {
        const int32_t tip_x = crosshair_x + 9;
        const int32_t xs1[3] = {320, 290, tip_x}, ys1[3] = {160, 190, tip_y};
        const int32_t xs2[3] = {315, 295, tip_x}, ys2[3] = {165, 185, tip_y};
        stage_poly_flat(buf, xs1, ys1, 3, 6);
        stage_poly_flat(buf, xs2, ys2, 3, 5);
    }
}

int shoot_scene_run(const char* film_name, const char* path, int32_t flag_word, const SceneRules& rules) {
    const film::FilmForm form = scene_form();
    const uint32_t flags = uint32_t(flag_word) & form.honoured;
    const uint32_t delay = film::film_frame_time(form, flags);
    int result = 1;
    int32_t f = 0;
    TargetPaths paths = targets_read(path, rules.keys);
    // A missing path file counts as a scene played through, so the chain goes on and no targets
    // are added.
    if (!paths.opened) return 1;
    targets_total += paths.count;
    const int n = paths.count;
    SceneTarget* targets = paths.targets.data();

    film::vga_fill_planes(0);
    film::fli_alloc();
    const bool open = film::fli_open(film_name, 1) == 0;
    film::vga_fill_planes(0);
    uint8_t* buf = backbuf();
    std::memset(buf, 0, 64000);

    uint8_t saved_palette[768] = {};
    while (open) {
        const uint32_t t0 = pc::clock_hundredths();
        film::film_background_restart(form);
        film::fli_step();
        if (f == 0) {
            palette_read("myp.pal");
            palette_show_range(0, 31);
            palette_show_range(212, 255);
        }
        film::film_frame_fades(f, flags, form, saved_palette, film::stage_backbuf_present);
        if (!film::fli.playing) break;
        if (KeyState[sc::kF10]) {
            result = 0;
            break;
        }
        std::memset(buf, 0, kFilmRowsFrom);
        std::memcpy(buf + kFilmRowsFrom, film::fli.picture + kFilmRowsFrom, kFilmRowBytes);
        hit_test(targets, n, f, rules);
        // Depths left from the last frame would hide targets that have since moved further away.
        stage_zbuf_clear();
        for (int i = 0; i < n; ++i)
            if (targets[i].active(f)) target_draw(targets[i], f, rules);
        if (firing == 1) gun_fire_draw();
        stage_hud_draw(1000, 0, 0, 80, 100, 180, 0);
        scene::sprite_draw_modes(scene_images[24], crosshair_x, crosshair_y, 1, nullptr);
        scene::sprite_draw_modes(cockpit_panel, 319, 199, 5, nullptr);
        if ((f & 1) && scene_images[11]) scene::sprite_draw_modes(scene_images[11], 101, 181, 1, nullptr);
        // One column per unit of heat from x = 85, the colour going up by one every 15 columns:
        // heat 44 draws 15 in colour 2, 15 in 3 and 14 in 4.
        for (int32_t i = 0; i < gun_heat; ++i) scene::draw_line_hall(85 + i, 156, 85 + i, 158, 2 + i / 15);
        if (gun_heat > 30) scene::sprite_draw_modes(scene_images[10], 105, 158, 1, nullptr);
        if (chord_held()) {
            // The closing count takes a hit_frame of 0 or more as destroyed, so 1 is enough to
            // mark a target; result stays 1 and the chain goes on.
            for (int i = 0; i < n; ++i) targets[i].hit_frame = 1;
            break;
        }
        film::film_frame_wait(t0, delay);
        film::stage_backbuf_present();
        ++f;
        scene_input();
    }

    film::film_closing_fades(flags, form);
    film::fli_free();
    for (int i = 0; i < n; ++i)
        if (targets[i].hit_frame >= 0) ++targets_destroyed;
    return result;
}

}  // namespace stage
