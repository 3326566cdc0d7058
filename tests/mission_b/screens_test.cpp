// The pause menu, the result screens' pieces and the safe release of samples.
#include "tests/mission_b/fixture.h"

#include <fstream>

#include "engine/base/image.h"
#include "engine/base/palette.h"
#include "engine/base/progress.h"
#include "engine/base/sound.h"
#include "mission/program/pause_menu.h"
#include "mission/program/result_screens.h"
#include "engine/base/scan_codes.h"
#include "platform/soundkit/modkit.h"

namespace {

using Screens = MissionB;

// Checks the pause menu, the grey fade, the release of samples, the statistics texts, the progress
// record and the loading of bare pictures, each by calling it directly and reading back the key
// table, the DAC, a voice or a file. Menu cases hold their keys down before the menu opens, so a
// single pass decides the result and shows which keys it used up.
struct MenuCase {
    const char* name;
    std::vector<int> keys;  // down when the menu opens
    int32_t result;
    std::vector<int> left_down;
};

class Menu : public MissionB, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(Menu, KeysOfOnePassAndTheirResult) {
    const MenuCase& c = GetParam();
    for (int k : c.keys) keys_[k] = 1;
    // The remainder keeps each value below 64, the range of a DAC component.
    for (int i = 0; i < 768; ++i) working_palette[i] = uint8_t((i * 7) % 64);
    EXPECT_EQ(pause_menu_run(s_, 2), c.result);
    for (int k : c.left_down) EXPECT_EQ(keys_[k], 1) << k;
    // The first key of each case must be one the pass uses up, as this checks that it was
    // released.
    EXPECT_EQ(keys_[c.keys.front()], 0);
    // The DAC holds the working palette again (colour 255 is never written).
    EXPECT_EQ(std::memcmp(pc::dac(), working_palette, 255 * 3), 0);
}

// The entries run from 0 to 3 and the selection starts at 0, so Up wraps to 3, while Up and Down
// together leave it at 0. F10 is taken before Esc and Esc before Space, and the keys not reached
// stay down.
INSTANTIATE_TEST_SUITE_P(
    Passes, Menu,
    ::testing::Values(MenuCase{"space_continues", {sc::kSpace}, 0, {}},
                      MenuCase{"up_wraps_to_end_game", {sc::kUp, sc::kSpace}, 3, {}},
                      MenuCase{"down_then_select_restart", {sc::kDown, sc::kSpace}, 1, {}},
                      MenuCase{"up_and_down_cancel", {sc::kUp, sc::kDown, sc::kSpace}, 0, {}},
                      MenuCase{"f10_first_others_stay", {sc::kF10, sc::kEsc, sc::kSpace}, 0, {sc::kEsc, sc::kSpace}},
                      MenuCase{"esc_before_space", {sc::kEsc, sc::kDown, sc::kSpace}, 0, {sc::kSpace}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(Screens, GreyFadeEndsOnEachColoursOwnGrey) {
    for (int i = 0; i < 768; ++i) working_palette[i] = uint8_t((i * 11) % 64);
    // Step 31 is the end of the fade, where all three components equal the colour's average: 0, 11
    // and 22 for colour 0 give 11.
    grey_fade_step(31);
    for (int c = 0; c < 255; ++c) {
        const int grey = (working_palette[3 * c] + working_palette[3 * c + 1] + working_palette[3 * c + 2]) / 3;
        for (int k = 0; k < 3; ++k) ASSERT_EQ(pc::dac()[3 * c + k], grey) << c;
    }
}

TEST_F(Screens, ASampleIsNeverFreedUnderAPlayingVoice) {
    auto make = [] {
        // Header and data share one block, with the data right behind the header, so a single free
        // releases both.
        auto* s = static_cast<ModSample*>(std::malloc(sizeof(ModSample) + 4000));
        s->period = 162;
        s->volume = 64;
        s->length = 4000;
        s->data = reinterpret_cast<int8_t*>(s + 1);
        std::memset(s->data, 0, 4000);
        return s;
    };
    ModSample* playing = make();
    ModSample* other = make();
    pc::mod_voice_play(0, playing);
    pc::mod_voice_play(1, other);
    sample_free_safely(playing);
    // Freeing also silenced the voice that was reading this sample; otherwise it would go on
    // reading released memory.
    EXPECT_EQ(pc::mod_voices[0].position, nullptr);
    EXPECT_NE(pc::mod_voices[1].position, nullptr);  // other voices play on
    pc::mod_voice_stop(1);
    sample_free_safely(other);
    sample_free_safely(nullptr);
}

TEST_F(Screens, StatisticsLines) {
    EXPECT_EQ(mission_time_text(3725), "01 h 02 m 05 sec");
    // 3 hits of 7 shots are 42.86 percent, cut to 42. More hits than shots is not capped, so 2 of
    // 1 gives 200.
    EXPECT_EQ(hit_rate_text(3, 7), "42 percent");
    EXPECT_EQ(hit_rate_text(2, 1), "200 percent");
}

std::vector<int32_t> read_progress(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::vector<int32_t> v(26);
    f.read(reinterpret_cast<char*>(v.data()), 26 * 4);
    // A missing or short file gives an empty vector, so the caller's size check fails instead of
    // comparing zeros.
    return f ? v : std::vector<int32_t>{};
}

TEST_F(Screens, AWinMarksOnlyMissionsOfTheRecordAndAddsExperience) {
    const auto file = drive_c() / "mission.ktd";
    progress_defaults();  // the record in memory as at program start
    // Only 3 lies in the 16 mission marks, yet each of the four calls adds 90 experience. Mission
    // 16 would land on the first value after the marks, which is why v[16] is checked below.
    for (int32_t m : {3, 16, -1, 99}) record_mission_won("C:\\mission.ktd", m);
    const auto v = read_progress(file);
    ASSERT_EQ(v.size(), 26u);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(v[size_t(k)], k == 3 ? 1 : 0) << k;
    EXPECT_EQ(v[25], 4 * 90);
    EXPECT_EQ(v[16], 200);  // the rest of the record as it was
}

TEST_F(Screens, BarePicturesLoadWholeRowsOnly) {
    {
        // The stream lives in its own block, so the file is written out and closed before it is
        // loaded.
        std::ofstream f(drive_c() / "pic.ktf", std::ios::binary);
        const uint8_t head[4] = {10, 0, 200, 0};  // 10 x 200 claimed, 25 pixels there
        f.write(reinterpret_cast<const char*>(head), 4);
        for (int i = 0; i < 25; ++i) f.put(char(i + 1));
    }
    ImageSlot* p = bare_picture_load("C:\\pic.ktf");
    EXPECT_EQ(p->width, 10);
    // 25 pixels fill two rows of 10; the 5 left over are dropped, and the height becomes 2 instead
    // of the claimed 200.
    EXPECT_EQ(p->height, 2);
    ASSERT_NE(p->data, nullptr);
    EXPECT_EQ(p->pixels()[19], 20);
    EXPECT_EQ(p->rows[1], 10);
    image_slot_free(p);
    // A missing file still gives a slot, with no data and height 0, and the caller has to free it.
    ImageSlot* none = bare_picture_load("C:\\nothere.ktf");
    EXPECT_EQ(none->data, nullptr);
    EXPECT_EQ(none->height, 0);
    image_slot_free(none);
}

}  // namespace
