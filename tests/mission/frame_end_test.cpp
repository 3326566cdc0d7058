// The end of a frame: the pause menu on Esc comes before the end tests.
#include <vector>

#include "engine/base/zbuf.h"
#include "tests/support/headless_machine.h"
#include "mission/program/mission_main.h"
#include "engine/base/scan_codes.h"
#include "mission_fixture.h"

namespace {

// Adds a booted headless machine and a cleared, full-height picture to the mission state, because
// end_of_frame may open the pause menu.
class FrameEnd : public MissionFixture {
protected:
    void SetUp() override {
        boot_headless();
        // The override replaces the base SetUp, so without this call the state would have no key
        // table or control settings.
        MissionFixture::SetUp();
        first_drawn_row = 0;
        last_drawn_row = 399;
        backbuf_clear(0);
        // With no targets left, kTargetsDone would come before F10 and would also end the case
        // where nothing should.
        s_.targets_left = 1;
    }
};

TEST_F(FrameEnd, PauseMenuFirstThenTheEndTestsOfTheSameFrame) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        bool crashed;
        bool want_end;
        int32_t want_kind, want_outcome;
        EndTest want_test;
    };
    const Case cases[] = {
        {"continue, then the crash of this frame", {sc::kEsc, sc::kSpace}, true, true, kEndFailed, 0, EndTest::kCrash},
        {"end game skips the end tests", {sc::kEsc, sc::kUp, sc::kSpace}, true, true, kEndMenu, 3, EndTest::kGoOn},
        {"F10 inside the menu continues", {sc::kEsc, sc::kF10}, false, false, kEndFailed, 0, EndTest::kGoOn},
        {"F10 held in play fails", {sc::kF10}, false, true, kEndFailed, 0, EndTest::kF10},
        {"nothing ends it", {}, false, false, kEndFailed, 0, EndTest::kGoOn},
    };
    for (const Case& c : cases) {
        release_all();
        for (int k : c.keys) hold(k);
        s_.position = {5000, 5000, c.crashed ? 10 : 1000};
        s_.ground_limit = 50;
        // A fresh run per case matters: kEndFailed, 0 and kGoOn are also what a frame that goes on
        // leaves here, so end_kind means something only when end_of_frame returns true.
        MissionRun run;
        EXPECT_EQ(end_of_frame(s_, run), c.want_end) << c.what;
        EXPECT_EQ(run.end_kind, c.want_kind) << c.what;
        EXPECT_EQ(run.outcome, c.want_outcome) << c.what;
        EXPECT_EQ(run.ended, c.want_test) << c.what;
        EXPECT_FALSE(down(sc::kEsc)) << c.what << ": Esc is read as pressed";
    }
}

}  // namespace
