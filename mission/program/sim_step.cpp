/*
 * Advances the mission in fixed steps, handing each one to the code of the current view.
 * saved_view changes its role with the view: in the missile view it keeps the aircraft's pose
 * while the state's own pose follows the missile, and in the look views it holds the camera while
 * the state keeps the aircraft. Leaving the missile view therefore needs restore_aircraft, and
 * leaving a look view copy_aircraft; exchanging them would lose the aircraft's real pose. A newly
 * chosen view gets its first step the next time round.
 */
#include "mission/program/sim_step.h"

#include "engine/base/zbuf.h"
#include "mission/program/combat_bridge.h"
#include "mission/program/flight.h"
#include "mission/program/object_steps.h"
#include "engine/base/scan_codes.h"
#include "mission/program/weapons.h"

// step_loop calls this outside simulation_step, so fuel falls in any view and also while P has
// paused the steps. With a period of 250 and steps of 0.06 seconds one unit lasts 15 seconds. The
// wrap from 3599 to 0 counts as a multiple too, just 100 slots after 3500.
void fuel_tick(MissionState& s) {
    s.fuel_clock = (s.fuel_clock + 1) % s.params.counter_wrap;
    if (s.fuel_clock % s.params.fuel_period == 0) s.fuel -= 1;
}

void step_loop(MissionState& s, int32_t n) {
    // Both ends count: n = 0 runs one slot and n = 3 runs four.
    for (int32_t i = 0; i <= n; ++i) {
        fuel_tick(s);
        simulation_step(s);
    }
}

void simulation_step(MissionState& s) {
    // Read before the pause test, otherwise P could not end a pause.
    if (s.take_key(sc::kP)) s.paused = (s.paused + 1) % 2;
    if (s.paused != 0) return;
    switch (s.view_mode) {
    case kViewCockpit: cockpit_step(s); break;
    case kViewMissile: missile_view_step(s); break;
    case kViewLookAround: outside_view_step(s); break;
    case kViewRight:
    case kViewLeft:
    case kViewBack: side_view_step(s); break;
    default: break;
    }
}

void copy_aircraft(MissionState& s) {
    s.saved_view.heading = s.heading;
    s.saved_view.roll = s.roll;
    s.saved_view.pitch = s.pitch;
    s.saved_view.position = s.position;
}

void restore_aircraft(MissionState& s) {
    s.heading = s.saved_view.heading;
    s.roll = s.saved_view.roll;
    s.pitch = s.saved_view.pitch;
    s.position = s.saved_view.position;
}

int32_t side_view_heading(int32_t mode, int32_t heading) {
    switch (mode) {
    case kViewRight: return rem360(heading + 90);
    case kViewLeft: return rem360(heading - 90);
    default: return -heading;
    }
}

static void to_side_view(MissionState& s, int32_t mode) {
    s.view_mode = mode;
    copy_aircraft(s);
    // copy_aircraft writes the heading too, so the side heading has to come after it.
    s.saved_view.heading = side_view_heading(mode, s.heading);
}

void particle_age_step(MissionState& s) { particles_age(s); }

void shake_step(MissionState& s) {
    if (s.shake > 0) s.shake -= 1;
}

void view_keys(MissionState& s) {
    if (s.take_key(sc::kF6)) interlace = (interlace + 1) % 2;
    if (s.take_key(sc::kF7)) {
        if (first_drawn_row == 0) {
            first_drawn_row = 20;
            last_drawn_row = 320;
        } else {
            first_drawn_row = 0;
            last_drawn_row = 399;
        }
    }
}

void cockpit_view_mode_keys(MissionState& s) {
    if (s.key(sc::kF2)) to_side_view(s, kViewRight);
    if (s.key(sc::kF3)) to_side_view(s, kViewLeft);
    if (s.key(sc::kF4)) to_side_view(s, kViewBack);
    // Without a live missile F5 selects the cockpit, which also cancels a side view chosen just
    // above.
    if (s.take_key(sc::kF5) && s.view_mode != kViewMissile) {
        const int m = first_live_missile(s);
        if (m >= 0) {
            s.view_mode = kViewMissile;
            copy_aircraft(s);
            s.followed_missile = m;
        } else {
            s.view_mode = kViewCockpit;
        }
    }
    // Tested last, so Tab wins over the keys above. It is read without being cleared, because
    // outside_view_step keeps this view for as long as the key is held.
    if (s.key(sc::kTab)) {
        s.view_mode = kViewLookAround;
        copy_aircraft(s);
        s.saved_view.roll = 0;
    }
}

void cockpit_step(MissionState& s) {
    // Cleared before the objects are stepped, so that take_lock_marker can succeed once in this
    // step.
    lock_marker_drawn = 0;
    nearest_target_reset(s);
    particle_age_step(s);
    shake_step(s);
    gun_hit_step(s);
    missile_step(s, true);
    object_list_step(s, /*ground=*/true);
    object_list_step(s, /*ground=*/false);
    s.after_object_steps();
    target_bearing_step(s);
    levelling_step(s);
    s.previous_arrow_key = s.arrow_key;
    view_keys(s);
    flight_controls_step(s);
    gun_heat_step(s);
    weapon_fire_step(s);
    weapon_select_step(s);
    // While flight_step and its warnings run, this holds the place before the move; afterwards it
    // is set to the new one.
    s.last_position = s.position;
    flight_step(s);
    flight_step_warnings(s);
    s.last_position = s.position;
    cockpit_view_mode_keys(s);
}

void camera_follow_step(MissionState& s) {
    const MissilePose m = missile_pose(s, s.followed_missile);
    if (m.life > 0) {
        s.position = m.position;
        s.heading = m.heading + 90;
        s.roll = m.roll;
        s.pitch = m.pitch;
    } else if (s.view_mode != kViewCockpit) {
        // Changing the mode here makes the restore happen once: F1 or F5 in the same step then
        // finds the cockpit already set.
        s.view_mode = kViewCockpit;
        restore_aircraft(s);
    }
}

void missile_view_step(MissionState& s) {
    gun_hit_step(s);
    missile_step(s, false);
    object_updates(s, s.position);
    camera_follow_step(s);
    if (s.take_key(sc::kF1) && s.view_mode != kViewCockpit) {
        s.view_mode = kViewCockpit;
        restore_aircraft(s);
    }
    if (s.take_key(sc::kF5) && s.view_mode != kViewCockpit) {
        s.view_mode = kViewCockpit;
        restore_aircraft(s);
    }
}

static void look_view_common(MissionState& s) {
    missile_step(s, false);
    object_updates(s, s.position);
    coasting_step(s);
    look_keys_step(s);
}

void outside_view_step(MissionState& s) {
    look_view_common(s);
    if (!s.key(sc::kTab)) {
        s.view_mode = kViewCockpit;
        copy_aircraft(s);
    }
}

void side_view_step(MissionState& s) {
    // The mode at entry serves the tests at the end: even after F1 has set the cockpit, a held F2,
    // F3 or F4 can still pick another side view.
    const int32_t mode = s.view_mode;
    // Taken anew from the aircraft in each step, so the view turns with it while it flies on.
    s.saved_view.heading = side_view_heading(mode, s.heading);
    s.saved_view.roll = s.roll;
    s.saved_view.pitch = s.pitch;
    look_view_common(s);
    if (s.take_key(sc::kF1)) {
        s.view_mode = kViewCockpit;
        copy_aircraft(s);
    }
    if (mode != kViewRight && s.key(sc::kF2)) to_side_view(s, kViewRight);
    if (mode != kViewLeft && s.key(sc::kF3)) to_side_view(s, kViewLeft);
    if (mode != kViewBack && s.key(sc::kF4)) to_side_view(s, kViewBack);
}
