// The hall's effect start and CD track play.
#include <gtest/gtest.h>

#include "engine/base/cdaudio.h"
#include "engine/base/sound.h"
#include "platform/cdrom/cdrom.h"
#include "platform/pc.h"
#include "platform/soundkit/modkit.h"
#include "scene/audio.h"
#include "support.h"

using namespace scene;

namespace {

// Checks which voice a hall effect gets and which sectors a CD track plays. Effects depend on two
// global switches and on free mixer voices, so each case sets the switches over silenced voices.
// The CD tests attach a small made-up disc, count play requests through a recorder and read the
// globals that playing leaves behind.
struct SceneVoices : ::testing::Test {
    void SetUp() override { stop(); }
    void TearDown() override {
        stop();
        sound_on = 0;
        kit_started = 0;
    }
    static void stop() {
        for (int v = 0; v < pc::kModMaxVoices; ++v) pc::mod_voice_stop(v);
    }
    int8_t data[400] = {};
    ModSample sample{162, 64, sizeof data, data};
};

}  // namespace

TEST_F(SceneVoices, EffectStart) {
    struct Case {
        int32_t sound, kit;
        bool with_sample;
        int voice;
    } cases[] = {
        {1, 1, true, 0},
        {1, 1, false, -1},  // a missing sample plays nothing
        {0, 1, true, -1},
        {1, 0, true, -1},  // sound off; a kit that never started
    };
    for (auto& c : cases) {
        // Voice 0 left playing by the first case would fail the position check in the three silent
        // ones.
        stop();
        sound_on = c.sound;
        kit_started = c.kit;
        EXPECT_EQ(sfx_play_hall(127, 0, c.with_sample ? &sample : nullptr), c.voice)
            << c.sound << c.kit << c.with_sample;
        EXPECT_EQ(pc::mod_voices[0].position != nullptr, c.voice == 0);
    }
    // Effect voices are 0 .. voice_count - 4; with all busy nothing plays.
    stop();
    sound_on = kit_started = 1;
    std::vector<int> got;
    // Nothing is stopped between calls, so each must take the next free voice. The loop makes one
    // call too many: a voice_count of 8 would give 0 to 4, then -1.
    for (int i = 0; i <= voice_count - 3; ++i) got.push_back(sfx_play_hall(127, 0, &sample));
    std::vector<int> want;
    for (int i = 0; i <= voice_count - 4; ++i) want.push_back(i);
    want.push_back(-1);
    EXPECT_EQ(got, want);
    EXPECT_EQ(pc::mod_voices[0].volume, 64);  // whatever the volume argument
}

namespace {

struct SceneCd : ::testing::Test {
    void SetUp() override {
        (void)scene_test::disc_folder();
        pc::cdrom_attach_tracks({{true, 1000}, {false, 3000}, {false, 2000}});
        cd_present = cd_init() != 0;
        cd_available = cd_present;
        // Set after cd_init, so requests made during start-up are not counted.
        pc::cdrom_set_recorder([this](const pc::CdromRequest& r) {
            if (r.header.size() > 2 && r.header[2] == 132) ++plays;
        });
    }
    void TearDown() override {
        // The recorder holds this fixture's address, so it must go before the fixture does.
        pc::cdrom_set_recorder({});
        if (cd_present) cd_stop();
        cd_release();
        pc::cdrom_detach();
        cd_present = cd_available = 0;
    }
    // Overwrites cd_state, so the last track asked for is the one it describes.
    int32_t start_of(int track) {
        cd_track_info(track);
        return cd_state.track_start;
    }
    int plays = 0;
};

}  // namespace

TEST_F(SceneCd, TrackRanges) {
    ASSERT_EQ(cd_available, 1);
    const int32_t s2 = start_of(2), s3 = start_of(3);
    EXPECT_EQ(s3 - s2, 3000);
    cd_play_track_hall(2);
    EXPECT_EQ(cd_play_start, s2);
    EXPECT_EQ(cd_play_end, s3);
    EXPECT_EQ(cd_state.track_start, s2);  // the information describes track 2 again
    cd_play_track_hall(3);                // the last track stops 150 sectors (2 s) before the lead-out
    EXPECT_EQ(cd_play_start, s3);
    EXPECT_EQ(cd_play_end, cd_state.leadout_sector - 150);
    EXPECT_EQ(plays, 2);
    EXPECT_TRUE(pc::cdrom_playing());
}

TEST_F(SceneCd, DataTrackOrFailedQuerySwitchesMusicOff) {
    for (int track : {1, 9}) {  // a data track; a track the disc does not have
        cd_available = 1;
        cd_play_track_hall(uint16_t(track));
        EXPECT_EQ(cd_available, 0) << track;
        // Track 2 is playable, so only the cleared flag keeps plays at 0.
        cd_play_track_hall(2);  // returns at once from now on
        EXPECT_EQ(plays, 0) << track;
    }
}

TEST_F(SceneCd, PositionReached) {
    cd_play_track_hall(2);
    // An end exactly at the head counts as reached, one sector further does not. Both checks need
    // the head to stay on one sector between queries.
    cd_play_end = cd_head_location();
    EXPECT_EQ(cd_position_reached(), 1);
    EXPECT_EQ(cd_head_position, cd_play_end);
    cd_play_end = cd_head_position + 1;
    EXPECT_EQ(cd_position_reached(), 0);
}
