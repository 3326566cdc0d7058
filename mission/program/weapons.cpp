#include "mission/program/weapons.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/screen.h"
#include "engine/base/trig.h"
#include "engine/render/smoke.h"
#include "mission/objects/entity.h"
#include "mission/objects/gun_sprites.h"
#include "mission/objects/mover.h"

namespace {

// A key of the control settings (their defaults without a record).
int32_t control_key(const MissionState& s, int index) {
    return s.control_setup ? s.control_setup->key[index] : kControlDefaults[ControlSetup::kOptions + index];
}

int32_t list_count(const MissionState& s, bool ground) {
    return std::clamp(ground ? s.ground_count : s.air_count, 0, int32_t(CombatWorld::kListMax));
}

Entity* list_entry(const MissionState& s, bool ground, int32_t i) {
    return ground ? s.ground_objects[i] : s.air_objects[i];
}

int32_t missiles_in_rack(const MissionState& s) {
    return std::clamp(s.missile_count, 0, int32_t(MissionState::kMaxMissiles));
}

int32_t max_axis(const Vec3& v) {
    const int64_t m = std::max({std::llabs(int64_t(v.x)), std::llabs(int64_t(v.y)), std::llabs(int64_t(v.z))});
    return int32_t(std::min<int64_t>(m, INT32_MAX));
}

// One missile against one list: the first object it hits ends the scan.
// True when it hit something.
bool missile_hits_list(MissionState& s, PlayerMissile& m, bool ground, int32_t radius, int32_t damage, bool jolt) {
    for (int32_t i = 0; i < list_count(s, ground); ++i) {
        Entity* e = list_entry(s, ground, i);
        if (!e) continue;
        const Vec3 point = m.position;
        const int32_t r = e->hit_test_point(point, radius, damage);
        if (r == 0) continue;
        if (r == 2 && s.params.hits_count_targets) s.targets_left -= 1;
        m.life = -10;
        if (jolt) blast_jolt(s, *e);
        return true;
    }
    return false;
}

// Homing, move, life, smoke and the fall below the lowest ground.
void missile_flight(MissionState& s, PlayerMissile& m) {
    if (m.target_entity) {
        const Entity& t = *m.target_entity;
        const float dx = float(int32_t(uint32_t(t.position.x) - uint32_t(m.position.x)));
        const float dy = float(int32_t(uint32_t(t.position.y) - uint32_t(m.position.y)));
        const int32_t dz = int32_t(uint32_t(t.position.z) - uint32_t(m.position.z));
        const float c = cos_f(m.heading), sn = sin_f(m.heading);
        m.local_target.x = static_cast<int32_t>(c * dx + sn * dy);
        m.local_target.y = static_cast<int32_t>(c * dy - sn * dx);
        if (m.local_target.y < 0) m.heading += m.turn_rate;
        if (m.heading > 180) m.heading -= 360;
        if (m.local_target.y > 0) m.heading -= m.turn_rate;
        if (m.heading < -180) m.heading += 360;
        if (dz > 0) m.pitch -= 1;
        if (dz < 0) m.pitch += 1;
        m.pitch = std::clamp(m.pitch, -85, 85);
    }
    m.missile_velocity(m.velocity, m.heading, m.roll, m.pitch);
    vec3_add(m.position, m.velocity);
    m.life -= 1;
    if (m.smoke_count < 6) {
        const int32_t k = std::clamp(m.smoke_kind, 0, 3);
        effect_spawn(m.position.x, m.position.y, m.position.z, s.params.smoke_colour[k]);
    }
    m.smoke_count += 1;
    if (m.position.z < -5120) m.missile_expire();
}

}  // namespace

void gun_heat_step(MissionState& s) {
    if (s.key(control_key(s, ControlSetup::kGun))) {
        if (s.gun_heat >= s.gun_heat_limit) return;
        s.gun_heat += 1;
        s.play_sample(kSampleGun);
        if (s.gun_sprites) s.gun_sprites->start_tracer();
        shots_fired += 1;
    } else if (s.gun_heat > 0) {
        s.gun_heat -= 1;
    }
}

void gun_hit_step(MissionState& s) {
    if (!s.gun_sprites || !s.gun_sprites->at_hit_frame()) return;
    for (bool ground : {false, true}) {
        for (int32_t i = 0; i < list_count(s, ground); ++i) {
            Entity* e = list_entry(s, ground, i);
            if (!e) continue;
            const int32_t r = e->hit_by_gun(1);
            if (r == 0) continue;
            if (r == 2 && s.params.hits_count_targets) s.targets_left -= 1;
            break;
        }
    }
}

void weapon_select_step(MissionState& s) {
    if (s.take_key(control_key(s, ControlSetup::kNextWeapon))) s.weapon_selection = (s.weapon_selection + 1) % 4;
}

Entity* take_lock(MissionState& s) {
    for (bool ground : {true, false}) {
        for (int32_t i = 0; i < list_count(s, ground); ++i) {
            Entity* e = list_entry(s, ground, i);
            if (e && e->hit_points > 0 && e->lockable) {
                e->lockable = 0;
                return e;
            }
        }
    }
    return nullptr;
}

void weapon_fire_step(MissionState& s) {
    if (!s.take_key(control_key(s, ControlSetup::kMissile))) return;
    const int32_t w = s.weapon_selection;
    if (w < 0 || w > 3 || s.ammunition[w] <= 0) return;
    Entity* target = take_lock(s);
    int32_t index = -1;
    for (int32_t i = 0; i < missiles_in_rack(s); ++i)
        if (s.missiles[i] && s.missiles[i]->life <= 0) {
            index = i;
            break;
        }
    if (index < 0) return;
    PlayerMissile& m = *s.missiles[index];
    s.play_sample(kSampleMissile);
    const int32_t side = (index & 1) ? 50 : -50;
    rotate_points(&s.launch_offset.x, &s.launch_offset.y, &s.launch_offset.z, side, 0, s.params.launch_offset_z,
                  s.heading, s.roll, s.pitch);
    m.position =
        Vec3{s.position.x + s.launch_offset.x, s.position.y + s.launch_offset.y, s.position.z + s.launch_offset.z};
    m.heading = s.heading - 90;
    m.roll = s.roll;
    m.pitch = s.pitch;
    const WeaponRecord& rec = s.weapons[w];
    m.weapon_kind = rec.kind;
    m.life = rec.life;
    m.speed = rec.speed;
    m.turn_rate = rec.turn_rate;
    m.smoke_count = 0;
    m.smoke_kind = w;
    m.target_entity = target;
    m.damage = 100 * w + 50;
    m.hit_radius = 100 * w + 200;
    // A load at or above the aircraft's capacity leaves it no speed, never a
    // negative one (which would fly it backwards).
    s.top_speed = std::max(top_speed_for_load(mission_load(s)), 0);
    s.ammunition[w] -= 1;
    s.raise_warning(kWarnFire, 10);
    shots_fired += 1;
}

void blast_jolt(MissionState& s, const Entity& e) {
    s.blast_offset = Vec3{int32_t(uint32_t(e.position.x) - uint32_t(s.last_position.x)),
                          int32_t(uint32_t(e.position.y) - uint32_t(s.last_position.y)),
                          int32_t(uint32_t(e.position.z) - uint32_t(s.last_position.z))};
    if (max_axis(s.blast_offset) >= 2500) return;
    // Which side of the sight the object was on at its last drawing.  That
    // drawing left its place either in pixels (when it showed the marker or
    // the object was dying) or relative to the view centre with y up; the
    // side is taken from the pixels in both cases, so a blast left of the
    // sight turns the same way whichever form the drawing left.
    const bool left = e.screen_x() < viewport.centre_x;
    const bool below = e.screen_y() > 160;
    s.heading += left ? 10 : -10;
    if (below) {
        s.pitch += 10;
        if (s.pitch > 90) s.pitch -= 10;
    } else {
        s.pitch -= 10;
        if (s.pitch < -90) s.pitch += 10;
    }
}

void missile_step(MissionState& s, bool cockpit) {
    for (int32_t i = 0; i < missiles_in_rack(s); ++i) {
        PlayerMissile* mp = s.missiles[i];
        if (!mp) continue;
        PlayerMissile& m = *mp;
        if (m.life == 0) continue;
        if (m.life < 0) {
            m.life += 1;
            // In the cockpit a spent missile only counts back; in the other
            // views it still strikes what it passes through.
            if (cockpit) continue;
        } else {
            missile_flight(s, m);
        }
        const int32_t radius = cockpit ? m.hit_radius : s.params.other_view_hit_radius;
        const int32_t damage = cockpit ? m.damage : s.params.other_view_damage;
        missile_hits_list(s, m, false, radius, damage, cockpit);
        missile_hits_list(s, m, true, radius, damage, cockpit);
    }
}
