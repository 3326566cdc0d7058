// The technical room's loadout rules: entry values, keys, levels by the
// completed count, locked kinds, load and armour, the marker and colours.
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/scan_codes.h"
#include "hall/loadout.h"

using namespace rooms;

namespace {

// The braces zero the remaining fields, so no mission is done, both levels are 0 and only
// ammunition kind 0 is stocked.
ProgressRecord new_campaign() {
    ProgressRecord p{};
    p.armour = 200;
    p.fuel = 99;
    p.ammunition[0] = 20;
    return p;
}

// Runs only loadout_init. Load and armour are not yet worked out from the equipment, so tests that
// need them call loadout_update_load themselves.
LoadoutRecord opened(int completed, const ProgressRecord& p = new_campaign()) {
    LoadoutRecord r;
    loadout_init(r, p, completed);
    return r;
}

// An extended key arrives as character code 0 with a scan code, and a plain key the other way
// round. These two helpers keep that argument order in one place.
TechKeyResult ext(LoadoutRecord& r, int scan) { return loadout_key(r, 0, scan); }
TechKeyResult plain(LoadoutRecord& r, int code) { return loadout_key(r, code, 0); }

}  // namespace

// The armour values fit (10000 - load) / 50 in integer division: load 1690 gives 8310 / 50 = 166,
// and load 27725 gives -17725 / 50 = -354. A negative load raises the armour above 200, and
// neither end is clamped.
TEST(Loadout, LoadAndArmourTable) {
    struct Case {
        int32_t counts[4];
        int32_t gun, second, fuel;
        int32_t load, armour;
    };
    const Case cases[] = {
        {{20, 0, 0, 0}, 0, 0, 99, 1690, 166},  // starting equipment
        {{0, 0, 0, 0}, 0, 0, 99, 690, 186},
        {{99, 99, 99, 99}, 2, 0, 99, 27725, -354},  // overload: negative, truncated toward zero
        {{0, 0, 0, 0}, 0, 2, 99, -810, 216},        // second level lowers the load
        {{1, 1, 1, 1}, 1, 1, 0, 265 + 500 - 1000, 204},
        {{0, 0, 0, 0}, 0, 0, 0, -300, 206},
    };
    for (const Case& c : cases) {
        LoadoutRecord r;
        r.completed_count = 3;
        for (int k = 0; k < 4; ++k) r.ammunition[k] = c.counts[k];
        r.gun_level = c.gun;
        r.second_level = c.second;
        r.fuel = c.fuel;
        loadout_update_load(r);
        EXPECT_EQ(r.load, c.load) << c.counts[0] << " gun " << c.gun << " second " << c.second;
        EXPECT_EQ(r.armour, c.armour) << c.counts[0] << " gun " << c.gun << " second " << c.second;
    }
}

// Kind k is available once k missions are done, so kind 0 is open from the start and a fourth
// mission adds nothing. Counts of locked kinds are zeroed on entry, and that loss is written back
// by the commit.
TEST(Loadout, EntryEmptiesKindsNotYetAvailable) {
    ProgressRecord p = new_campaign();
    p.ammunition[0] = 5, p.ammunition[1] = 6, p.ammunition[2] = 7, p.ammunition[3] = 8;
    const int32_t expect[5][4] = {{5, 0, 0, 0}, {5, 6, 0, 0}, {5, 6, 7, 0}, {5, 6, 7, 8}, {5, 6, 7, 8}};
    for (int c = 0; c <= 4; ++c) {
        LoadoutRecord r = opened(c, p);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(r.ammunition[k], expect[c][k]) << "completed " << c << " kind " << k;
        // Built and closed at once: the same armour goes back, the emptied counts too.
        ProgressRecord back = p;
        // No load update runs in between, so the armour going back is the one that came in, 200,
        // and not a value derived from the load.
        loadout_commit(r, back);
        EXPECT_EQ(back.armour, p.armour);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(back.ammunition[k], expect[c][k]);
    }
    LoadoutRecord r = opened(0);
    EXPECT_EQ(r.marker_x, 146);
    EXPECT_EQ(r.marker_y, 139);
    // Entry leaves 10 here, not the 1690 that loadout_update_load gives for the same equipment.
    EXPECT_EQ(r.load, 10);
    EXPECT_EQ(r.move_timer, 10);
    EXPECT_EQ(r.blink_level, 32);
}

// Out-of-range values fall to 0 and not to the nearest limit: gun level 7 does not become 2. The
// expected load is then 20 rounds at 50, 200 for gun level 0, -500 for second level 0 and 99 fuel
// at 10.
TEST(Loadout, LevelsAndSelectionOutOfRangeBecomeZero) {
    ProgressRecord p = new_campaign();
    p.gun_level = 7, p.second_level = -3, p.weapon_selection = 12;
    LoadoutRecord r = opened(3, p);
    EXPECT_EQ(r.gun_level, 0);
    EXPECT_EQ(r.second_level, 0);
    EXPECT_EQ(r.weapon_selection, 0);
    loadout_update_load(r);  // indexes the weight tables safely
    EXPECT_EQ(r.load, 20 * 50 + 200 - 500 + 990);
}

TEST(Loadout, CursorMovesAndWrapsAroundTheFields) {
    struct Case {
        int from, scan, to;
    };
    // Left and Right move by one field and wrap. Up and Down move by two, but overshooting lands
    // on the end field instead of carrying the remainder: Up from 0 goes to 5, not 4, and Down
    // from 5 goes to 0, not 1.
    const Case cases[] = {{0, sc::kLeft, 5},  {5, sc::kRight, 0}, {0, sc::kUp, 5},   {1, sc::kUp, 5},
                          {2, sc::kUp, 0},    {3, sc::kDown, 5},  {4, sc::kDown, 0}, {5, sc::kDown, 0},
                          {2, sc::kRight, 3}, {3, sc::kLeft, 2}};
    for (const Case& c : cases) {
        LoadoutRecord r = opened(3);
        r.cursor = c.from;
        r.move_timer = 0;
        EXPECT_EQ(ext(r, c.scan).sound, TechSound::cursor);
        EXPECT_EQ(r.cursor, c.to) << "from " << c.from << " scan " << c.scan;
        EXPECT_EQ(r.move_timer, 10);
    }
    // Another extended key while choosing: no move, no sound, but the timer is set.
    LoadoutRecord r = opened(0);
    // A value other than 10 is needed to show that the key sets the timer again.
    r.move_timer = 3;
    EXPECT_EQ(ext(r, sc::kF5).sound, TechSound::none);
    EXPECT_EQ(r.cursor, 0);
    EXPECT_EQ(r.move_timer, 10);
}

TEST(Loadout, LevelChoicesByCompletedCount) {
    struct Case {
        int completed;
        std::vector<int> keys;  // scan codes while editing field 1
        std::vector<int> choices;
    };
    // The highest level is the completed count, up to 2. With one or two missions done, Left wraps
    // from 0 to the top but Right stops there: for one mission, Left gives 1 and Right keeps 1.
    // From three missions on, both directions wrap, so Right goes 1, 2, 0.
    const Case cases[] = {
        {0, {sc::kLeft, sc::kRight, sc::kRight}, {0, 0, 0}},
        {1, {sc::kLeft, sc::kRight, sc::kLeft, sc::kLeft}, {1, 1, 0, 1}},
        {2, {sc::kLeft, sc::kRight, sc::kLeft, sc::kLeft, sc::kLeft}, {2, 2, 1, 0, 2}},
        {3, {sc::kRight, sc::kRight, sc::kRight}, {1, 2, 0}},
        {3, {sc::kLeft, sc::kLeft, sc::kLeft}, {2, 1, 0}},
        {9, {sc::kRight, sc::kRight, sc::kRight, sc::kLeft}, {1, 2, 0, 2}},
    };
    for (const Case& c : cases) {
        for (int field : {0, 1}) {
            LoadoutRecord r = opened(c.completed);
            r.cursor = field;
            // Space opens the field for editing; until then Left and Right would move the cursor
            // instead of changing the choice.
            plain(r, 32);
            ASSERT_EQ(r.editing, 1);
            for (size_t i = 0; i < c.keys.size(); ++i) {
                // The change sound is expected even when the level cannot change, as with no
                // missions done.
                EXPECT_EQ(ext(r, c.keys[i]).sound, TechSound::change);
                // Field 0 edits the second level and field 1 the gun level, the reverse of what
                // the order of the names may suggest.
                const int32_t choice = field == 0 ? r.second_level_choice : r.gun_level_choice;
                EXPECT_EQ(choice, c.choices[i]) << "completed " << c.completed << " field " << field << " key " << i;
                EXPECT_EQ(r.cursor, field);  // no move while editing
            }
        }
    }
}

TEST(Loadout, SpaceConfirmsTheChoiceAndEscLeavesWithoutIt) {
    ProgressRecord p = new_campaign();
    p.gun_level = 2;
    LoadoutRecord r = opened(3, p);
    r.cursor = 1;
    // Space twice without a change: the choice started at 0, so the gun level becomes 0.
    EXPECT_EQ(plain(r, 32).sound, TechSound::none);
    EXPECT_EQ(plain(r, 32).sound, TechSound::confirm);
    EXPECT_EQ(r.gun_level, 0);
    EXPECT_EQ(r.editing, 0);
    // A choice left unconfirmed is dropped by Esc.
    r.cursor = 0;
    plain(r, 32);
    // Raises the choice to 1 without a second Space, so second_level itself must still be 0 after
    // leaving.
    ext(r, sc::kRight);
    EXPECT_EQ(plain(r, 27).sound, TechSound::leave);
    EXPECT_EQ(r.second_level, 0);
    // An extended key whose code is 27 also leaves.
    LoadoutRecord q = opened(0);
    // Here 27 is passed as the scan code with character code 0, so leaving must not depend on the
    // character code alone.
    EXPECT_EQ(ext(q, 27).sound, TechSound::leave);
}

// Fields 2 to 5 hold ammunition kinds 0 to 3. With one mission done, kinds 0 and 1 can be changed
// and kinds 2 and 3 are refused. Counts stop at 0 and 99 and do not wrap as the levels do.
TEST(Loadout, CountsStayWithinLimitsAndLockedKindsAreRefused) {
    LoadoutRecord r = opened(1);
    r.cursor = 2;
    plain(r, 32);
    r.ammunition[0] = 99;
    EXPECT_EQ(ext(r, sc::kRight).sound, TechSound::change);  // at its limit, still the change sound
    EXPECT_EQ(r.ammunition[0], 99);
    r.ammunition[0] = 0;
    ext(r, sc::kLeft);
    EXPECT_EQ(r.ammunition[0], 0);
    ext(r, sc::kRight);
    EXPECT_EQ(r.ammunition[0], 1);  // one key, one step
    plain(r, 32);

    for (int field : {4, 5}) {
        r.cursor = field;
        plain(r, 32);
        for (int scan : {sc::kLeft, sc::kRight}) {
            const TechKeyResult res = ext(r, scan);
            EXPECT_TRUE(res.refused);
            EXPECT_EQ(res.sound, TechSound::change);
            EXPECT_EQ(r.ammunition[field - 2], 0);
        }
        // Closes the field again; otherwise the Space for the next field would end this edit
        // instead of starting a new one.
        plain(r, 32);
    }
    r.cursor = 3;  // kind 1 is available with one completed mission
    plain(r, 32);
    EXPECT_FALSE(ext(r, sc::kRight).refused);
    EXPECT_EQ(r.ammunition[1], 1);
}

// On fields 2 to 5 the selection is the field's kind, lowered to the highest available one: field
// 5 means kind 3, but one completed mission gives 1. The successive moves also show that a running
// move timer does not block keys.
TEST(Loadout, WeaponSelectionFollowsTheCursor) {
    LoadoutRecord r = opened(1);
    r.cursor = 2;
    ext(r, sc::kRight);  // field 3: kind 1
    EXPECT_EQ(r.weapon_selection, 1);
    ext(r, sc::kDown);  // field 5: kind 3 is locked, the highest available
    EXPECT_EQ(r.cursor, 5);
    EXPECT_EQ(r.weapon_selection, 1);
    ext(r, sc::kRight);  // field 0 keeps the selection
    EXPECT_EQ(r.cursor, 0);
    EXPECT_EQ(r.weapon_selection, 1);
    // Setting the cursor directly leaves the selection at 1; it follows only when the next key is
    // handled.
    r.cursor = 2;
    plain(r, 'x');  // any key updates it
    EXPECT_EQ(r.weapon_selection, 0);
}

TEST(Loadout, CommitWritesBackTheEditedEquipmentOnly) {
    ProgressRecord p = new_campaign();
    p.completed[0] = p.completed[1] = p.completed[2] = 1;
    p.experience = 321;
    LoadoutRecord r = opened(3, p);
    r.cursor = 1;
    plain(r, 32);
    ext(r, sc::kRight);
    ext(r, sc::kRight);
    plain(r, 32);  // gun level 2
    r.cursor = 5;
    plain(r, 32);
    // One step a key takes kind 3 from 0 to its limit of 99. Three completed missions are needed
    // for this field to accept them.
    for (int i = 0; i < 99; ++i) ext(r, sc::kRight);
    plain(r, 32);
    for (int k : {2, 3, 4}) r.ammunition[k - 2] = 99;
    // The other three counts were set without keys, so the load must be worked out again before
    // the commit copies the armour. This is the overload row of the table: load 27725, armour
    // -354.
    loadout_update_load(r);
    ProgressRecord out = p;
    loadout_commit(r, out);
    EXPECT_EQ(out.gun_level, 2);
    EXPECT_EQ(out.weapon_selection, 3);
    EXPECT_EQ(out.ammunition[3], 99);
    EXPECT_EQ(out.armour, -354);  // the overload goes back as it is
    EXPECT_EQ(out.fuel, 99);
    EXPECT_EQ(out.experience, 321);
    for (int m = 0; m < 16; ++m) EXPECT_EQ(out.completed[m], p.completed[m]);
}

// The steps fit two thirds of the remaining distance, cut to whole pixels but at least one. From y
// = 139 to 224 the distance is 85, so the first step is 56 and the next, from 29, is 19. The
// minimum of one pixel is what lets the marker reach its target.
TEST(Loadout, MarkerGlidesToItsTarget) {
    LoadoutRecord r = opened(0);
    const int32_t path[6][2] = {{145, 195}, {144, 214}, {144, 220}, {144, 222}, {144, 223}, {144, 224}};
    for (auto& p : path) {
        EXPECT_TRUE(marker_step(r));
        EXPECT_EQ(r.marker_x, p[0]);
        EXPECT_EQ(r.marker_y, p[1]);
    }
    // Six steps have counted the timer down from 10.
    EXPECT_EQ(r.move_timer, 4);
    EXPECT_FALSE(marker_step(r));  // on its target: the square blinks from here
    // The target depends on the cursor alone, so it can be read for another field without moving
    // the marker.
    r.cursor = 1;
    EXPECT_EQ(marker_target_x(r), 173);
    EXPECT_EQ(marker_target_y(r), 86);
    r.cursor = 4;
    EXPECT_EQ(marker_target_x(r), 180);
    EXPECT_EQ(marker_target_y(r), 149);
}

TEST(Loadout, BlinkLevelsAndArmourMarker) {
    LoadoutRecord r;
    // After the first step to 3 the level swings between 1 and 4, turning at both ends without
    // repeating them, which makes a cycle of six steps.
    const int32_t levels[] = {3, 2, 1, 2, 3, 4, 3, 2, 1, 2, 3, 4};
    for (int32_t l : levels) {
        blink_step(r);
        EXPECT_EQ(r.blink_level, l);
    }
    // The positions fit 15 + armour * 245 / 200, cut to a whole pixel: 166 gives 15 + 203 = 218.
    // Negative armour is drawn at the zero position, 15, while values above 200 go on past 260.
    const int32_t armour_x[][2] = {{0, 15}, {-40, 15}, {200, 260}, {216, 279}, {166, 218}, {1, 16}};
    for (auto& a : armour_x) {
        r.armour = a[0];
        EXPECT_EQ(armour_marker_x(r), a[1]) << a[0];
    }
}
