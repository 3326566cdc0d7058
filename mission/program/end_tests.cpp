/*
 * Decides whether the mission goes on, and holds the ground limit, the refill chord and the result
 * file. end_tests returns the first condition that matches, so destroying the last target with no
 * fuel left reports kTargetsDone. In missile view the aircraft's position is taken from
 * saved_view.
 */
#include "mission/program/end_tests.h"

#include "engine/base/scan_codes.h"
#include "platform/pc.h"

const Vec3& aircraft_position(const MissionState& s) {
    return s.view_mode == kViewMissile ? s.saved_view.position : s.position;
}

bool outside_square(const MissionState& s, const Vec3& p) {
    const int32_t c = s.params.cell_size;
    const int32_t lo = -s.params.square_margin, hi = s.params.map_cells + s.params.square_margin;
    // cell_size must not be 0. A position in cell lo or cell hi is still inside.
    const int32_t cx = p.x / c, cy = p.y / c;
    return cx < lo || cy < lo || cx > hi || cy > hi;
}

EndTest end_tests(const MissionState& s) {
    const Vec3& p = aircraft_position(s);
    if (s.params.square_ends && outside_square(s, p)) return EndTest::kLeftSquare;
    if (s.params.ground_crash_ends && p.z <= s.ground_limit) return EndTest::kCrash;
    if (s.targets_left == 0) return EndTest::kTargetsDone;
    if (s.fuel <= 0) return EndTest::kNoFuel;
    if (s.key(sc::kF10)) return EndTest::kF10;
    if (s.health <= 0) return EndTest::kDestroyed;
    return EndTest::kGoOn;
}

// G, O, D, K, T: none of them is a key of play.
const int kRefillChord[5] = {sc::kG, sc::kO, sc::kD, sc::kK, sc::kT};

void hold_at_ground_limit(MissionState& s) {
    Vec3& p = s.view_mode == kViewMissile ? s.saved_view.position : s.position;
    // A held position equals the limit, which end_tests still reports as a crash when
    // ground_crash_ends is set.
    if (p.z <= s.ground_limit) p.z = s.ground_limit;
}

bool refill_chord(MissionState& s) {
    if (!s.params.refill_chord) return false;
    for (int k : kRefillChord)
        if (!s.key(k)) return false;
    s.health = 100;
    for (int w = 0; w < 4; ++w) {
        s.ammunition[w] = 50;
        s.missile_weight[w] = 1;
    }
    return true;
}

bool write_stage_result(const std::string& dos_path, int32_t outcome) {
    // Stored as decimal text with no newline or terminator: 12 becomes two bytes.
    const std::string text = std::to_string(outcome);
    return pc::save_file(dos_path, text.data(), text.size());
}
