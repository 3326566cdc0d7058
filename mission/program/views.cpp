/*
 * Draws one frame in two stages: draw_view builds the scene for view_mode in the back buffer, then
 * frame_finish adds the map and presents it. The cockpit and missile views share one scene seen
 * along the aircraft's own angles. The four look views keep the aircraft's position but take their
 * angles from saved_view. Both paths use the same helpers for the object lists and the particle
 * and explosion pools.
 */
#include "mission/program/views.h"

#include "engine/base/draw2d.h"
#include "engine/base/image.h"
#include "engine/base/screen.h"
#include "engine/render/model.h"
#include "engine/render/sky.h"
#include "engine/render/smoke.h"
#include "engine/base/sprite.h"
#include "engine/render/terrain.h"
#include "engine/base/zbuf.h"
#include "mission/objects/entity.h"
#include "mission/objects/gun_sprites.h"
#include "mission/objects/particles.h"
#include "mission/program/cockpit_overlay.h"
#include "mission/program/hud.h"
#include "mission/program/mission_state.h"
#include "engine/base/scan_codes.h"
#include "mission/program/tactical_map.h"

// Missions outside 2..5 get 0 and never index the table; mission 4 reads entry 2, which is 73.
int32_t mission_clear_colour(int32_t m) {
    static const int32_t table[4] = {70, 0, 73, 0};
    return (m >= 2 && m <= 5) ? table[m - 2] : 0;
}

namespace {

struct Cam {
    int32_t x, y, z, heading, roll, pitch;
};

void terrain_switch(MissionState& s) {
    if (s.key(sc::kF1) && s.key(sc::k1)) s.terrain_visible = (s.terrain_visible + 1) % 2;
}

// Objects at exactly 0 hit points are gone and skipped; negative ones are dying and still drawn.
// The draw call comes before the sprite because the sprite is placed by the screen position that
// drawing leaves in the object.
void draw_list(MissionState& s, bool ground, const Cam& c, bool dying_sprites) {
    Entity* const* list = ground ? s.ground_objects : s.air_objects;
    const int32_t count = ground ? s.ground_count : s.air_count;
    for (int32_t i = 0; i < count && i < CombatWorld::kListMax; ++i) {
        Entity* e = list[i];
        if (!e || e->hit_points == 0) continue;
        e->draw(c.x, c.y, c.z, c.heading, c.roll, c.pitch, target_marker_range(), target_label_range());
        if (dying_sprites && e->screen_position.z > 1 && e->hit_points < 0) {
            const int32_t k = dying_image_index(s, e->hit_points);
            if (k >= 0)
                sprite_draw_scaled(s.images[k], e->screen_x(), e->screen_y(), e->screen_position.z / 10,
                                   sprite_default_buffer());
        }
    }
}

void draw_pools(MissionState& s, const Cam& c) {
    for (Particle* p : s.particles)
        if (p) p->draw(c.x, c.y, c.z, c.heading, c.roll, c.pitch);
    for (Explosion* e : s.explosions)
        if (e) e->draw(c.x, c.y, c.z, c.heading, c.roll, c.pitch);
}

// Sky, terrain, both lists, gun flash, pools and smoke: the cockpit scene,
// which the missile camera shares.
void cockpit_scene(MissionState& s) {
    // The shake is added to the camera pitch only, so the aircraft's own pitch stays unchanged.
    const Cam c{s.position.x, s.position.y, s.position.z, s.heading, s.roll, s.pitch + s.shake};
    if (s.sky) sky_draw(s.sky, c.x, c.y, c.z, c.heading, c.roll, c.pitch);
    terrain_switch(s);
    zbuf_clear();
    if (s.terrain_visible != 0) s.draw_world(c.x, c.y, c.z, c.heading, c.roll, c.pitch);
    draw_list(s, true, c, false);
    // The air objects cover a few rows: theirs are cleared as they draw.
    zbuf_clear_on_use();
    draw_list(s, false, c, false);
    // The puffs do not shake.
    auto effects = [&s] {
        effects_draw(s.position.x, s.position.y, s.position.z, s.heading, s.roll, s.pitch, s.params.effects_rise);
    };
    // The smoke is drawn exactly once, either before the gun flash and pools or after them, as the
    // stage's parameter says.
    if (s.params.effects_first) effects();
    if (s.gun_sprites) gun_sprites_draw(*s.gun_sprites);
    draw_pools(s, c);
    if (!s.params.effects_first) effects();
}

}  // namespace

// Maps negative hit points to a frame by one of two rules. With burst_at_hit_points set, -16 gives
// image 0 and -1 gives image 15. Otherwise -1 gives kLastFrame and each point lower gives the
// frame before it.
int32_t dying_image_index(const MissionState& s, int32_t hit_points) {
    int32_t k = hit_points + 16;
    if (!s.params.burst_at_hit_points) {
        // The fireball frames, growing as the object dies.
        k = Explosion::kLastFrame + 1 + hit_points;
        // Deeply negative hit points hold the first frame until the count climbs into range.
        if (k < Explosion::kFirstFrame) k = Explosion::kFirstFrame;
        if (k > Explosion::kLastFrame) k = Explosion::kLastFrame;
    }
    // A number the image file did not supply names nothing.
    return (k >= 0 && k < s.image_count && k < CombatWorld::kImages && s.images[k]) ? k : -1;
}

void cockpit_view_draw(MissionState& s) {
    cockpit_scene(s);
    hud_draw(s.position, s.heading, s.roll, s.pitch - 15, s.speed, s.fuel, s.top_speed, s.shake, s.target_bearing);
    put_pixel(320, 160, 17);
    cockpit_overlay_draw(s);
}

void missile_view_draw(MissionState& s) {
    cockpit_scene(s);
    const int f = s.followed_missile;
    // With no valid missile to follow, the view is the plain cockpit scene without the HUD or
    // overlay.
    if (f >= 0 && f < s.missile_count && f < MissionState::kMaxMissiles && s.missiles[f]) {
        int32_t h = 0, w = 0, d = 0;
        // The model's place is constant and does not follow the missile's position; only its kind
        // comes from the missile. It turns 10 degrees for each count of frame_counter, so 36
        // counts make a full turn.
        model_draw(&h, &w, &d, 0, 300, -50, 0, 0, 0, 0, (10 * s.frame_counter) % 360, 0, s.missiles[f]->weapon_kind);
    }
}

void outside_view_draw(MissionState& s) {
    const Cam c{s.position.x, s.position.y, s.position.z, s.saved_view.heading, s.saved_view.roll, s.saved_view.pitch};
    if (s.sky) sky_draw(s.sky, c.x, c.y, c.z, c.heading, c.roll, c.pitch);
    s.draw_world(c.x, c.y, c.z, c.heading, c.roll, c.pitch);
    // Clearing after the world drops any depth it left, so terrain does not hide the objects drawn
    // next.
    zbuf_clear();
    draw_list(s, true, c, true);
    draw_list(s, false, c, true);
    // Spent missiles, whose life is counting up from a negative value, are still drawn; only life
    // 0 is skipped.
    for (int i = 0; i < s.missile_count && i < MissionState::kMaxMissiles; ++i)
        if (s.missiles[i] && s.missiles[i]->life != 0)
            s.missiles[i]->missile_draw(c.x, c.y, c.z, c.heading, c.roll, c.pitch);
    draw_pools(s, c);
    put_pixel(320, 160, 17);
}

void draw_view(MissionState& s) {
    switch (s.view_mode) {
    case kViewCockpit: cockpit_view_draw(s); break;
    case kViewMissile: missile_view_draw(s); break;
    case kViewLookAround:
    case kViewRight:
    case kViewLeft:
    case kViewBack: outside_view_draw(s); break;
    default: break;
    }
}

void frame_finish(MissionState& s, int32_t mission_number) {
    // counter_wrap must not be zero, as it is the divisor here.
    s.frame_counter = (s.frame_counter + 1) % s.params.counter_wrap;
    // The map has to go into the back buffer before the present to show in this frame.
    if (s.key(sc::kCapsLock)) tactical_map(s, mission_number);
    backbuf_present();
}
