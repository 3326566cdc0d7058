/*
 * Checks how control settings pass between memory and their 88-byte file form, and how mission
 * setup turns options and a campaign record into working state. The ControlSetup tests build
 * little-endian input with le32s, run the serialiser or parser, then read the result by index or
 * through the key accessors. The MissionBuild tests look at globals for the drawing options and at
 * a MissionState for the equipment. Out-of-range key codes and equipment levels must fall back,
 * while options pass through unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mission/program/controls.h"
#include "platform/bytes.h"

namespace {

std::vector<uint8_t> le32s(const std::vector<int32_t>& v) {
    std::vector<uint8_t> b;
    for (int32_t x : v) pc::append_u32le(b, uint32_t(x));
    return b;
}

TEST(ControlSetup, DefaultsSerialiseToThe88ByteLayout) {
    ControlSetup c;
    uint8_t out[ControlSetup::kFileBytes];
    controls_serialise(c, out);
    // Ten options come first, then twelve keys: 22 values of 4 bytes make 88. Value 14 is
    // therefore key[4], the accelerate key, 42.
    const auto want = le32s({0, 0, 1, 0, 5, 0, 20, 20, 200, 200, 72, 77, 80, 75, 42, 29, 57, 56, 44, 45, 46, 0});
    ASSERT_EQ(want.size(), 88u);
    EXPECT_EQ(0, std::memcmp(out, want.data(), 88));
    EXPECT_EQ(c.accelerate_key(), 42);
    EXPECT_EQ(c.brake_key(), 29);
    EXPECT_EQ(c.gun_key(), 57);
    EXPECT_EQ(c.missile_key(), 56);
    EXPECT_EQ(c.next_weapon_key(), 44);
    EXPECT_FALSE(c.interlace());
    EXPECT_TRUE(c.small_view());
}

TEST(ControlSetup, ShortFileSetsOnlyWhatItHolds) {
    // 40 bytes: the ten options; the keys keep their defaults.
    ControlSetup c;
    auto bytes = le32s({9, 1, 0, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(controls_parse(c, bytes.data(), bytes.size()), 10);
    EXPECT_EQ(c.option[0], 9);
    EXPECT_TRUE(c.interlace());
    EXPECT_FALSE(c.small_view());
    EXPECT_EQ(c.key[4], 42);
    EXPECT_EQ(c.key[11], 0);

    // A trailing partial value is not read.
    ControlSetup d;
    // Growing to 42 bytes adds two zero bytes: 42 / 4 is 10 with 2 left over, so key[0] must stay
    // 72.
    bytes.resize(42);
    EXPECT_EQ(controls_parse(d, bytes.data(), bytes.size()), 10);
    EXPECT_EQ(d.key[0], 72);
}

TEST(ControlSetup, KeyCodesThatCannotIndexTheKeyTableFallBack) {
    struct Case {
        int32_t value;
        int32_t want;
    };
    // Codes 0 to 127 are kept, 0 included. 128 is the first one refused, and negative codes must
    // not slip past an upper-limit check.
    const Case cases[] = {
        {57, 57}, {0, 0}, {127, 127}, {128, 42}, {-1, 42}, {0x7FFFFFFF, 42}, {int32_t(0x80000000), 42}};
    for (const Case& k : cases) {
        ControlSetup c;
        std::vector<int32_t> v(kControlDefaults, kControlDefaults + ControlSetup::kValues);
        v[10 + ControlSetup::kAccelerate] = k.value;
        v[0] = -5;  // options are carried as they stand
        auto bytes = le32s(v);
        controls_parse(c, bytes.data(), bytes.size());
        EXPECT_EQ(c.accelerate_key(), k.want) << k.value;
        EXPECT_EQ(c.option[0], -5);
    }
}

}  // namespace

#include "engine/base/progress.h"
#include "engine/base/zbuf.h"
#include "mission/program/mission_build.h"

namespace {

TEST(MissionBuild, DrawingSettingsFromTheOptions) {
    struct Case {
        int32_t interlace, small;
        int32_t want_interlace, want_first, want_last;
    };
    // Any nonzero option counts as on: small 5 gives the same rows as 1, and interlace 3 is stored
    // as 1.
    const Case cases[] = {{0, 0, 0, 0, 399}, {0, 1, 0, 20, 320}, {0, 5, 0, 20, 320}, {3, 0, 1, 0, 399}};
    for (const Case& c : cases) {
        ControlSetup setup;
        setup.option[1] = c.interlace;
        setup.option[2] = c.small;
        apply_drawing_settings(setup);
        EXPECT_EQ(interlace, c.want_interlace);
        EXPECT_EQ(first_drawn_row, c.want_first);
        EXPECT_EQ(last_drawn_row, c.want_last);
    }
}

TEST(MissionBuild, EquipmentFromTheCampaignRecordIsRangeChecked) {
    ProgressRecord p{};
    p.armour = 180;
    p.fuel = 77;
    p.gun_level = 2;
    p.weapon_selection = 3;
    p.second_level = 1;
    p.ammunition[0] = 5;
    p.ammunition[3] = 9;
    MissionState s;
    take_equipment(s, p);
    EXPECT_EQ(s.top_speed, 180);
    EXPECT_EQ(s.fuel, 77);
    EXPECT_EQ(s.gun_level, 2);
    EXPECT_EQ(s.weapon_selection, 3);
    EXPECT_EQ(s.second_level, 1);
    EXPECT_EQ(s.ammunition[0], 5);
    EXPECT_EQ(s.ammunition[3], 9);
    p.gun_level = 3;
    p.weapon_selection = -1;
    p.second_level = 100;
    // The state still holds 2, 3 and 1 from the first call, so zeros here prove that bad values
    // are replaced, not merely skipped.
    take_equipment(s, p);
    EXPECT_EQ(s.gun_level, 0);
    EXPECT_EQ(s.weapon_selection, 0);
    EXPECT_EQ(s.second_level, 0);
}

}  // namespace
