#include "boss/boss_main.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "boss/boss_state.h"
#include "boss/boss_world.h"
#include "engine/base/command_line.h"
#include "engine/base/cdaudio.h"
#include "engine/base/image.h"
#include "engine/base/keyboard.h"
#include "engine/base/progress.h"
#include "engine/base/rsc.h"
#include "engine/base/screen.h"
#include "engine/base/sound.h"
#include "mission/program/mission_main.h"
#include "mission/program/result_screens.h"
#include "platform/fatal.h"
#include "platform/pc.h"

int ktboss_main(int argc, char** argv) {
    pc::boot(argc, argv);
    if (!started_by_the_game(argc, argv)) return 0;
    rsc_open_or_quit("vwd.dat");
    sound_on = sound_config_present();
    if (sound_on == -1) {
        rsc_close();
        return -1;
    }
    glyph_fonts_load();
    const int32_t stage_number =
        campaign_open(argc, argv, [](const std::string& path) { boss_progress_load(path.c_str()); });
    sound_config_apply();
    boss_models_load("boss3dk.ktd");
    gfx_init();
    vga_set_line_mode(3);

    auto boss = std::make_unique<BossState>();
    BossState& s = *boss;
    boss_build(s, stage_number, campaign_dir);
    if (!boss_parts_present(s)) {
        // Without its three parts the pool would read past the list (or the
        // fight would be won at once): no fight, and no result for kt2.
        gfx_shutdown();
        pc::fatal_error("", "boss.lnd",
                        pc::exists("boss.lnd") ? "the boss needs three ground objects at the head of its list"
                                               : "the arena's object file is missing");
    }
    if (s.targets_left <= 0) {
        // Nothing to destroy: the first frame would end the fight as won.
        gfx_shutdown();
        pc::fatal_error("", "boss.lnd", "the arena holds no target, so the fight would be won without a shot");
    }
    stage_run(std::move(boss), stage_number, 7, 0, boss_complete_screen);
}
