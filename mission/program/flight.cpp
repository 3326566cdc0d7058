/*
 * Turns held arrow and throttle keys into heading, roll, pitch and speed, then moves the aircraft
 * by the velocity those angles give. The cockpit move and the look-view coast share move_and_limit
 * and differ in pitch offset, climb divisor and height limits. Angles are whole degrees, with
 * heading and roll wrapped back into -180..180.
 */
#include "mission/program/flight.h"

#include "engine/base/scan_codes.h"

Vec3 body_velocity(int32_t speed, int32_t heading, int32_t roll, int32_t pitch) {
    int32_t x = 0, y = 0, z = 0;
    rotate_points(&x, &y, &z, 0, speed, 0, heading, roll, pitch);
    return Vec3{x, y, z};
}

// Brings roll one degree nearer 0 a call. The tests run in sequence, so a roll of -1 becomes 0 and
// clears the flag in the same call.
void levelling_step(MissionState& s) {
    if (s.levelling == 1) {
        if (s.roll < 0) s.roll += 1;
        if (s.roll > 0) s.roll -= 1;
        if (s.roll == 0) s.levelling = 0;
    }
}

// Past 90 either way, pitch goes back to its value before the step, and roll and heading turn by
// half a circle. Pitch 90 plus 2 gives 92: pitch returns to 90, roll 0 becomes -180 and heading 30
// becomes -150. Holding Up then lowers pitch, since the roll is outside -90..90, and the loop goes
// on.
static void loop_flip(MissionState& s) {
    if (s.pitch < -90 || s.pitch > 90) {
        s.pitch = s.saved_pitch;
        s.roll += (s.roll < 0) ? 180 : -180;
        s.heading += (s.heading < 0) ? 180 : -180;
    }
}

void flight_controls_step(MissionState& s) {
    const int32_t t = s.turn_step;
    // Only the first held arrow acts.
    if (s.key(sc::kLeft)) {
        s.heading -= t;
        // Within 20 degrees of level the bank stops at 20; a steeper roll, as after a loop, goes
        // on turning without that limit.
        if (s.roll >= -20 && s.roll <= 20) {
            s.roll -= t;
            if (s.roll < -20) s.roll = -20;
        } else {
            s.roll -= t;
        }
        s.arrow_key = sc::kLeft;
    } else if (s.key(sc::kRight)) {
        s.heading += t;
        if (s.roll >= -20 && s.roll <= 20) {
            s.roll += t;
            if (s.roll > 20) s.roll = 20;
        } else {
            s.roll += t;
        }
        s.arrow_key = sc::kRight;
    } else if (s.key(sc::kUp)) {
        s.saved_pitch = s.pitch;
        s.pitch += (s.roll > -90 && s.roll < 90) ? t : -t;
        loop_flip(s);
        s.arrow_key = sc::kUp;
    } else if (s.key(sc::kDown)) {
        s.saved_pitch = s.pitch;
        s.pitch += (s.roll > -90 && s.roll < 90) ? -t : t;
        loop_flip(s);
        s.arrow_key = sc::kDown;
    } else {
        s.arrow_key = 0;
    }

    // Levelling starts when a left or right turn ends, when Up or Down is newly pressed, or when
    // no arrow is held now or before.
    const int32_t a = s.arrow_key, p = s.previous_arrow_key;
    if ((p == sc::kRight && a != sc::kRight) || (p == sc::kLeft && a != sc::kLeft) || (a == sc::kUp && p != sc::kUp) ||
        (a == sc::kDown && p != sc::kDown) || (a == 0 && p == 0))
        s.levelling = 1;

    const ControlSetup defaults;
    const ControlSetup& c = s.control_setup ? *s.control_setup : defaults;
    if (s.key(c.accelerate_key())) {
        s.speed += 4;
        if (s.speed > s.top_speed) s.speed = s.top_speed;
        s.turn_step = 2;
    } else if (s.key(c.brake_key())) {
        s.speed -= 4;
        if (s.speed < 10) s.speed = 10;
        s.turn_step = 1;
    } else {
        // With neither key held, speed drifts by 1 a step towards a quarter of top speed: 90 gives
        // 22.
        const int32_t q = s.top_speed / 4;
        if (q < s.speed) s.speed -= 1;
        else if (q > s.speed) s.speed += 1;
        s.turn_step = 2;
    }

    if (s.heading < -180) s.heading += 360;
    else if (s.heading > 180) s.heading -= 360;
    if (s.roll < -180) s.roll += 360;
    else if (s.roll > 180) s.roll -= 360;
}

static void move_and_limit(MissionState& s, int32_t pitch, int32_t climb_divisor, int32_t ceiling) {
    s.velocity = body_velocity(s.speed, s.heading, s.roll, pitch);
    // Unsigned sums let x and y wrap round, where signed overflow would be undefined.
    s.position.x = int32_t(uint32_t(s.position.x) + uint32_t(s.velocity.x));
    s.position.y = int32_t(uint32_t(s.position.y) + uint32_t(s.velocity.y));
    s.position.z += s.velocity.z / climb_divisor;
    // Looked up under the new x and y. The limit is only recorded here; z isn't raised to it.
    s.ground_limit = s.ground_level(s.position.x, s.position.y) + s.params.ground_clearance;
    if (s.position.z > ceiling) s.position.z = ceiling;
}

void flight_step(MissionState& s) {
    move_and_limit(s, s.pitch - 15, s.params.climb_divisor > 0 ? s.params.climb_divisor : 1, s.params.ceiling);
}

void coasting_step(MissionState& s) {
    move_and_limit(s, s.pitch, 2, s.params.look_ceiling);
    if (s.position.z < s.params.look_floor) s.position.z = s.params.look_floor;
}

void flight_step_warnings(MissionState& s) {
    s.cockpit_bounds_step();
    const Vec3& p = s.position;
    if (p.z < s.params.pull_up_height) {
        // The timer is set only when the code changes, so staying low doesn't restart it each
        // step.
        if (warning_code != kWarnPullUp) {
            warning_code = kWarnPullUp;
            warning_timer = 10;
        }
    } else {
        s.pull_up_count = 0;
    }
}

void look_keys_step(MissionState& s) {
    SavedView& v = s.saved_view;
    if (s.key(sc::kUp)) {
        v.pitch += 5;
        if (v.pitch >= 90) v.pitch = 90;
    }
    if (s.key(sc::kDown)) {
        v.pitch -= 5;
        if (v.pitch <= -90) v.pitch = -90;
    }
    if (s.key(sc::kRight)) {
        v.heading += 5;
        if (v.heading > 180) v.heading -= 360;
    }
    if (s.key(sc::kLeft)) {
        v.heading -= 5;
        if (v.heading < -180) v.heading += 360;
    }
}
