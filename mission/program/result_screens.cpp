#include "mission/program/result_screens.h"

#include "engine/base/keyboard.h"
#include "engine/base/progress.h"
#include "engine/base/screen.h"
#include "mission/program/scan_codes.h"
#include "platform/pc.h"

std::string campaign_dir = "c:\\";
int32_t kill_count = 0;
int64_t mission_start_time = 0;

void mission_complete_screen(int32_t m) {
    const std::string path = campaign_dir + "mission.ktd";
    progress_load(path.c_str());
    if (m >= 0 && m < kMissionCount) progress.completed[m] = 1;
    progress.experience += 90;
    progress_save(path.c_str());
}

int32_t mission_failed_screen() {
    const uint32_t t0 = pc::clock_hundredths();
    while (pc::clock_hundredths() - t0 < 12000u) {
        if (KeyState[sc::kY]) return 4;
        if (KeyState[sc::kN]) return 5;
        backbuf_present();
    }
    return 5;
}
